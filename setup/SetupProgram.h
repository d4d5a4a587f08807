#pragma once

#include <string>

namespace platform {
class ProgramGroupService;
}

// The whole run of the installer from its directory (Windows-1252): SETUP.INF, the window, the folder
// dialog, the files and the program group. Returns the exit code.
int RunSetup(const std::string& installerDirectory, const std::string& windowsDirectory,
             platform::ProgramGroupService& groups);
