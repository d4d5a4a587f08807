#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

// Reads little-endian fields of a resource one after the other; every read past the end gives nothing,
// and so does every read after that.
class ResourceReader {
public:
    explicit ResourceReader(std::span<const std::byte> data) : data_(data) {}

    std::optional<std::uint8_t> U8();
    std::optional<std::uint16_t> U16();
    std::optional<std::int16_t> I16();
    std::optional<std::uint32_t> U32();
    std::optional<std::span<const std::byte>> Bytes(std::size_t count);
    // A text of Windows-1252 bytes preceded by its one-byte length.
    std::optional<std::string> ShortText();

    bool AtEnd() const { return position_ == data_.size(); }

private:
    std::span<const std::byte> data_;
    std::size_t position_ = 0;
};

} // namespace platform
