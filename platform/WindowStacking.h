#pragma once

namespace platform {

class Window;

// The window stays above every other window of the desktop, where it is; call it before the window shows.
void KeepAboveOtherWindows(Window& window);
bool IsKeptAboveOtherWindows(const Window& window);

} // namespace platform
