#pragma once

namespace platform {

class MessageBoxScript;

// The script that answers message boxes right now, or none.
MessageBoxScript* ActiveMessageBoxScript();

} // namespace platform
