/*
 * Steps through a resource's bytes with one shared position. U8, U16 and ShortText draw their
 * bytes through Bytes, and I16 and U32 build on U16, so the bounds check sits in one place.
 */
#include "platform/ResourceReader.h"

namespace platform {

std::optional<std::span<const std::byte>> ResourceReader::Bytes(std::size_t count) {
    // The position never passes the end, so the subtraction cannot wrap, while position plus a
    // huge count could.
    if (count > data_.size() - position_) {
        // AtEnd is true after a failure too, so a caller must test the read as well.
        data_ = {};
        position_ = 0;
        return std::nullopt;
    }
    const auto bytes = data_.subspan(position_, count);
    position_ += count;
    return bytes;
}

std::optional<std::uint8_t> ResourceReader::U8() {
    const auto bytes = Bytes(1);
    if (!bytes) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>((*bytes)[0]);
}

std::optional<std::uint16_t> ResourceReader::U16() {
    const auto bytes = Bytes(2);
    if (!bytes) {
        return std::nullopt;
    }
    // The bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(static_cast<unsigned>((*bytes)[0]) |
                                      (static_cast<unsigned>((*bytes)[1]) << 8));
}

std::optional<std::int16_t> ResourceReader::I16() {
    const auto value = U16();
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(*value);
}

std::optional<std::uint32_t> ResourceReader::U32() {
    const auto low = U16();
    const auto high = U16();
    if (!low || !high) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*low) | (static_cast<std::uint32_t>(*high) << 16);
}

std::optional<std::string> ResourceReader::ShortText() {
    const auto length = U8();
    if (!length) {
        return std::nullopt;
    }
    const auto bytes = Bytes(*length);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

} // namespace platform
