/*
 * Works out where the program's own files and its settings live, and joins, splits and tests
 * paths. Both separators are accepted on input, while joined and split paths come back with '/'
 * alone. The settings directory is worked out from the environment at each call, whereas the
 * executable's directory is found once and kept. A directory set for tests takes precedence over
 * the latter.
 */
#include "platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

// Built on first use, so that it can be called even while statics of other files are being
// initialised.
std::string& ProgramDirectoryOverride() {
    static std::string directory;
    return directory;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string WithSlashes(std::string_view path) {
    std::string result(path);
    for (char& c : result) {
        if (c == '\\') {
            c = '/';
        }
    }
    return result;
}

// The first character is kept: "/" stays "/", and "/a//" becomes "/a".
std::string StripTrailingSeparators(std::string path) {
    while (path.size() > 1 && IsSeparator(path.back())) {
        path.pop_back();
    }
    return path;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeDirectory() {
    std::string home = EnvironmentValue("HOME");
    if (!home.empty()) {
        return home;
    }
    // The entry lies in storage owned by the C library, so its text is copied at once.
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? std::string(entry->pw_dir) : std::string("/tmp");
}

std::string ChosenWindowsDirectory() {
    std::string explicitDirectory = EnvironmentValue("KALVENTO_WINDIR");
    if (!explicitDirectory.empty()) {
        return StripTrailingSeparators(explicitDirectory);
    }
    // The XDG rules ignore a relative value.
    std::string configHome = EnvironmentValue("XDG_CONFIG_HOME");
    if (configHome.empty() || configHome.front() != '/') {
        configHome = JoinPath(HomeDirectory(), ".config");
    }
    return JoinPath(configHome, "kalvento");
}

std::string ExecutableDirectory() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        // A relative answer: it follows the working directory of the process.
        return ".";
    }
    return executable.parent_path().string();
}

} // namespace

std::string ProgramDirectory() {
    if (!ProgramDirectoryOverride().empty()) {
        return ProgramDirectoryOverride();
    }
    static const std::string directory = ExecutableDirectory();
    return directory;
}

std::string WindowsDirectory() {
    const std::string directory = ChosenWindowsDirectory();
    std::error_code error;
    // The error code keeps a failure from throwing; the path is returned even when the directory
    // could not be created.
    std::filesystem::create_directories(directory, error);
    return directory;
}

// "a\b" and "\c.ini" give "a/b/c.ini". With an empty directory the name keeps its leading '/', so
// an absolute name stays absolute.
std::string JoinPath(const std::string& directory, const std::string& name) {
    const std::string tail = WithSlashes(name);
    if (directory.empty()) {
        return tail;
    }
    std::string head = WithSlashes(directory);
    std::string_view rest = tail;
    while (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    }
    if (head.back() != '/') {
        head += '/';
    }
    head += rest;
    return head;
}

// "a\b\c.txt" gives "a/b", "/c.txt" gives "/", and a bare "c.txt" gives an empty text, which
// JoinPath and IsDirectoryWritable take as the current directory.
std::string DirectoryOf(const std::string& path) {
    const std::size_t last = path.find_last_of("/\\");
    if (last == std::string::npos) {
        return std::string();
    }
    if (last == 0) {
        return "/";
    }
    return WithSlashes(path.substr(0, last));
}

bool IsDirectoryWritable(const std::string& directory) {
    const std::string path = WithSlashes(directory.empty() ? std::string(".") : directory);
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
        return false;
    }
    // Creating a file in a directory needs the right to search it as well as to write to it.
    return access(path.c_str(), W_OK | X_OK) == 0;
}

void SetProgramDirectoryForTests(const std::string& directory) {
    ProgramDirectoryOverride() = StripTrailingSeparators(directory);
}

} // namespace platform
