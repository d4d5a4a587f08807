// Typed and pasted text of any bytes: conversion never grows a text, Windows-1252 survives the trip
// through UTF-8 and UTF-16, and the text order is a consistent order.

#include "platform/Charset.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (platform::Utf8ToCp1252(text).size() > text.size()) {
        __builtin_trap();
    }
    if (platform::Utf8ToCp1252(platform::Cp1252ToUtf8(text)) != text ||
        platform::Utf16ToCp1252(platform::Cp1252ToUtf16(text)) != text) {
        __builtin_trap();
    }
    const std::string_view left = text.substr(0, size / 2);
    const std::string_view right = text.substr(size / 2);
    if (platform::CompareAnsi(left, right) != -platform::CompareAnsi(right, left) ||
        platform::CompareAnsiNoCase(left, right) != -platform::CompareAnsiNoCase(right, left)) {
        __builtin_trap();
    }
    if ((platform::CompareAnsi(left, right) == 0) != (left == right)) {
        __builtin_trap();
    }
    return 0;
}
