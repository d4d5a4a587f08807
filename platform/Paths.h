#pragma once

#include <string>

namespace platform {

// The directory of the running executable: language library, holiday file and help file live there.
std::string ProgramDirectory();
// Where KALVENTO.INI and WIN.INI live: $KALVENTO_WINDIR, else $XDG_CONFIG_HOME/kalvento, else
// ~/.config/kalvento; created when first asked for.
std::string WindowsDirectory();
// The layer's path separator is '/'; a backslash from a stored path is read as one too.
std::string JoinPath(const std::string& directory, const std::string& name);
std::string DirectoryOf(const std::string& path);
bool IsDirectoryWritable(const std::string& directory);

// Test seam: the directory that ProgramDirectory reports; an empty text restores the real one.
void SetProgramDirectoryForTests(const std::string& directory);

} // namespace platform
