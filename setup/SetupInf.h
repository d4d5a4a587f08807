#pragma once

#include <optional>
#include <string>
#include <string_view>

// The description file of the distribution disk, section [Setup]. Texts are Windows-1252 bytes.
struct SetupInf {
    std::string path;
    std::string program;
    std::string title;
    std::string defaultDir;
    std::string defaultGroup;

    // Program, Title, DefaultDir and DefaultGroup; the window texts are cut to what the window shows.
    static SetupInf Read(const std::string& path);
    // The value of key n (1, 2, 3 ...); nothing when it is missing or empty, which ends the file list.
    std::optional<std::string> FileLine(int n) const;
};

constexpr std::size_t kProgramLength = 19;
constexpr std::size_t kTitleLength = 19;
constexpr std::size_t kFolderLength = 127;
constexpr std::size_t kGroupLength = 31;
constexpr std::size_t kFileLineLength = 39;

// A file line split at its first comma: the name on the target and the untrimmed target word.
struct FileEntry {
    std::string name;
    std::string target;
};
FileEntry SplitFileLine(std::string_view line);

// A name that stays inside the folder it is joined to: no separator, drive colon, "." or "..", no control
// character. Names from the disk's description must be such names, since they become paths on both sides.
bool IsPlainFileName(std::string_view name);
// Characters that would end or split a command to the program group service.
bool HasGroupCommandCharacter(std::string_view text);
