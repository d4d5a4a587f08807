#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace uitests {

// Where pictures of the running program are kept: <build>/screenshots, created when asked for.
std::string ScreenshotDirectory();

// Starts the real program offscreen with its own Windows directory and the given arguments; it grabs its
// front window into the picture and closes it. Returns the exit status, or -1 when it did not end in time
// (it is then killed). With a menu item ("Optionen/Farben") the program chooses it first and the picture
// shows the window that the command opened.
int RunProgram(const std::string& program, const std::string& windowsDirectory, const std::string& picture,
               const std::vector<std::string>& arguments = {}, const std::string& platform = "offscreen",
               const std::string& menuItem = "");

// The offscreen platform with one screen of the given size, described in a file in the directory.
std::string OffscreenWithScreen(const std::string& directory, int width, int height);

struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

PngSize SizeOfPng(const std::string& path);

} // namespace uitests
