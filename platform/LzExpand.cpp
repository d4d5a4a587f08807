#include "platform/LzExpand.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {

namespace {

constexpr std::string_view kSignature{"SZDD\x88\xF0\x27\x33", 8};
constexpr std::size_t kHeaderSize = 14;
constexpr char kModeA = 'A';
constexpr std::size_t kRingSize = 4096;
constexpr std::size_t kRingMask = kRingSize - 1;
constexpr std::size_t kRingStart = kRingSize - 16;
// A header may claim any length; reserving more than the stream can give would let a tiny file ask for
// gigabytes.
constexpr std::size_t kMaxExpansionPerByte = 18;

std::uint32_t ReadLittleEndian32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    }
    return value;
}

// Expands the data after the header; false when a back reference is cut off by the end of the stream.
bool ExpandLzss(std::string_view data, std::string& output) {
    std::array<char, kRingSize> ring;
    ring.fill(' ');
    std::size_t position = kRingStart;
    std::size_t next = 0;
    const auto emit = [&](char byte) {
        output.push_back(byte);
        ring[position] = byte;
        position = (position + 1) & kRingMask;
    };
    while (next < data.size()) {
        const auto control = static_cast<unsigned char>(data[next++]);
        for (int bit = 0; bit < 8 && next < data.size(); ++bit) {
            if ((control >> bit) & 1U) {
                emit(data[next++]);
                continue;
            }
            if (next + 1 >= data.size()) {
                return false;
            }
            const auto low = static_cast<unsigned char>(data[next]);
            const auto high = static_cast<unsigned char>(data[next + 1]);
            next += 2;
            const std::size_t offset = low | (static_cast<std::size_t>(high & 0xF0) << 4);
            const std::size_t length = (high & 0x0FU) + 3;
            for (std::size_t k = 0; k < length; ++k) {
                emit(ring[(offset + k) & kRingMask]);
            }
        }
    }
    return true;
}

} // namespace

long LzExpand(std::string_view input, std::string& output) {
    if (!input.starts_with(kSignature)) {
        output.append(input);
        return static_cast<long>(input.size());
    }
    if (input.size() < kHeaderSize) {
        return LZERROR_READ;
    }
    if (input[8] != kModeA) {
        return LZERROR_UNKNOWNALG;
    }
    const std::uint32_t expected = ReadLittleEndian32(input.substr(10, 4));
    const std::string_view data = input.substr(kHeaderSize);
    const std::size_t before = output.size();
    output.reserve(before + std::min<std::size_t>(expected, data.size() * kMaxExpansionPerByte));
    if (!ExpandLzss(data, output)) {
        output.resize(before);
        return LZERROR_READ;
    }
    // Compressors may pad the last control group (mscompress writes a byte into an empty file), so what
    // lies past the stated length is dropped; a stream that ends short of it has lost data.
    if (output.size() - before < expected) {
        output.resize(before);
        return LZERROR_BADVALUE;
    }
    output.resize(before + expected);
    return static_cast<long>(expected);
}

long LzCopy(File& source, File& target) {
    std::string input;
    std::array<char, 65536> chunk;
    for (;;) {
        const long got = source.Read(chunk.data(), chunk.size());
        if (got < 0) {
            return LZERROR_READ;
        }
        if (got == 0) {
            break;
        }
        input.append(chunk.data(), static_cast<std::size_t>(got));
    }
    std::string output;
    const long produced = LzExpand(input, output);
    if (produced < 0) {
        return produced;
    }
    if (target.Write(output.data(), output.size()) != produced || !target.Flush()) {
        return LZERROR_WRITE;
    }
    return produced;
}

} // namespace platform
