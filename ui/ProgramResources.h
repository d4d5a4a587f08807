#pragma once

#include "platform/Application.h"
#include "platform/DecoratedFrame.h"
#include "platform/Menu.h"

#include <vector>

// The program's own resources; every other resource comes from the language library.

// "DUMMYMENU": the frame's menu until the language library's menu replaces it.
platform::MenuTemplate DummyMenu();
// "ACCELCOMMANDS": F1 asks for help.
std::vector<platform::Accelerator> AccelCommands();
// Icon 4444 (and "APP_ICON"), 32 x 32.
platform::XpmPicture ProgramIcon();
// Bitmaps 701 to 728 of the tool bar, 20 x 20; nullptr for an id without a picture.
platform::XpmPicture ToolBarPicture(unsigned bitmapId);
