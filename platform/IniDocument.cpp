/*
 * Holds the file as a list of lines and finds keys through two hash maps that point at line
 * numbers. Parse splits the bytes and lets Reindex build the maps; Find looks up through them. Set
 * changes a line in place or inserts new ones, and then the maps must be rebuilt. Serialize joins
 * the lines again with a single kind of line end.
 */
#include "platform/IniDocument.h"

#include "platform/Charset.h"

namespace platform {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string Fold(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        c = AnsiToLower(c);
    }
    return folded;
}

// The NUL keeps the two parts apart: section "ab" with key "c" must not meet section "a" with key
// "bc". Folding both makes lookups ignore case.
std::string KeyIndex(std::string_view section, std::string_view key) {
    return Fold(section) + '\0' + Fold(key);
}

// The name of a "[name]" line; a header without its ']' still starts a section.
std::optional<std::string_view> SectionName(std::string_view line) {
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() != '[') {
        return std::nullopt;
    }
    const std::string_view inner = trimmed.substr(1);
    return TrimBlanks(inner.substr(0, inner.find(']')));
}

// Both views point into the parsed line and are valid only as long as it is unchanged.
struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
    const std::string_view trimmed = TrimBlanks(line);
    const std::size_t equals = trimmed.find('=');
    if (trimmed.empty() || trimmed.front() == ';' || equals == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view key = TrimBlanks(trimmed.substr(0, equals));
    if (key.empty()) {
        return std::nullopt;
    }
    // Searched again in the untrimmed line, because equals counts from the first non-blank. For "
    // a= b" equals is 1, but the value starts at 4 and keeps its blank.
    const std::size_t valueStart = line.find('=') + 1;
    return KeyLine{key, line.substr(valueStart)};
}

} // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument document;
    // A single CRLF anywhere makes the whole file go out with CRLF, so mixed line ends become
    // uniform on a rewrite.
    document.crlf_ = bytes.empty() || bytes.find("\r\n") != std::string_view::npos;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(start, end - start);
        // Stray carriage returns before the line end belong to the line end, or a rewrite would change
        // what the line says.
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        document.lines_.emplace_back(line);
        // Skips the '\n'. After a final line end, start equals the size, so no extra empty line
        // appears.
        start = end + 1;
    }
    document.Reindex();
    return document;
}

void IniDocument::Reindex() {
    sections_.clear();
    keys_.clear();
    std::optional<std::string> current; // none before the first section and inside a repeated one
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (const auto name = SectionName(lines_[i])) {
            // emplace keeps the first header of a name. A repeated one clears current, which
            // leaves the keys below it out of the index.
            const bool first = sections_.emplace(Fold(*name), i).second;
            current = first ? std::optional<std::string>(std::string(*name)) : std::nullopt;
        } else if (const auto entry = ParseKeyLine(lines_[i]); entry && current) {
            keys_.emplace(KeyIndex(*current, entry->key), i);
        }
    }
}

std::optional<std::string_view> IniDocument::Find(std::string_view section, std::string_view key) const {
    const auto found = keys_.find(KeyIndex(section, key));
    if (found == keys_.end()) {
        return std::nullopt;
    }
    // Reindex enters only lines that ParseKeyLine accepts, so the result is there to dereference.
    // The view ends with the next change to that line or to the list.
    return ParseKeyLine(lines_[found->second])->value;
}

// The line after the section's last key, so a new key joins its section before any blank lines.
std::size_t IniDocument::EndOfSection(std::size_t header) const {
    // With the header at 4, keys at 5 and 6, a blank at 7 and the next header at 8, this gives 7.
    // A section without keys gives the line after its header.
    std::size_t end = header + 1;
    for (std::size_t i = header + 1; i < lines_.size() && !SectionName(lines_[i]); ++i) {
        if (ParseKeyLine(lines_[i])) {
            end = i + 1;
        }
    }
    return end;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string line = std::string(key) + "=" + std::string(value);
    if (const auto found = keys_.find(KeyIndex(section, key)); found != keys_.end()) {
        const std::string& old = lines_[found->second];
        // Keeps the file's own spelling and spacing of the key up to '='. No line moves, so the
        // index stays valid.
        lines_[found->second] = old.substr(0, old.find('=') + 1) + std::string(value);
        return;
    }
    if (const auto header = sections_.find(Fold(section)); header != sections_.end()) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(EndOfSection(header->second)), line);
    } else {
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(line);
    }
    Reindex();
}

std::string IniDocument::Serialize() const {
    const char* eol = crlf_ ? "\r\n" : "\n";
    std::string out;
    // Every line ends with a line end, the last one too.
    for (const std::string& line : lines_) {
        out += line;
        out += eol;
    }
    return out;
}

} // namespace platform
