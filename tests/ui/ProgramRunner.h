#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace uitests {

// Where pictures of the running program are kept: <build>/screenshots, created when asked for.
std::string ScreenshotDirectory();

// Starts the real program offscreen with its own Windows directory and the given arguments; it grabs its
// front window into the picture and closes it. Returns the exit status, or -1 when it did not end in time
// (it is then killed). With a menu item ("Optionen/Farben") the program chooses it first and the picture
// shows the window that the command opened; with a point ("x,y") the program right-clicks its calendar there
// and the picture shows the menu or window that opened.
int RunProgram(const std::string& program, const std::string& windowsDirectory, const std::string& picture,
               const std::vector<std::string>& arguments = {}, const std::string& platform = "offscreen",
               const std::string& menuItem = "", const std::string& rightClick = "");

// Starts a program (looked up on PATH when the name has no slash) with the test's environment, in which the
// given NAME=value variables are set and the program's own settings (KALVENTO_..., QT_QPA_PLATFORM) are
// left out unless given; its standard output goes to outputFd unless that is -1. -1 when it cannot start.
pid_t StartProcess(const std::vector<std::string>& words, const std::vector<std::string>& variables,
                   int outputFd = -1);
// The exit status once the process ends; a process that outlasts the limit is killed and gives -1.
int WaitForProcess(pid_t child, std::chrono::milliseconds limit);

// The offscreen platform with one screen of the given size, described in a file in the directory.
std::string OffscreenWithScreen(const std::string& directory, int width, int height);

struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

PngSize SizeOfPng(const std::string& path);

} // namespace uitests
