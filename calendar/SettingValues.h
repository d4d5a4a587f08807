#pragma once

#include "platform/Color.h"

#include <cstdint>
#include <string_view>

// Readers for the values kept in the settings and typed into dialog fields.

// "r,g,b" as a colour value with red in the low byte, then green, then blue. Each number keeps only
// its low 8 bits; a missing part counts as 0.
platform::Color ParseColor(std::string_view text);

// Up to n numbers separated by anything but digits and signs, each kept within 16 bits; true when
// exactly n were found.
bool ParseIntList(std::string_view text, std::int16_t* values, int n);

// What CheckIntField returns for a text that is no number in range.
constexpr int INVALID_INT_FIELD = -32700;

// The value of an optionally signed decimal text (empty counts as 0) within [minimum, maximum], or
// INVALID_INT_FIELD after a message with text number textNumber (none when it is 0).
int CheckIntField(std::string_view text, int minimum, int maximum, unsigned textNumber);
