#include "platform/Profile.h"

#include "platform/File.h"
#include "platform/IniDocument.h"
#include "platform/Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// Tells whether the file on disk is still the one that was parsed.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileStamp StampOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return {};
    }
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// File times come from a coarse clock: a file changed twice within one tick keeps its stamp. A parse is
// only trusted once the clock has moved on well past the file's times; until then each read parses again.
constexpr long kTimestampSlackNanoseconds = 100'000'000;

struct CachedFile {
    FileStamp stamp;
    IniDocument document;
    bool trusted = false;
};

long long Nanoseconds(const timespec& time) {
    return time.tv_sec * 1'000'000'000LL + time.tv_nsec;
}

bool OldEnoughToTrust(const FileStamp& stamp) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const long long newest = std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed));
    return stamp.exists && Nanoseconds(now) - newest > kTimestampSlackNanoseconds;
}

// Parsed files by path: start-up reads hundreds of values, and each costs one stat, not a parse.
std::unordered_map<std::string, CachedFile>& Cache() {
    static std::unordered_map<std::string, CachedFile> cache;
    return cache;
}

std::string ReadAll(const std::string& path) {
    File file = File::Open(path, FileAccess::Read, FileShare::DenyNone);
    const long size = file.Size();
    if (size <= 0) {
        return std::string();
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const long got = file.Read(bytes.data(), bytes.size());
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// A bare file name lives in the Windows directory.
std::string ProfilePath(std::string_view file) {
    const std::string name(file);
    if (name.find_first_of("/\\") != std::string::npos) {
        return JoinPath(std::string(), name);
    }
    return JoinPath(WindowsDirectory(), name);
}

const CachedFile& Load(const std::string& path) {
    const FileStamp stamp = StampOf(path);
    auto found = Cache().find(path);
    if (found != Cache().end() && found->second.stamp == stamp && (found->second.trusted || !stamp.exists)) {
        return found->second;
    }
    CachedFile fresh{stamp, stamp.exists ? IniDocument::Parse(ReadAll(path)) : IniDocument(),
                     OldEnoughToTrust(stamp)};
    return Cache().insert_or_assign(path, std::move(fresh)).first->second;
}

// Blanks around the value and one pair of enclosing quotes go.
std::string_view CleanValue(std::string_view value) {
    value = TrimBlanks(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// As on the original platform, a default loses its trailing blanks only.
std::string_view WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Names that would read back as something else are refused: a line break, a ']' in a section name,
// a '=' in a key, or a key that would read as a comment or a section.
bool IsStorableSection(std::string_view name) {
    return !name.empty() && name.find_first_of("\r\n]") == std::string_view::npos;
}

bool IsStorableKey(std::string_view name) {
    return !name.empty() && name.front() != ';' && name.front() != '[' &&
           name.find_first_of("\r\n=") == std::string_view::npos;
}

// A line break in a value would split it into lines that read back as other keys. A value that reading
// would change (blanks at either end, enclosing quotes) is stored inside one more pair of quotes, which
// reading takes off again.
std::string StoredLine(std::string_view value) {
    std::string line(value);
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    return CleanValue(line) == line ? line : '"' + line + '"';
}

bool Store(const std::string& path, const IniDocument& document) {
    FileReplacement replacement(path);
    const std::string bytes = document.Serialize();
    if (!replacement.IsOpen() ||
        replacement.Output().Write(bytes.data(), bytes.size()) != static_cast<long>(bytes.size())) {
        return false;
    }
    return replacement.Commit();
}

// Writes held back by open batches, by path: each file's document with the batch's values, and the
// values themselves, which go onto the file as it stands when the batch ends.
struct PendingEdit {
    std::string section;
    std::string key;
    std::string line;
};

struct PendingFile {
    IniDocument document;
    std::vector<PendingEdit> edits;
    bool writable = false;
};

int& BatchDepth() {
    static int depth = 0;
    return depth;
}

std::unordered_map<std::string, PendingFile>& Pending() {
    static std::unordered_map<std::string, PendingFile> pending;
    return pending;
}

const IniDocument& CurrentDocument(const std::string& path) {
    if (const auto found = Pending().find(path); found != Pending().end()) {
        return found->second.document;
    }
    return Load(path).document;
}

bool StoreAndRemember(const std::string& path, IniDocument changed) {
    if (!Store(path, changed)) {
        return false;
    }
    Cache().insert_or_assign(path, CachedFile{StampOf(path), std::move(changed), false});
    return true;
}

bool WriteNow(const std::string& path, std::string_view section, std::string_view key,
              const std::string& line) {
    const CachedFile& current = Load(path);
    const std::optional<std::string_view> stored = current.document.Find(section, key);
    // Rewriting the same value would cost a full safe replace; the answer stays what a write would give.
    if (stored && *stored == line) {
        return FileReplacement(path).IsOpen();
    }
    IniDocument changed = current.document;
    changed.Set(section, key, line);
    return StoreAndRemember(path, std::move(changed));
}

bool WriteInBatch(const std::string& path, std::string_view section, std::string_view key,
                  const std::string& line) {
    auto [entry, first] = Pending().try_emplace(path);
    PendingFile& pending = entry->second;
    if (first) {
        pending.document = Load(path).document;
        pending.writable = FileReplacement(path).IsOpen();
    }
    if (!pending.writable) {
        return false;
    }
    const std::optional<std::string_view> stored = pending.document.Find(section, key);
    if (!stored || *stored != line) {
        pending.document.Set(section, key, line);
        pending.edits.push_back({std::string(section), std::string(key), line});
    }
    return true;
}

void StorePendingWrites() {
    for (auto& [path, pending] : Pending()) {
        if (pending.edits.empty()) {
            continue;
        }
        IniDocument changed = Load(path).document;
        for (const PendingEdit& edit : pending.edits) {
            changed.Set(edit.section, edit.key, edit.line);
        }
        StoreAndRemember(path, std::move(changed));
    }
    Pending().clear();
}

} // namespace

std::string ReadProfileString(std::string_view file, std::string_view section, std::string_view key,
                              std::string_view defaultValue) {
    const std::optional<std::string_view> value = CurrentDocument(ProfilePath(file)).Find(section, key);
    return std::string(value ? CleanValue(*value) : WithoutTrailingBlanks(defaultValue));
}

std::size_t ReadProfileString(std::string_view file, std::string_view section, std::string_view key,
                              std::string_view defaultValue, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    const std::string value = ReadProfileString(file, section, key, defaultValue);
    const std::size_t count = std::min(value.size(), size - 1);
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return count;
}

int ReadProfileInt(std::string_view file, std::string_view section, std::string_view key, int defaultValue) {
    const std::string value = ReadProfileString(file, section, key, "");
    std::size_t pos = 0;
    const bool negative = pos < value.size() && value[pos] == '-';
    if (pos < value.size() && (value[pos] == '-' || value[pos] == '+')) {
        ++pos;
    }
    if (pos >= value.size() || value[pos] < '0' || value[pos] > '9') {
        return defaultValue;
    }
    long long number = 0;
    for (; pos < value.size() && value[pos] >= '0' && value[pos] <= '9'; ++pos) {
        number = std::min<long long>(number * 10 + (value[pos] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    number = negative ? -number : number;
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

bool WriteProfileString(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view value) {
    if (!IsStorableSection(section) || !IsStorableKey(key)) {
        return false;
    }
    const std::string path = ProfilePath(file);
    const std::string line = StoredLine(value);
    return BatchDepth() > 0 ? WriteInBatch(path, section, key, line) : WriteNow(path, section, key, line);
}

ProfileWriteBatch::ProfileWriteBatch() {
    ++BatchDepth();
}

ProfileWriteBatch::~ProfileWriteBatch() {
    if (--BatchDepth() == 0) {
        StorePendingWrites();
    }
}

} // namespace platform
