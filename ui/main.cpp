#include "platform/QtRuntime.h"
#include "platform/WindowGrab.h"
#include "ui/DateienFiles.h"
#include "ui/Startup.h"

int main(int argc, char** argv) {
    platform::EnsureQtApplication(argc, argv);
    platform::ArmWindowGrabFromEnvironment();
    DateienFiles files;
    return OwlMain(argc, argv, files);
}
