#pragma once

#include "calendar/RecordFileFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace fieldtext {

inline bool HoldsNul(const char* text, std::size_t length) {
    if (length < sizeof(std::uint64_t))
        return std::find(text, text + length, '\0') != text + length;
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    const auto zeroByte = [](std::uint64_t word) { return (word - kOnes) & ~word & kHighBits; };
    std::uint64_t zeros = zeroByte(recordfile::WordAt(text + length - sizeof(std::uint64_t)));
    for (std::size_t at = 0; at + sizeof(std::uint64_t) < length; at += sizeof(std::uint64_t))
        zeros |= zeroByte(recordfile::WordAt(text + at));
    return zeros != 0;
}

} // namespace fieldtext

// The length of recordfile::TrimmedText(field), in one pass from the end for the usual field of text and
// blanks; a field with a NUL or a tab in its text goes the general way.
inline std::size_t TrimmedTextLength(std::string_view field) {
    const std::size_t length = recordfile::LengthWithoutSpaces(field.data(), field.size());
    const bool plain =
        length == 0 || (field[length - 1] != '\t' && !fieldtext::HoldsNul(field.data(), length));
    return plain ? length : recordfile::TrimmedText(field).size();
}

// The two ways the address reader takes the fields of one record. Both give the same views and fail at the
// same field when the data ends inside it; one walks the bytes in memory, the other reads each field.

// A record's fields where the data lies in memory: taking one is a step of a pointer.
class FieldsInMemory {
public:
    explicit FieldsInMemory(std::span<const unsigned char> bytes)
        : start_(reinterpret_cast<const char*>(bytes.data())), next_(start_), end_(start_ + bytes.size()) {}

    bool Byte(unsigned char& byte) {
        if (!Fits(1))
            return false;
        byte = static_cast<unsigned char>(*next_++);
        return true;
    }
    // The first min(keep, length) bytes of a field of length bytes.
    bool Take(std::size_t length, std::size_t keep, std::string_view& bytes) {
        if (!Fits(length))
            return false;
        bytes = {next_, std::min(keep, length)};
        next_ += length;
        return true;
    }
    bool Skip(std::size_t length) {
        if (!Fits(length))
            return false;
        next_ += length;
        return true;
    }
    // Notes of length bytes, up to their NUL and without trailing blanks.
    bool Notes(std::size_t length, std::string& notes) {
        if (!Fits(length))
            return false;
        notes.assign(next_, recordfile::TrimmedLength(next_, strnlen(next_, length)));
        next_ += length;
        return true;
    }
    // Everything when the data ended inside the record, as a streamed input is then at its end.
    std::size_t Used() const { return static_cast<std::size_t>(next_ - start_); }

private:
    bool Fits(std::size_t length) {
        if (length <= static_cast<std::size_t>(end_ - next_))
            return true;
        next_ = end_;
        return false;
    }

    const char* start_;
    const char* next_;
    const char* end_;
};

// A record's fields read one by one from the input, each into a scratch buffer.
class FieldsFromInput {
public:
    // The widest field that counts: the inline notes.
    static constexpr std::size_t kLongestKept = 344;

    explicit FieldsFromInput(recordfile::RecordInput& input) : input_(input) {}

    bool Byte(unsigned char& byte) { return input_.ReadByte(byte); }
    bool Take(std::size_t length, std::size_t keep, std::string_view& bytes) {
        return recordfile::ReadFieldView(input_, scratch_, std::min(keep, kLongestKept), length, bytes);
    }
    bool Skip(std::size_t length) { return input_.Skip(length); }
    bool Notes(std::size_t length, std::string& notes) {
        std::string read(length, '\0');
        if (!input_.Read(read.data(), read.size()))
            return false;
        read.resize(recordfile::TrimmedLength(read.data(), strnlen(read.data(), read.size())));
        notes = std::move(read);
        return true;
    }

private:
    recordfile::RecordInput& input_;
    char scratch_[kLongestKept];
};
