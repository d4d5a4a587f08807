#pragma once

#include "platform/Module.h"

#include <cstdint>

namespace platform {

// A cursor shape that the layer keeps; handles stay valid for the whole run.
using CursorHandle = std::uint32_t;
constexpr CursorHandle kNoCursor = 0;

// kNoCursor when the module lacks the cursor or holds a malformed one. Loading one id twice gives one handle.
CursorHandle LoadCursor(const Module& module, unsigned id);
// The system's arrow, and its hourglass for work that keeps the user waiting.
CursorHandle ArrowCursor();
CursorHandle WaitCursor();

// The shape the mouse shows over every window of the program; the arrow gives back the windows' own shapes.
// An unknown handle changes nothing.
void SetCursor(CursorHandle cursor);
CursorHandle CurrentCursor();

} // namespace platform
