/*
 * Defines the shared frame handle, which starts out as no window.
 */
#include "calendar/FrameLink.h"

platform::WindowHandle FrameHwnd = platform::kNoWindow;
