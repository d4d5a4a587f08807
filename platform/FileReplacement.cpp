#include "platform/File.h"
#include "platform/FileFaults.h"
#include "platform/FileSharing.h"
#include "platform/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kNameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;
constexpr int kNameAttempts = 100;
// An empty temporary this young may belong to a save that has created it and not yet marked it.
constexpr std::time_t kFreshSeconds = 10;

// A symbolic link the user made at the target is followed, so that the file it names is replaced and
// the link stays.
std::string ResolvedTarget(const std::string& path, LinkAtTarget link) {
    if (link == LinkAtTarget::Replace) {
        return path;
    }
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved.string();
}

std::string BaseName(const std::string& path) {
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? path : path.substr(last + 1);
}

int OpenDirectoryOf(const std::string& path) {
    const std::string directory = DirectoryOf(path);
    return open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Temporaries are hidden, beside their target, so the rename stays within one file system.
std::string TemporaryPrefix(const std::string& name) {
    return "." + name + ".";
}

bool IsTemporaryName(std::string_view entry, std::string_view prefix) {
    return entry.size() == prefix.size() + kSuffixLength && entry.starts_with(prefix) &&
           entry.substr(prefix.size()).find_first_not_of(kNameLetters) == std::string_view::npos;
}

std::string RandomSuffix() {
    static std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, kNameLetters.size() - 1);
    std::string suffix(kSuffixLength, ' ');
    for (char& c : suffix) {
        c = kNameLetters[letter(random)];
    }
    return suffix;
}

mode_t CreationMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The new file keeps the permissions of the one it replaces. A target without any write bit is the
// read-only attribute of the original platform: it is not replaced. A link at a name that is not
// followed is replaced by the new file, like a missing one.
bool PermissionsFor(int directory, const std::string& name, mode_t& mode) {
    struct stat info {};
    if (fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(info.st_mode)) {
        mode = CreationMode();
        return true;
    }
    mode = info.st_mode & 07777;
    return S_ISREG(info.st_mode) && (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           faccessat(directory, name.c_str(), W_OK, 0) == 0;
}

// A fresh name that nothing stands at, not even a link: O_EXCL with O_CREAT follows no link.
int CreateTemporary(int directory, const std::string& name, std::string& temporary) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string candidate = TemporaryPrefix(name) + RandomSuffix();
        if (WriteCallFails()) {
            return -1;
        }
        const int descriptor = openat(directory, candidate.c_str(),
                                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (descriptor >= 0) {
            temporary = candidate;
            return descriptor;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

// Left by a save that crashed: a regular file of ours that no running save is writing.
bool IsAbandoned(int directory, const char* name) {
    const int descriptor = openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return false;
    }
    struct stat info {};
    const bool ours = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid();
    const bool fresh = info.st_size == 0 && std::time(nullptr) - info.st_mtime < kFreshSeconds;
    const bool abandoned = ours && !fresh && !IsBeingWritten(descriptor);
    close(descriptor);
    return abandoned;
}

} // namespace

FileReplacement::FileReplacement(std::string targetPath, LinkAtTarget link) {
    const std::string target = ResolvedTarget(targetPath, link);
    name_ = BaseName(target);
    directory_ = OpenDirectoryOf(target);
    mode_t mode = 0;
    if (directory_ < 0 || name_.empty() || !PermissionsFor(directory_, name_, mode)) {
        return;
    }
    const int descriptor = CreateTemporary(directory_, name_, temporary_);
    if (descriptor < 0) {
        return;
    }
    MarkBeingWritten(descriptor);
    output_ = File::Adopt(descriptor, FileAccess::ReadWrite);
    if (WriteCallFails() || fchmod(descriptor, mode) != 0) {
        RemoveTemporary();
    }
}

FileReplacement::~FileReplacement() {
    if (!committed_) {
        RemoveTemporary();
    }
    if (directory_ >= 0) {
        close(directory_);
    }
}

void FileReplacement::RemoveTemporary() {
    output_.Close();
    if (!temporary_.empty()) {
        unlinkat(directory_, temporary_.c_str(), 0);
        temporary_.clear();
    }
}

bool FileReplacement::IsOpen() const {
    return output_.IsOpen();
}

File& FileReplacement::Output() {
    return output_;
}

bool FileReplacement::Commit() {
    if (!Replace()) {
        return false;
    }
    output_.Close();
    return true;
}

bool FileReplacement::CommitHolding(File& held, FileShare share) {
    // Locked before it has the target's name: nobody gets the file between the old and the new one.
    if (!output_.IsOpen() ||
        AcquireSharing(output_.Descriptor(), FileAccess::ReadWrite, share) != SharingResult::Granted ||
        !Replace()) {
        return false;
    }
    output_.Seek(0, SeekFrom::Begin);
    held = std::move(output_);
    return true;
}

bool FileReplacement::NarrowPermissionsTo(const File& original) {
    struct stat source {};
    struct stat copy {};
    if (!output_.IsOpen() || fstat(original.Descriptor(), &source) != 0 ||
        fstat(output_.Descriptor(), &copy) != 0) {
        return false;
    }
    // The owner keeps reading and writing, or the next save could not replace the copy.
    const mode_t narrowed = (copy.st_mode & source.st_mode & 07777) | S_IRUSR | S_IWUSR;
    return !WriteCallFails() && fchmod(output_.Descriptor(), narrowed) == 0;
}

bool FileReplacement::Replace() {
    if (committed_ || !output_.IsOpen() || !output_.Flush()) {
        return false;
    }
    if (WriteCallFails() || renameat(directory_, temporary_.c_str(), directory_, name_.c_str()) != 0) {
        return false;
    }
    committed_ = true;
    UnmarkBeingWritten(output_.Descriptor());
    // The rename itself must survive a crash too.
    fsync(directory_);
    RemoveStaleTemporaries();
    return true;
}

void FileReplacement::RemoveStaleTemporaries() const {
    const int scan = dup(directory_);
    DIR* entries = scan >= 0 ? fdopendir(scan) : nullptr;
    if (entries == nullptr) {
        if (scan >= 0) {
            close(scan);
        }
        return;
    }
    const std::string prefix = TemporaryPrefix(name_);
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(entries)) {
        if (IsTemporaryName(entry->d_name, prefix) && IsAbandoned(directory_, entry->d_name)) {
            stale.emplace_back(entry->d_name);
        }
    }
    closedir(entries);
    for (const std::string& name : stale) {
        unlinkat(directory_, name.c_str(), 0);
    }
}

} // namespace platform
