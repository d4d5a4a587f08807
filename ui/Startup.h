#pragma once

#include "ui/FrameDataFiles.h"

#include <string_view>

// The language tag (text 1955) decides the conventions: a first letter 'G' means German.
void ApplyLanguageTag(std::string_view tag);
// The library fits this program when its tag names the version anywhere in it.
bool IsRequiredLanguageVersion(std::string_view tag);

// The whole run: binds the language library from the program's directory, applies its conventions, asks
// before a second instance and before a library of another version, runs the application with the files
// of the command line, and tears everything down. Returns the exit code.
int OwlMain(int argc, char** argv, FrameDataFiles& files);
