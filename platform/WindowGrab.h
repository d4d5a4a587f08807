#pragma once

namespace platform {

// For pictures of the running program: when $KALVENTO_GRAB names a PNG file, the window in front (a
// modal box before the main window) is grabbed into it after $KALVENTO_GRAB_DELAY_MS (1500 by default)
// and then closed as by its close box. Without the variable nothing happens.
// When $KALVENTO_GRAB_MENU names a menu item as "Menu/Item" (without the '&' marks and the dots), that item
// is chosen halfway through the delay, as a user would; once its window is grabbed the main window closes
// too. $KALVENTO_GRAB_RIGHT_CLICK="x,y" right-clicks that point of the main window's client in the same way.
// When $KALVENTO_EXIT_AFTER_FIRST_PAINT is set, the program writes "painted" on a line of its standard
// output once its main window's client has been painted for the first time with no modal box up, and ends
// at once with status 0, for timing a start from outside.
void ArmWindowGrabFromEnvironment();

} // namespace platform
