#pragma once

#include <cstdint>

namespace platform {

// A colour with red in the low byte, then green, then blue: the one colour type of the program, kept in
// the options and the files as it is drawn.
using Color = std::uint32_t;
constexpr Color Rgb(int red, int green, int blue) {
    return static_cast<Color>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(Color c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(Color c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Color c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

} // namespace platform
