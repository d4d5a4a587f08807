#pragma once

namespace platform {

// For pictures of the running program: when $KALVENTO_GRAB names a PNG file, the window in front (a
// modal box before the main window) is grabbed into it after $KALVENTO_GRAB_DELAY_MS (1500 by default)
// and then closed as by its close box. Without the variable nothing happens.
void ArmWindowGrabFromEnvironment();

} // namespace platform
