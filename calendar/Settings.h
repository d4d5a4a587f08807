#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Options are addressed by a path in the shape of a registry key; only its last component names the
// section of KALVENTO.INI. A section whose key Deleted begins with '1' reads as built-in defaults.

constexpr char SETTINGS_ROOT[] = "Software\\kvr\\Kalvento\\";
constexpr char SETTINGS_FILE[] = "KALVENTO.INI";

// Fills the buffer with the key's value (cut to size - 1 bytes), or with the default when the key is
// absent or the section deleted; returns the buffer.
char* ReadSetting(std::string_view path, std::string_view key, std::string_view defaultValue, char* buffer,
                  std::size_t size);
std::string ReadSetting(std::string_view path, std::string_view key, std::string_view defaultValue);

// Writing revives a deleted section, whose old keys become readable again. Both return 0 when
// written and 1 when the file could not be written.
int WriteSetting(std::string_view path, std::string_view key, std::string_view value);
// Marks the section deleted; its keys stay in the file.
int DeleteSettingSection(std::string_view path);
