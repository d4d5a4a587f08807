#pragma once

// The calendar window's repaint, for code that knows neither the frame nor the window; with commit a
// pending in-place edit is taken over first.
void RepaintMainView(bool commit);
