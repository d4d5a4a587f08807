#pragma once

#include "platform/Clock.h"
#include "platform/File.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <endian.h>

// The shape that the appointment and address files share with dBase III tables: a first block of 32 bytes,
// field descriptors of 32 bytes, the byte 0x0D, records of fixed-width text fields each led by a deletion
// byte, and 0x1A behind the last record. All numbers in the header are little-endian.
namespace recordfile {

constexpr std::size_t kBlockSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr unsigned char kHeaderTerminator = 0x0D;
constexpr unsigned char kEndOfData = 0x1A;
constexpr unsigned char kActiveRecord = ' ';
constexpr unsigned char kDbaseSignature = 3;
// The header's record count is a signed 16-bit number.
constexpr int kMaxRecords = 32767;
// How much of a file a reader holds: several records with the longest notes, so that the window moves on
// seldom; yet small enough to stay in the processor's cache and to cost few page faults, unlike the whole
// file.
constexpr std::size_t kReadWindow = 512 * 1024;

// Offsets of the first block.
constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kHeaderLengthOffset = 8;
constexpr std::size_t kRecordLengthOffset = 10;
constexpr std::size_t kHeadsHintOffset = 14;
constexpr std::size_t kVersionOffset = 16;
constexpr std::size_t kPasswordOffset = 18;

constexpr std::size_t kFieldNameSize = 11;

// One field of a file or of a built-in field table.
struct DbfFieldDef {
    char name[kFieldNameSize] = {}; // NUL-padded, at most 10 characters
    char type = 'C';                // 'C' text, 'N' number
    std::int16_t length = 0;
};

// The first 32 bytes of a file.
struct FirstBlock {
    std::array<unsigned char, kBlockSize> bytes{};

    int Int16At(std::size_t offset) const;
    unsigned UInt16At(std::size_t offset) const;
    void SetInt16At(std::size_t offset, int value);

    bool IsOwnFormat() const { return bytes[0] == 'k' && bytes[1] == 'v'; }
    // 't' appointments, 'a' addresses, 'd' the old combined file.
    char OwnKind() const { return static_cast<char>(bytes[2]); }
    bool IsDbase() const { return bytes[0] == kDbaseSignature; }
    bool HasPassword() const { return bytes[kPasswordOffset] != 0; }
    // The stored password unscrambled, at most 13 characters, NUL-terminated in kPasswordFieldSize bytes.
    void UnscrambledPassword(char* plain, std::size_t size) const;

    // An own file's block: the four-character tag ("kvt "), count, lengths, version and the password
    // (plain, NUL-terminated; empty for none) in its scrambled form.
    static FirstBlock Own(std::string_view tag, int count, int headerLength, int recordLength, int version,
                          const char* plainPassword);
    // A dBase III block: signature 3, the date as year mod 100, month and day, count and lengths.
    static FirstBlock Dbase(int count, int headerLength, int recordLength, const platform::LocalTime& today);
};

// How a descriptor's bytes 16-17 are understood. Own files keep a 16-bit length there; dBase III files
// keep the length in byte 16 and the number of decimals in byte 17 (text fields: a 16-bit length).
enum class LengthRule { Int16, LengthAndDecimals };

using DescriptorBytes = std::array<unsigned char, kDescriptorSize>;

// Writes a field's descriptor; with LengthAndDecimals a length above 255 is declared as 255.
DescriptorBytes EncodeDescriptor(const DbfFieldDef& field, LengthRule rule);
DbfFieldDef DecodeDescriptor(const DescriptorBytes& bytes, LengthRule rule);

// Reading that never passes the end of its data: every read either delivers all bytes asked for or fails.
// It reads a byte buffer, or a file from its current position: piece by piece (the file's own buffering
// keeps small reads cheap), or through a window of memory that moves on with the reading.
class RecordInput {
public:
    explicit RecordInput(platform::File& file);
    // A window of windowSize bytes at most; the file's own position is left wherever the window's last
    // filling left it.
    RecordInput(platform::File& file, std::size_t windowSize);
    explicit RecordInput(std::span<const unsigned char> bytes);

    bool Read(void* destination, std::size_t count);
    // count bytes where the data holds them in memory, else read into scratch (count bytes); an empty view
    // and false when the data ends first.
    bool View(std::size_t count, char* scratch, std::string_view& bytes) {
        if (!Holds(count) && !Refill(count)) {
            const bool read = Read(scratch, count);
            bytes = read ? std::string_view(scratch, count) : std::string_view();
            return read;
        }
        bytes = {reinterpret_cast<const char*>(bytes_.data()) + (position_ - base_), count};
        position_ += static_cast<long>(count);
        return true;
    }
    bool ReadByte(unsigned char& byte);
    // The bytes from the current position on that are held in memory, so that a reader can take many fields
    // in one pass and then Skip them: at least wanted of them, or all that are left when fewer are. Empty
    // when the input reads the file piece by piece, or wanted is more than its window holds.
    std::span<const unsigned char> Ahead(std::size_t wanted) {
        const std::size_t needed = std::min(wanted, static_cast<std::size_t>(Remaining()));
        if (!Holds(needed) && !Refill(needed))
            return {};
        return bytes_.subspan(static_cast<std::size_t>(position_ - base_));
    }
    // Passes over count bytes; false (at the end of the data) when fewer are left.
    bool Skip(std::size_t count);
    bool SeekTo(long offset);
    long Position() const { return position_; }
    long Size() const { return size_; }
    long Remaining() const { return size_ - position_; }

private:
    // Whether bytes_ holds count bytes from the position on.
    bool Holds(std::size_t count) const {
        return bytes_.data() != nullptr && position_ >= base_ &&
               static_cast<long>(count) <= base_ + static_cast<long>(bytes_.size()) - position_;
    }
    // Moves the window to the position and fills it; false when count bytes do not fit it.
    bool Refill(std::size_t count);

