#pragma once

#include <string_view>

namespace platform {

// Puts Windows-1252 text on the system clipboard as plain text; false when there is no clipboard.
bool SetClipboardText(std::string_view ansi);

} // namespace platform
