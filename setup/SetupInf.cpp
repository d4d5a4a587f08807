/*
 * Reads the [Setup] section and checks the names taken from it. Read fetches the fixed keys once,
 * while FileLine goes back to the file at the stored path on each call, so the file must stay
 * readable during the installation.
 */
#include "setup/SetupInf.h"

#include "platform/Profile.h"

#include <algorithm>

namespace {

constexpr std::string_view kSection = "Setup";
// Read with room to spare, so that a value longer than its field shows as such instead of being cut.
constexpr std::size_t kReadLimit = 1024;

std::string ReadValue(const std::string& path, std::string_view key, std::string_view defaultValue) {
    std::string buffer(kReadLimit, '\0');
    // Shrinks the buffer to the length the reader reports, dropping the unused zero bytes.
    buffer.resize(
        platform::ReadProfileString(path, kSection, key, defaultValue, buffer.data(), buffer.size()));
    return buffer;
}

std::string Cut(std::string text, std::size_t length) {
    if (text.size() > length) {
        text.resize(length);
    }
    return text;
}

} // namespace

SetupInf SetupInf::Read(const std::string& path) {
    SetupInf inf;
    inf.path = path;
    // Left uncut, so that Install can refuse a name that is too long instead of using a shortened
    // one.
    inf.program = ReadValue(path, "Program", "");
    inf.title = Cut(ReadValue(path, "Title", "Setup"), kTitleLength);
    inf.defaultDir = Cut(ReadValue(path, "DefaultDir", ""), kFolderLength);
    inf.defaultGroup = Cut(ReadValue(path, "DefaultGroup", ""), kGroupLength);
    return inf;
}

std::optional<std::string> SetupInf::FileLine(int n) const {
    std::string line = ReadValue(path, std::to_string(n), "");
    if (line.empty()) {
        return std::nullopt;
    }
    return line;
}

FileEntry SplitFileLine(std::string_view line) {
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
        // Without a comma the target is empty, which InstallFile refuses.
        return {std::string(line), {}};
    }
    return {std::string(line.substr(0, comma)), std::string(line.substr(comma + 1))};
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, an umlaut's byte would be negative and wrongly count as below
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':';
    });
}

bool HasGroupCommandCharacter(std::string_view text) {
    return text.find_first_of("()[],\"") != std::string_view::npos;
}
