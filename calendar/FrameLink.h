#pragma once

#include "platform/Messages.h"

// The data side reaches the main frame only through its window handle and these messages.
constexpr unsigned UM_STATUS_TEXT = 1148;
constexpr unsigned UM_ALARM_RECALC = 1324;
constexpr unsigned UM_ADDRESS_DELETE_CHECK = 1524;

// The frame's handle; kNoWindow until the frame exists, and messages to it then go nowhere.
extern platform::WindowHandle FrameHwnd;
