/*
 * Tests the low-level pieces for reading record files: field descriptors, number fields, bounded
 * input, the field table and name lookup, and also the text formatter. RecordInput is tried over
 * bytes in memory and over a file seen through a small window, with the memory version as the
 * yardstick for the other. Much of the weight lies on edges: lengths that do not fit, numbers that
 * overflow, data that ends early.
 */
#include "calendar/RecordFileFormat.h"
#include "calendar/TextFormat.h"
#include "platform/File.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <span>
#include <string>

namespace {

using recordfile::DbfFieldDef;
using recordfile::LengthRule;

// Lays out a raw descriptor: the name from byte 0, the type in byte 11 and the two length bytes in
// 16 and 17. At most ten characters are copied and the rest starts as zero, so byte 10 ends the
// name.
recordfile::DescriptorBytes Descriptor(const char* name, char type, unsigned char low, unsigned char high) {
    recordfile::DescriptorBytes bytes{};
    std::string(name).copy(reinterpret_cast<char*>(bytes.data()), 10);
    bytes[11] = static_cast<unsigned char>(type);
    bytes[16] = low;
    bytes[17] = high;
    return bytes;
}

TEST(RecordFileFormatTest, DescriptorLengthsFollowTheRuleOfTheFile) {
    // A dBase number of width 8 with 2 decimals, and a text of 344 characters in the Clipper way.
    EXPECT_EQ(
        recordfile::DecodeDescriptor(Descriptor("BETRAG", 'N', 8, 2), LengthRule::LengthAndDecimals).length,
        8);
    // Read as one 16-bit number, low byte first, the same bytes give 8 + 2 * 256 = 520.
    EXPECT_EQ(recordfile::DecodeDescriptor(Descriptor("BETRAG", 'N', 8, 2), LengthRule::Int16).length, 520);
    // For a text the second byte is the high part of the length even under this rule: 0x58 is 88,
    // and 88 + 256 = 344.
    EXPECT_EQ(recordfile::DecodeDescriptor(Descriptor("BEMERK", 'C', 0x58, 1), LengthRule::LengthAndDecimals)
                  .length,
              344);
    const DbfFieldDef named =
        recordfile::DecodeDescriptor(Descriptor("ABCDEFGHIJK", 'C', 3, 0), LengthRule::Int16);
    EXPECT_STREQ(named.name, "ABCDEFGHIJ") << "names keep ten characters";

    // Encoding is not symmetrical with decoding: 344 is capped at 255 under LengthAndDecimals, and
    // only Int16 keeps it, as 88 and 1.
    const DbfFieldDef notes{"BEMERK", 'C', 344};
    const recordfile::DescriptorBytes dbase =
        recordfile::EncodeDescriptor(notes, LengthRule::LengthAndDecimals);
    EXPECT_EQ(dbase[16], 255);
    EXPECT_EQ(dbase[17], 0);
    const recordfile::DescriptorBytes own = recordfile::EncodeDescriptor(notes, LengthRule::Int16);
    EXPECT_EQ(own[16] | own[17] << 8, 344);
}

TEST(RecordFileFormatTest, NumberFieldsAreReadLikeAtolWithoutOverflow) {
    struct Case {
        const char* text;
        long value;
    };
    // Parsing stops at the first character that is not part of the number and keeps what it has.
    // The 18-digit value still fits a 64-bit long; 19 nines exceed 9223372036854775807 and are
    // held at the limit, as are 20 digits of either sign.
    const Case cases[] = {{"00042", 42},
                          {"  -7x", -7},
                          {"+12", 12},
                          {"", 0},
                          {"abc", 0},
                          {"1 2", 1},
                          {"15.75", 15},
                          {"999999999999999999", 999999999999999999},
                          {"9999999999999999999", LONG_MAX},
                          {"99999999999999999999", LONG_MAX},
                          {"-99999999999999999999", LONG_MIN}};
    for (const Case& c : cases) {
        EXPECT_EQ(recordfile::ParseNumberField(c.text), c.value) << c.text;
    }
}

TEST(RecordFileFormatTest, ReadingNeverPassesTheEndOfTheData) {
    const std::string data = "abcdefgh";
    recordfile::RecordInput input(
        std::span(reinterpret_cast<const unsigned char*>(data.data()), data.size()));
    char scratch[3];
    std::string_view field;
    // The view gets 3 characters, but the input moves on by the full field width of 5.
    EXPECT_TRUE(recordfile::ReadFieldView(input, scratch, 3, 5, field));
    EXPECT_EQ(field, "abc");
    EXPECT_EQ(input.Position(), 5) << "the rest of the field is passed over";
    // Five bytes are used and three remain, so a field of 4 fails; the failed read leaves the
    // input at the end.
    EXPECT_FALSE(recordfile::ReadFieldView(input, scratch, 3, 4, field)) << "the field is one byte short";
    EXPECT_EQ(input.Remaining(), 0);
    EXPECT_FALSE(input.Skip(1));
    EXPECT_FALSE(input.SeekTo(9));
    // The end itself is a valid position, one past it is not.
    EXPECT_TRUE(input.SeekTo(8));
}

// The span only refers to the string, which must outlive it and any input built on it.
std::span<const unsigned char> Bytes(const std::string& data) {
    return std::span(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

platform::File OpenToRead(const std::string& path) {
    return platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
}

// Views, reads and look-aheads longer than the window, seeks back into what it held and past it, and the end.
TEST(RecordFileFormatTest, AFileReadThroughAWindowGivesWhatTheBytesInMemoryGive) {
    // The characters run from '!' to 'z' and repeat every 90 bytes, so bytes taken from a slightly
    // wrong place differ from the expected ones.
    std::string data;
    for (int i = 0; i < 300; ++i)
        data += static_cast<char>('!' + i % 90);
    testsupport::TempDir dir;
    const std::string path = dir.File("data");
    testsupport::WriteWholeFile(path, data);
    enum Op { View, Read, Skip, SeekTo, Ahead };
    // Counts are lengths except for SeekTo, where they are positions. The walk reaches 60, goes
    // back to 3, and later jumps to 250, where a view of 50 ends exactly at byte 300. The last
    // three steps then ask for more than is left.
    const std::pair<Op, std::size_t> walk[] = {
        {View, 5},    {Read, 30}, {Ahead, 12},   {Skip, 9},  {View, 16},  {SeekTo, 3}, {View, 40},
        {Ahead, 100}, {Read, 1},  {SeekTo, 250}, {View, 50}, {Ahead, 20}, {View, 51},  {Read, 1}};
    // From a window of one byte, smaller than nearly every request, to one that holds the whole
    // file.
    for (const std::size_t window : {1, 7, 16, 64, 1000}) {
        platform::File file = OpenToRead(path);
        recordfile::RecordInput windowed(file, window);
        recordfile::RecordInput memory(Bytes(data));
        for (const auto& [op, count] : walk) {
            const std::string what = std::to_string(window) + " at " + std::to_string(memory.Position());
            std::string a(count, '\0');
            std::string b(count, '\0');
            std::string_view viewA;
            std::string_view viewB;
            switch (op) {
            case View:
                EXPECT_EQ(windowed.View(count, a.data(), viewA), memory.View(count, b.data(), viewB)) << what;
                EXPECT_EQ(viewA, viewB) << what;
                break;
            case Read:
                EXPECT_EQ(windowed.Read(a.data(), count), memory.Read(b.data(), count)) << what;
                EXPECT_EQ(a, b) << what;
                break;
            case Skip:
                EXPECT_EQ(windowed.Skip(count), memory.Skip(count)) << what;
                break;
            case SeekTo:
                EXPECT_EQ(windowed.SeekTo(static_cast<long>(count)), memory.SeekTo(static_cast<long>(count)));
                break;
            // Looking ahead does not move the position. The window may give nothing when asked for
            // more than it can hold, and may give more than asked, so the result is checked as a
            // prefix of the bytes left in memory.
            case Ahead: {
                const auto ahead = windowed.Ahead(count);
                const auto all = memory.Ahead(count);
                if (ahead.empty()) {
                    EXPECT_TRUE(all.empty() || count > window) << what;
                    // Leaves only the switch, so the positions are still compared below.
                    break;
                }
                EXPECT_GE(ahead.size(), std::min(count, all.size())) << what;
                EXPECT_TRUE(std::equal(ahead.begin(), ahead.end(), all.begin(),
                                       all.end() - (all.size() - ahead.size())))
                    << what;
            }
            }
            // Also checked after failed steps, so both inputs must stop at the same place when
            // data runs out.
            EXPECT_EQ(windowed.Position(), memory.Position()) << what;
        }
    }
}

TEST(RecordFileFormatTest, AFileThatShrinksWhileReadThroughAWindowEndsWhereItsBytesEnd) {
    // Beyond what the file layer buffers by itself.
    const std::string data(300'000, 'x');
    testsupport::TempDir dir;
    const std::string path = dir.File("data");
    testsupport::WriteWholeFile(path, data);
    platform::File file = OpenToRead(path);
    recordfile::RecordInput input(file, 16);
    char bytes[8];
    // Reads once before the file is cut, so the input has already started on the longer file.
    ASSERT_TRUE(input.Read(bytes, 8));
    platform::File::Open(path, platform::FileAccess::ReadWrite, platform::FileShare::DenyNone)
        .Truncate(100'000);
    // Starts at 8 to count the bytes read before the cut.
    long read = 8;
    while (input.Read(bytes, sizeof bytes))
        read += static_cast<long>(sizeof bytes);
    EXPECT_LE(read, 100'000);
    // The remaining length must follow the failed read, not the 300,000 bytes the file had when it
    // was opened.
    EXPECT_EQ(input.Remaining(), 0);
    EXPECT_TRUE(input.Ahead(8).empty());
}

TEST(RecordFileFormatTest, FieldTableStopsAtTheTerminatorAndLeavesTheInputAtTheRecords) {
    std::string header;
    for (const char* name : {"EINS", "ZWEI"}) {
        const recordfile::DescriptorBytes d = Descriptor(name, 'C', 5, 0);
        header.append(reinterpret_cast<const char*>(d.data()), d.size());
    }
    // Ends the table: without it the zero bytes that follow would be taken for further
    // descriptors.
    header += '\x0D';
    header += std::string(40, '\0'); // padding before the records, as some programs leave it
    header += "records";
    recordfile::RecordInput input(
        std::span(reinterpret_cast<const unsigned char*>(header.data()), header.size()));
    recordfile::FieldTable table;
    // The header is two descriptors of 32 bytes, one terminator and 40 bytes of padding, 105 in
    // all. The limit of 1 sets tooMany but does not cut the list, so both fields are there.
    ASSERT_TRUE(recordfile::ReadFieldTable(input, 64 + 41, 1, LengthRule::Int16, table));
    ASSERT_EQ(table.fields.size(), 2u);
    EXPECT_TRUE(table.tooMany);
    EXPECT_EQ(input.Position(), 105);
    recordfile::RecordInput again(
        std::span(reinterpret_cast<const unsigned char*>(header.data()), header.size()));
    // The data is 112 bytes long, so a header said to take 1000 is refused.
    EXPECT_FALSE(recordfile::ReadFieldTable(again, 1000, 28, LengthRule::Int16, table))
        << "header beyond the data";
}

TEST(RecordFileFormatTest, FieldLookupFindsEveryNameFromWhereItLeftOff) {
    const DbfFieldDef table[] = {{"A", 'C', 1}, {"B", 'C', 1}, {"C", 'C', 1}};
    // Remembers where the last match was. After "C" at index 2 the search for "B" has to start
    // over at the front.
    recordfile::FieldLookup lookup;
    EXPECT_EQ(lookup.Find(table, "A"), 0);
    EXPECT_EQ(lookup.Find(table, "C"), 2);
    EXPECT_EQ(lookup.Find(table, "B"), 1) << "wraps around";
    EXPECT_EQ(lookup.Find(table, "a"), -1) << "exact comparison";
}

TEST(TextFormatTest, FillsOnlyTheDirectivesItKnows) {
    EXPECT_EQ(FormatText("%2d.%02d.%4d  %2d:%02d", {5L, 3L, 2026L, 8L, 5L}), " 5.03.2026   8:05");
    EXPECT_EQ(FormatText("'%s' 100%%", {std::string_view("Datei")}), "'Datei' 100%");
    // Unknown directives and a lone percent sign at the end are copied as they stand, and the
    // argument is ignored.
    EXPECT_EQ(FormatText("%n%p%x%", {5L}), "%n%p%x%") << "nothing else is read";
    // The number 3 does not suit %s but is used up by it, so the last %d finds no argument and
    // both leave nothing.
    EXPECT_EQ(FormatText("%d %s %d", {5L, 3L}), "5  ") << "an argument of another kind or none fills nothing";
    // The sign counts towards the width of 3, which gives -07; a left-aligning directive is not
    // known and stays as text.
    EXPECT_EQ(FormatText("%03d|%-2d", {-7L, 1L}), "-07|%-2d");
    EXPECT_EQ(FormatText("%999999999999d", {1L}).size(), 64u) << "widths are bounded";
}

} // namespace