    platform::File* file_ = nullptr;
    std::unique_ptr<unsigned char[]> window_;
    std::size_t windowSize_ = 0;
    std::span<const unsigned char> bytes_; // the data, or the part of the file in the window
    long base_ = 0;                        // where bytes_ starts in the data
    long position_ = 0;
    long size_ = 0;
};

// The fields that a header declares. Reading stops at the 0x0D that ends the descriptors, or when fewer than
// 32 header bytes are left; fields beyond maxFields are kept too, so that records can still be passed over
// field by field, and mark the table as having too many.
struct FieldTable {
    std::vector<DbfFieldDef> fields;
    bool tooMany = false;
};

// Reads the descriptors that follow the current position up to headerLength (a file offset) and leaves the
// input at headerLength, where the records begin. False when the header does not fit the data.
bool ReadFieldTable(RecordInput& input, long headerLength, std::size_t maxFields, LengthRule rule,
                    FieldTable& table);

// Finds a name in a built-in table by exact comparison, starting at the row after the last hit and wrapping,
// so that files whose fields stand in table order match at the first comparison.
class FieldLookup {
public:
    // The row, or -1.
    int Find(std::span<const DbfFieldDef> table, const char* name);

private:
    std::size_t start_ = 0;
};

// Reads a field of fileLength bytes: its first min(keep, fileLength) as a view, in place when the data is in
// memory, else read into scratch (keep bytes); the rest is passed over. False when the data ends first.
inline bool ReadFieldView(RecordInput& input, char* scratch, std::size_t keep, std::size_t fileLength,
                          std::string_view& field) {
    const std::size_t taken = std::min(keep, fileLength);
    return input.View(taken, scratch, field) && input.Skip(fileLength - taken);
}
// The text before a field's first NUL.
inline std::string_view TextBeforeNul(std::string_view field) {
    const void* nul = field.empty() ? nullptr : std::memchr(field.data(), '\0', field.size());
    return nul == nullptr
               ? field
               : field.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - field.data()));
}
// Eight bytes of a file as the number they form there.
inline std::uint64_t WordAt(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return le64toh(word);
}
// The length without trailing spaces. Fields are mostly padding, so the spaces go eight at a time, and the
// highest other byte of a word ends the text.
inline std::size_t LengthWithoutSpaces(const char* text, std::size_t size) {
    constexpr std::uint64_t kEightSpaces = 0x2020202020202020;
    std::size_t length = size;
    for (; length >= sizeof(std::uint64_t); length -= sizeof(std::uint64_t)) {
        const std::uint64_t differing = WordAt(text + length - sizeof(std::uint64_t)) ^ kEightSpaces;
        if (differing != 0) {
            return length - static_cast<std::size_t>(std::countl_zero(differing)) / 8;
        }
    }
    // The first word holds the rest, and spaces behind it.
    if (length > 0 && size >= sizeof(std::uint64_t)) {
        const std::uint64_t differing = WordAt(text) ^ kEightSpaces;
        return sizeof(std::uint64_t) - static_cast<std::size_t>(std::countl_zero(differing)) / 8;
    }
    while (length > 0 && text[length - 1] == ' ') {
        --length;
    }
    return length;
}
// The length of a text without its trailing blanks and tabs.
inline std::size_t TrimmedLength(const char* text, std::size_t length) {
    length = LengthWithoutSpaces(text, length);
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) {
        --length;
    }
    return length;
}
// The text before a field's first NUL, without its trailing blanks and tabs.
inline std::string_view TrimmedText(std::string_view field) {
    const std::string_view text = TextBeforeNul(field);
    return text.substr(0, TrimmedLength(text.data(), text.size()));
}
// A number field's value the way atol reads it (blanks, a sign, digits up to the first other character; 0
// when there are none), saturated to the range of long and independent of the locale.
long ParseNumberField(std::string_view text);
// Texts of dBase files are held in the OEM character set (code page 850).
void OemTextToAnsi(char* text);

// Writing with every write checked. Bytes are gathered and written in large pieces.
class RecordOutput {
public:
    explicit RecordOutput(platform::File& file);

    void Put(const void* data, std::size_t count);
    void PutByte(unsigned char byte);
    // The decimal value with leading zeros, exactly width characters (higher digits are cut off).
    void PutNumber(unsigned value, std::size_t width);
    // The text cut to width and padded with blanks; converted to the OEM character set when asked.
    void PutText(std::string_view text, std::size_t width, bool toOem = false);
    void PutDescriptor(const DbfFieldDef& field, LengthRule rule);
    // Writes what is gathered; false when any write so far failed.
    bool Finish();
    long long Written() const { return written_; }

private:
    void FlushWhenFull();
    void WritePending();

    platform::File& file_;
    std::string pending_;
    long long written_ = 0;
    bool failed_ = false;
};

} // namespace recordfile
