/*
 * Turns the raw bytes of cursor and icon resources into 0xAARRGGBB pictures. Both decoders take a
 * width byte and a height byte, then one code byte per pixel with nothing left over; a cursor has
 * two hot spot bytes between the size and the codes. The codes stay a view into the resource until
 * the decoder maps them to colours, and one unknown code rejects the whole picture. The
 * LoadIconPicture overloads find the bytes in a module and hand them to DecodeIcon.
 */
#include "platform/ResourcePictures.h"

#include "platform/ResourceReader.h"

namespace platform {

namespace {

constexpr std::uint32_t kTransparent = 0x00000000;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint8_t kIconTransparent = 255;
constexpr int kLargestSide = 64;

struct PixelCodes {
    int width = 0;
    int height = 0;
    std::span<const std::byte> codes;
};

std::optional<PixelCodes> ReadSize(ResourceReader& reader) {
    const auto width = reader.U8();
    const auto height = reader.U8();
    if (!width || !height || *width == 0 || *height == 0 || *width > kLargestSide || *height > kLargestSide) {
        return std::nullopt;
    }
    return PixelCodes{*width, *height, {}};
}

std::optional<PixelCodes> ReadCodes(ResourceReader& reader, PixelCodes size) {
    // The sides are at most 64 here, so the product is at most 4096; a 32 by 32 picture needs
    // exactly 1024 bytes. The result still points into the resource data, which must outlive it.
    const auto codes = reader.Bytes(static_cast<std::size_t>(size.width) * size.height);
    if (!codes || !reader.AtEnd()) {
        return std::nullopt;
    }
    size.codes = *codes;
    return size;
}

} // namespace

std::uint32_t PaletteColour(unsigned index) {
    static constexpr std::uint32_t kPalette[16] = {
        0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
        0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
    };
    return index < 16 ? kPalette[index] : kTransparent;
}

std::optional<CursorPicture> DecodeCursor(std::span<const std::byte> data) {
    ResourceReader reader(data);
    const auto size = ReadSize(reader);
    const auto hotX = reader.U8();
    const auto hotY = reader.U8();
    // The size is tested first because the later comparisons read it. The hot spot must lie inside
    // the picture: a width of 32 allows 0 to 31.
    if (!size || !hotX || !hotY || *hotX >= size->width || *hotY >= size->height) {
        return std::nullopt;
    }
    const auto codes = ReadCodes(reader, *size);
    if (!codes) {
        return std::nullopt;
    }
    CursorPicture cursor{{codes->width, codes->height, {}}, *hotX, *hotY};
    static constexpr std::uint32_t kColours[3] = {kTransparent, kBlack, kWhite};
    for (const std::byte code : codes->codes) {
        const auto value = static_cast<unsigned>(code);
        if (value > 2) {
            return std::nullopt;
        }
        cursor.picture.pixels.push_back(kColours[value]);
    }
    return cursor;
}

std::optional<Picture> DecodeIcon(std::span<const std::byte> data) {
    ResourceReader reader(data);
    const auto size = ReadSize(reader);
    const auto codes = size ? ReadCodes(reader, *size) : std::nullopt;
    if (!codes) {
        return std::nullopt;
    }
    Picture icon{codes->width, codes->height, {}};
    for (const std::byte code : codes->codes) {
        const auto value = static_cast<unsigned>(code);
        // Codes 0 to 15 pick a palette colour and 255 means transparent, which PaletteColour
        // returns for an index past its table; 16 to 254 are refused.
        if (value >= 16 && value != kIconTransparent) {
            return std::nullopt;
        }
        icon.pixels.push_back(PaletteColour(value));
    }
    return icon;
}

std::optional<Picture> LoadIconPicture(const Module& module, unsigned id) {
    const auto data = module.FindResource(ResourceType::Icon, id);
    return data ? DecodeIcon(*data) : std::nullopt;
}

std::optional<Picture> LoadIconPicture(const Module& module, std::string_view name) {
    const auto data = module.FindResource(ResourceType::Icon, name);
    return data ? DecodeIcon(*data) : std::nullopt;
}

} // namespace platform
