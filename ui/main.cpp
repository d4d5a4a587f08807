#include "platform/QtRuntime.h"
#include "platform/WindowGrab.h"
#include "ui/FrameDataFiles.h"
#include "ui/Startup.h"

int main(int argc, char** argv) {
    platform::EnsureQtApplication(argc, argv);
    platform::ArmWindowGrabFromEnvironment();
    NoDataFilesYet files;
    return OwlMain(argc, argv, files);
}
