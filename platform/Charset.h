#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The organiser keeps Windows-1252 ("ANSI") bytes; widgets, paths and the clipboard take Unicode.
std::string Cp1252ToUtf8(std::string_view ansi);
// Characters that Windows-1252 cannot hold become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
std::u16string Cp1252ToUtf16(std::string_view ansi);
std::string Utf16ToCp1252(std::u16string_view text);

// The OEM character set of dBase files is code page 850 (Western European DOS). A character that the other
// code page lacks becomes a close ASCII sign: a letter its base letter (Š to S), quotes and dashes their
// plain forms, line drawing '-', '|' or '+', the euro sign 'E'; one with no likeness becomes '?'.
// Both work on count bytes and may be called with source == destination.
void AnsiToOem(const char* source, char* destination, std::size_t count);
void OemToAnsi(const char* source, char* destination, std::size_t count);

// Case-insensitive comparison of Windows-1252 texts, umlauts included, independent of the C locale.
int CompareAnsiNoCase(std::string_view a, std::string_view b);
// Dictionary order of Windows-1252 texts, independent of the C locale: letters by their base letter
// (ä with a, ß as ss), then by accent, then lower case before upper case; blanks and other signs (by
// their byte value) before digits, digits before letters.
int CompareAnsi(std::string_view a, std::string_view b);
char AnsiToUpper(char c);
char AnsiToLower(char c);

} // namespace platform
