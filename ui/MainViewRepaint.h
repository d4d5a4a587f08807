#pragma once

namespace platform {
class Window;
}

// The calendar window for code that knows neither the frame nor the window.

// Its repaint; with commit a pending in-place edit is taken over first.
void RepaintMainView(bool commit);

// The window as the owner of a prompt, once it is on the screen; null before, as while a file named on the
// command line is opened.
platform::Window* ShownMainView();
