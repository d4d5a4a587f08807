#pragma once

namespace platform {

// Creates the one Qt application object if none exists yet (offscreen in tests) and keeps number
// formatting and parsing independent of the user's locale.
void EnsureQtApplication(int& argc, char** argv);
void EnsureQtApplication();

} // namespace platform
