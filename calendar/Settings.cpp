/*
 * Reads and writes options in the settings file, where deleting a section only sets a mark in it.
 * Each read looks at the mark first and falls back to the caller's default; a write clears the
 * mark before it stores the value.
 */
#include "calendar/Settings.h"

#include "platform/Profile.h"

#include <algorithm>

namespace {

constexpr char kDeletedKey[] = "Deleted";

// "Software\\kvr\\Kalvento\\View" gives "View"; a path without a backslash is the section itself.
// The result points into path.
std::string_view SectionOf(std::string_view path) {
    const std::size_t backslash = path.rfind('\\');
    return backslash == std::string_view::npos ? path : path.substr(backslash + 1);
}

bool IsDeleted(std::string_view section) {
    const std::string deleted = platform::ReadProfileString(SETTINGS_FILE, section, kDeletedKey, "0");
    return !deleted.empty() && deleted[0] == '1';
}

int WriteResult(bool written) {
    return written ? 0 : 1;
}

} // namespace

std::string ReadSetting(std::string_view path, std::string_view key, std::string_view defaultValue) {
    const std::string_view section = SectionOf(path);
    if (IsDeleted(section)) {
        return std::string(defaultValue);
    }
    return platform::ReadProfileString(SETTINGS_FILE, section, key, defaultValue);
}

char* ReadSetting(std::string_view path, std::string_view key, std::string_view defaultValue, char* buffer,
                  std::size_t size) {
    if (size == 0) {
        return buffer;
    }
    const std::string value = ReadSetting(path, key, defaultValue);
    // One byte is kept for the NUL, which copy does not write.
    const std::size_t length = std::min(value.size(), size - 1);
    value.copy(buffer, length);
    buffer[length] = '\0';
    return buffer;
}

int WriteSetting(std::string_view path, std::string_view key, std::string_view value) {
    const std::string_view section = SectionOf(path);
    // If the mark cannot be cleared, the value is not written either, since it would stay hidden
    // behind the mark.
    if (IsDeleted(section) && !platform::WriteProfileString(SETTINGS_FILE, section, kDeletedKey, "0")) {
        return 1;
    }
    return WriteResult(platform::WriteProfileString(SETTINGS_FILE, section, key, value));
}

int DeleteSettingSection(std::string_view path) {
    return WriteResult(platform::WriteProfileString(SETTINGS_FILE, SectionOf(path), kDeletedKey, "1"));
}
