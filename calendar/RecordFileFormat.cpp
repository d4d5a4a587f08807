/*
 * Converts between the bytes of record files and the values the program works with. For reading, a
 * RecordInput keeps one position over a buffer, a file or a window on a file; ReadFieldTable
 * collects descriptors from that position and leaves the input at the first record. For writing,
 * RecordOutput gathers bytes in pending_ and hands them to the file in large pieces. A failed
 * write is remembered rather than reported at once, so Finish has to be the last call: it writes
 * the remainder and tells whether everything succeeded.
 */
#include "calendar/RecordFileFormat.h"

#include "calendar/FileScramble.h"
#include "platform/Charset.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <endian.h>
#include <new>

namespace recordfile {

namespace {

constexpr std::size_t kOutputPiece = 64 * 1024;
constexpr std::size_t kLengthOffsetInDescriptor = 16;
constexpr std::size_t kTypeOffsetInDescriptor = 11;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

// The cast brings back the sign: the bytes FF FF give 65535 in UInt16At and -1 here.
int FirstBlock::Int16At(std::size_t offset) const {
    return static_cast<std::int16_t>(UInt16At(offset));
}

// The low byte comes first, so 2C 01 reads as 0x012C, which is 300. The offset is not checked and
// must leave room for two bytes in the block.
unsigned FirstBlock::UInt16At(std::size_t offset) const {
    return static_cast<unsigned>(bytes[offset]) | static_cast<unsigned>(bytes[offset + 1]) << 8;
}

// Only the low 16 bits are kept: 70000 would be stored as 4464, so callers have to keep values in
// range.
void FirstBlock::SetInt16At(std::size_t offset, int value) {
    bytes[offset] = static_cast<unsigned char>(value & 0xFF);
    bytes[offset + 1] = static_cast<unsigned char>(value >> 8 & 0xFF);
}

void FirstBlock::UnscrambledPassword(char* plain, std::size_t size) const {
    if (size == 0) {
        return;
    }
    // Clearing the whole buffer first leaves NULs behind the copied field when size is larger than
    // it. Unscrambling then works on the copy, so the block keeps its stored form.
    std::memset(plain, 0, size);
    const std::size_t count = std::min(size, kPasswordFieldSize);
    std::memcpy(plain, bytes.data() + kPasswordOffset, count);
    UnscramblePassword(plain, count);
}

FirstBlock FirstBlock::Own(std::string_view tag, int count, int headerLength, int recordLength, int version,
                           const char* plainPassword) {
    FirstBlock block;
    // At most four bytes are taken, because the record count starts at offset 4. A shorter tag
    // leaves zeros behind it.
    std::memcpy(block.bytes.data(), tag.data(), std::min<std::size_t>(tag.size(), 4));
    block.SetInt16At(kCountOffset, count);
    block.SetInt16At(kHeaderLengthOffset, headerLength);
    block.SetInt16At(kRecordLengthOffset, recordLength);
    block.SetInt16At(kVersionOffset, version);
    ScramblePassword(plainPassword != nullptr ? plainPassword : "",
                     reinterpret_cast<char*>(block.bytes.data() + kPasswordOffset), kPasswordFieldSize);
    return block;
}

// The block starts zeroed, so bytes not set here stay 0. The year 2024 is stored as 124; the clamp
// keeps a year outside 1900 to 2155 from wrapping around in its single byte.
FirstBlock FirstBlock::Dbase(int count, int headerLength, int recordLength,
                             const platform::LocalTime& today) {
    FirstBlock block;
    block.bytes[0] = kDbaseSignature;
    // dBase counts the years of its header date from 1900.
    block.bytes[1] = static_cast<unsigned char>(std::clamp(today.year - 1900, 0, 255));
    block.bytes[2] = static_cast<unsigned char>(today.month);
    block.bytes[3] = static_cast<unsigned char>(today.day);
    block.SetInt16At(kCountOffset, count);
    block.SetInt16At(kHeaderLengthOffset, headerLength);
    block.SetInt16At(kRecordLengthOffset, recordLength);
    return block;
}

DescriptorBytes EncodeDescriptor(const DbfFieldDef& field, LengthRule rule) {
    DescriptorBytes bytes{};
    // Copying at most 10 characters into zeroed bytes leaves at least one NUL before the type at
    // offset 11.
    std::memcpy(bytes.data(), field.name, strnlen(field.name, kFieldNameSize - 1));
    bytes[kTypeOffsetInDescriptor] = static_cast<unsigned char>(field.type);
    // Under LengthAndDecimals the cap also keeps byte 17 at zero, where a reader would look for
    // decimals: a length of 300 becomes FF 00. Under Int16 it becomes 2C 01.
    const int length =
        rule == LengthRule::LengthAndDecimals ? std::min<int>(field.length, 255) : field.length;
    bytes[kLengthOffsetInDescriptor] = static_cast<unsigned char>(length & 0xFF);
    bytes[kLengthOffsetInDescriptor + 1] = static_cast<unsigned char>(length >> 8 & 0xFF);
    return bytes;
}

DbfFieldDef DecodeDescriptor(const DescriptorBytes& bytes, LengthRule rule) {
    DbfFieldDef field;
    // The eleventh byte is not copied and keeps its NUL, so the name is terminated whatever the
    // file holds there.
    std::memcpy(field.name, bytes.data(), kFieldNameSize - 1);
    field.type = static_cast<char>(bytes[kTypeOffsetInDescriptor]);
    const unsigned low = bytes[kLengthOffsetInDescriptor];
    const unsigned high = bytes[kLengthOffsetInDescriptor + 1];
    // Byte 17 of a dBase number field is its count of decimals; text fields may use it for lengths above 255.
    const bool decimals = rule == LengthRule::LengthAndDecimals && field.type != 'C';
    // For a number field with the bytes 08 02 the length is 8, as the 2 counts decimals. The same
    // bytes in a text field, or under Int16, give 0x0208, which is 520.
    field.length = static_cast<std::int16_t>(decimals ? low : low | high << 8);
    return field;
}

RecordInput::RecordInput(platform::File& file) : file_(&file) {
    // Both limits keep Remaining from becoming negative, which matters because it is cast to an
    // unsigned size in several places.
    position_ = std::max(file.Tell(), 0L);
    size_ = std::max(file.Size(), position_);
    file.Seek(position_, platform::SeekFrom::Begin);
}

RecordInput::RecordInput(platform::File& file, std::size_t windowSize) : RecordInput(file) {
    // A smaller file is held whole; without the memory, it is read piece by piece.
    const std::size_t size = std::min(windowSize, static_cast<std::size_t>(Remaining()));
    window_.reset(new (std::nothrow) unsigned char[size]);
    windowSize_ = window_ != nullptr ? size : 0;
}

// With file_ and window_ both null, bytes_ covers all the data from base_ 0, so every read within
// the size is served from memory and never reaches the file.
RecordInput::RecordInput(std::span<const unsigned char> bytes)
    : bytes_(bytes), size_(static_cast<long>(bytes.size())) {}

bool RecordInput::Read(void* destination, std::size_t count) {
    // Nothing to read may come with no buffer at all (an empty header rest), which memcpy must not see.
    if (count == 0) {
        return true;
    }
    if (count > static_cast<std::size_t>(Remaining())) {
        // Moving to the end makes the following reads fail too, instead of taking the leftover
        // bytes for the next field.
        Skip(count);
        return false;
    }
    if (Holds(count) || Refill(count)) {
        std::memcpy(destination, bytes_.data() + (position_ - base_), count);
        position_ += static_cast<long>(count);
        return true;
    }
    // With a window, the file stands wherever the last filling ended, not at position_, so it must
    // be moved before a direct read. Without one, SeekTo and Read keep the two in step.
    if (window_ != nullptr && file_->Seek(position_, platform::SeekFrom::Begin) != position_) {
        position_ = size_;
        return false;
    }
    const long got = file_->Read(destination, count);
    if (got != static_cast<long>(count)) {
        position_ = size_;
        return false;
    }
    position_ += got;
    return true;
}

bool RecordInput::ReadByte(unsigned char& byte) {
    return Read(&byte, 1);
}

bool RecordInput::Skip(std::size_t count) {
    if (count == 0) {
        return true;
    }
    const bool fits = count <= static_cast<std::size_t>(Remaining());
    // The conditional avoids adding a count that could overflow long; a skip that is too long goes
    // to the end and still returns false.
    return SeekTo(fits ? position_ + static_cast<long>(count) : size_) && fits;
}

bool RecordInput::SeekTo(long offset) {
    if (offset < 0 || offset > size_) {
        return false;
    }
    // With a window or a buffer only position_ changes, and the next read refills if needed. An
    // offset equal to size_ is valid and means that nothing is left.
    if (file_ != nullptr && window_ == nullptr && file_->Seek(offset, platform::SeekFrom::Begin) != offset) {
        return false;
    }
    position_ = offset;
    return true;
}

bool RecordInput::Refill(std::size_t count) {
    if (window_ == nullptr || count > windowSize_ || static_cast<long>(count) > Remaining()) {
        return false;
    }
    // Bytes not yet read move to the front and only the rest comes from the file. With a window of
    // 512 KB read up to 500 KB, 12 KB are kept and up to 500 KB are added. After a seek outside
    // the window nothing is kept.
    std::size_t kept = 0;
    if (Holds(0)) {
        kept = bytes_.size() - static_cast<std::size_t>(position_ - base_);
        // The two ranges may overlap, which memcpy does not allow.
        std::memmove(window_.get(), bytes_.data() + (position_ - base_), kept);
    }
    base_ = position_;
    const long from = base_ + static_cast<long>(kept);
    const std::size_t wanted = std::min(windowSize_ - kept, static_cast<std::size_t>(size_ - from));
    const long got =
        file_->Seek(from, platform::SeekFrom::Begin) == from ? file_->Read(window_.get() + kept, wanted) : -1;
    // A file that became shorter meanwhile fills less; what is missing is then read piece by piece, and
    // fails.
    const std::size_t filled = kept + static_cast<std::size_t>(std::max(got, 0L));
    bytes_ = {window_.get(), filled};
    return Holds(count);
}

bool ReadFieldTable(RecordInput& input, long headerLength, std::size_t maxFields, LengthRule rule,
                    FieldTable& table) {
    table = {};
    // This bound also ensures that the final SeekTo goes forward and stays within the data.
    if (headerLength > input.Size() || headerLength < input.Position()) {
        return false;
    }
    DescriptorBytes bytes{};
    // From position 32 with a header length of 97, there are 65, then 33, then 1 bytes left, so
    // two descriptors are read. The final SeekTo passes over the terminator and anything else
    // before the records.
    while (headerLength - input.Position() >= static_cast<long>(kDescriptorSize)) {
        // The first byte is read alone because it may be the terminator, with no full descriptor
        // behind it.
        if (!input.Read(bytes.data(), 1) || bytes[0] == kHeaderTerminator) {
            break;
        }
        if (!input.Read(bytes.data() + 1, kDescriptorSize - 1)) {
            return false;
        }
        table.fields.push_back(DecodeDescriptor(bytes, rule));
    }
    table.tooMany = table.fields.size() > maxFields;
    return input.SeekTo(headerLength);
}

// With five rows and start_ at 3 the order is 3, 4, 0, 1, 2. An empty table never reaches the
// modulo, and a start_ left from a longer table is wrapped into range. Where a name occurs twice,
// asking again finds the other row.
int FieldLookup::Find(std::span<const DbfFieldDef> table, const char* name) {
    const std::size_t rows = table.size();
    for (std::size_t tried = 0; tried < rows; ++tried) {
        const std::size_t row = (start_ + tried) % rows;
        if (std::strncmp(table[row].name, name, kFieldNameSize) == 0) {
            start_ = (row + 1) % rows;
            return static_cast<int>(row);
        }
    }
    return -1;
}

long ParseNumberField(std::string_view text) {
    // Digits alone, as the organiser writes numbers, and too few to overflow: no blanks, sign or limit.
    constexpr std::size_t kDigitsThatFit = 18;
    long plain = 0;
    std::size_t digits = 0;
    for (; digits < text.size() && digits < kDigitsThatFit; ++digits) {
        // In unsigned arithmetic a character below '0' wraps to a huge number, so one comparison
        // rejects both sides.
        const unsigned digit = static_cast<unsigned char>(text[digits]) - unsigned{'0'};
        if (digit > 9) {
            break;
        }
        plain = plain * 10 + static_cast<long>(digit);
    }
    // Empty text also ends here and gives 0. Anything else, including more than 18 digits, is
    // parsed again from its first character.
    if (digits == text.size()) {
        return plain;
    }
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // value * 10 + digit > LONG_MAX, without a division for every digit
        if (value > LONG_MAX / 10 || (value == LONG_MAX / 10 && digit > LONG_MAX % 10)) {
            // The magnitude is gathered as a positive number, so a negative one beyond LONG_MAX
            // ends at LONG_MIN.
            return negative ? LONG_MIN : LONG_MAX;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

void OemTextToAnsi(char* text) {
    platform::OemToAnsi(text, text, std::strlen(text));
}

RecordOutput::RecordOutput(platform::File& file) : file_(file) {}

void RecordOutput::Put(const void* data, std::size_t count) {
    pending_.append(static_cast<const char*>(data), count);
    FlushWhenFull();
}

// The check follows an append, so a piece may be longer than kOutputPiece, and a single item is
// never split between two writes.
void RecordOutput::FlushWhenFull() {
    if (pending_.size() >= kOutputPiece) {
        WritePending();
    }
}

void RecordOutput::PutByte(unsigned char byte) {
    Put(&byte, 1);
}

void RecordOutput::PutNumber(unsigned value, std::size_t width) {
    const std::size_t at = pending_.size();
    pending_.append(width, '0');
    // Digits are filled in from the right over the zeros: 7 in width 3 gives "007", and 1234 gives
    // "234".
    for (std::size_t i = width; i > 0 && value != 0; --i) {
        pending_[at + i - 1] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    FlushWhenFull();
}

void RecordOutput::PutText(std::string_view text, std::size_t width, bool toOem) {
    const std::size_t at = pending_.size();
    const std::size_t taken = std::min(text.size(), width);
    pending_.append(text.data(), taken);
    // The conversion runs in place on the text just appended, before the padding, and before a
    // flush could empty pending_ and make the offset invalid.
    if (toOem) {
        platform::AnsiToOem(pending_.data() + at, pending_.data() + at, taken);
    }
    pending_.append(width - taken, ' ');
    FlushWhenFull();
}

void RecordOutput::PutDescriptor(const DbfFieldDef& field, LengthRule rule) {
    const DescriptorBytes bytes = EncodeDescriptor(field, rule);
    Put(bytes.data(), bytes.size());
}

void RecordOutput::WritePending() {
    if (pending_.empty()) {
        return;
    }
    // After one failure nothing more goes to the file, but pending_ is still emptied so that it
    // does not grow. written_ counts those bytes too and leaves out what is still gathered, so it
    // says nothing about success.
    if (!failed_ && file_.Write(pending_.data(), pending_.size()) != static_cast<long>(pending_.size())) {
        failed_ = true;
    }
    written_ += static_cast<long long>(pending_.size());
    pending_.clear();
}

bool RecordOutput::Finish() {
    WritePending();
    return !failed_;
}

} // namespace recordfile
