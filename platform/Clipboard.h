#pragma once

#include <string>
#include <string_view>

namespace platform {

// Puts Windows-1252 text on the system clipboard as plain text; false when there is no clipboard.
bool SetClipboardText(std::string_view ansi);
// Test seam: the clipboard's plain text as Windows-1252 bytes.
std::string ClipboardTextForTests();

} // namespace platform
