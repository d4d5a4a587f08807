/*
 * Starts Qt before anything else, then runs the installer with the desktop entries as its group
 * service, handing over both directories in Windows-1252.
 */
#include "platform/Charset.h"
#include "platform/DesktopEntries.h"
#include "platform/Paths.h"
#include "platform/QtRuntime.h"
#include "setup/SetupProgram.h"

int main(int argc, char** argv) {
    platform::EnsureQtApplication(argc, argv);
    const std::string windowsDirectory = platform::WindowsDirectory();
    platform::DesktopEntries menu(windowsDirectory);
    return RunSetup(platform::Utf8ToCp1252(platform::ProgramDirectory()),
                    platform::Utf8ToCp1252(windowsDirectory), menu);
}
