#pragma once

#include "platform/Module.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// A picture of a cursor or icon resource as 0xAARRGGBB pixels, row by row from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// A monochrome cursor: black, white and transparent pixels.
struct CursorPicture {
    Picture picture;
    int hotSpotX = 0;
    int hotSpotY = 0;
};

// The colours of the standard 16-colour palette that icon pixels index.
std::uint32_t PaletteColour(unsigned index);

// Nothing for a resource that is too short, too long or holds an unknown pixel code.
std::optional<CursorPicture> DecodeCursor(std::span<const std::byte> data);
std::optional<Picture> DecodeIcon(std::span<const std::byte> data);

std::optional<Picture> LoadIconPicture(const Module& module, unsigned id);
std::optional<Picture> LoadIconPicture(const Module& module, std::string_view name);

} // namespace platform
