#include "platform/File.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace platform {

namespace {

// A symbolic link is followed, so that the file it names is replaced and the link stays.
std::string ResolvedTarget(const std::string& path) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved.string();
}

std::string BaseName(const std::string& path) {
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? path : path.substr(last + 1);
}

mode_t CreationMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The new file keeps the permissions of the one it replaces. A target without any write bit is the
// read-only attribute of the original platform: it is not replaced.
bool PermissionsFor(const std::string& target, mode_t& mode) {
    struct stat info {};
    if (stat(target.c_str(), &info) != 0) {
        mode = CreationMode();
        return true;
    }
    mode = info.st_mode & 07777;
    return S_ISREG(info.st_mode) && (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           access(target.c_str(), W_OK) == 0;
}

int CreateTemporary(const std::string& target, std::string& temporary) {
    // Hidden, beside the target, so the rename stays within one file system.
    std::string hidden = ".";
    hidden += BaseName(target);
    hidden += ".XXXXXX";
    const std::string pattern = JoinPath(DirectoryOf(target), hidden);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor >= 0) {
        temporary.assign(name.data());
    }
    return descriptor;
}

void SyncDirectoryOf(const std::string& path) {
    const std::string directory = DirectoryOf(path);
    const int descriptor =
        open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

} // namespace

FileReplacement::FileReplacement(std::string targetPath) : target_(ResolvedTarget(targetPath)) {
    mode_t mode = 0;
    if (!PermissionsFor(target_, mode)) {
        return;
    }
    const int descriptor = CreateTemporary(target_, temporary_);
    if (descriptor < 0) {
        return;
    }
    if (fchmod(descriptor, mode) != 0) {
        close(descriptor);
        std::remove(temporary_.c_str());
        temporary_.clear();
        return;
    }
    output_ = File::Adopt(descriptor, FileAccess::ReadWrite);
}

FileReplacement::~FileReplacement() {
    if (!committed_ && !temporary_.empty()) {
        output_.Close();
        std::remove(temporary_.c_str());
    }
}

bool FileReplacement::IsOpen() const {
    return output_.IsOpen();
}

File& FileReplacement::Output() {
    return output_;
}

bool FileReplacement::Commit() {
    if (committed_ || !output_.IsOpen() || !output_.Flush()) {
        return false;
    }
    output_.Close();
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        return false;
    }
    committed_ = true;
    // The rename itself must survive a crash too.
    SyncDirectoryOf(target_);
    return true;
}

} // namespace platform
