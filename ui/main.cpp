#include "platform/QtRuntime.h"
#include "platform/WindowGrab.h"
#include "ui/DateienFiles.h"
#include "ui/Startup.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    DateienFiles files;
    // The start file is read while Qt starts and the windows are built. Qt's own options still stand among
    // the arguments here, and so keep the file from being read ahead, as a file named there would.
    files.ReadStartFilesAhead(std::vector<std::string>(argv + 1, argv + argc));
    platform::EnsureQtApplication(argc, argv);
    platform::ArmWindowGrabFromEnvironment();
    return OwlMain(argc, argv, files);
}
