/*
 * Checks how a holiday table becomes a file image and comes back, and which path the file is read
 * from and saved to. The image is a 16-byte header followed by 100 records of 52 bytes, 5216 bytes
 * in all. The first tests work on images in memory, including cut and overlong ones; the
 * HolidayFileOnDisk tests go through real files in a temporary directory. Tests that load or
 * compute holidays change the global FeiertagTabelle and hold a HolidayTableGuard while they do.
 */
#include "calendar/FeiertagDatei.h"
#include "calendar/DateArithmetic.h"
#include "calendar/Feiertage.h"
#include "calendar/Optionen.h"

#include "HolidayTableBuilder.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Passes the length explicitly, since the image contains zero bytes that would end a C string.
std::string ImageText(const FeiertagDateiBild& image) {
    return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// The second slot has values that expose encoding mistakes: a negative year for the sign, 0x1234
// for the byte order, and a long name that differs from the short one.
FeiertagTabelleTyp SampleTable() {
    FeiertagTabelleTyp table{};
    table[0] = MakeHoliday("Neujahr", HR_FIXED, FixedRuleData(1, 1));
    table[1] = MakeHoliday("Muttertag", HR_NTH_WEEKDAY, NthWeekdayRuleData(2, 7, 5), HF_SHOW);
    table[1].dayOfYear = 133;
    table[1].showFrom = 1923;
    table[1].publicFrom = -2;
    table[1].publicTo = 0x1234;
    std::strcpy(table[1].longName, "Muttertag im Mai");
    table[2] = MakeHoliday("Karfreitag", HR_EASTER, OffsetRuleData(-2));
    return table;
}

void ExpectSameSlot(const FeiertagSatz& a, const FeiertagSatz& b) {
    EXPECT_STREQ(a.shortName, b.shortName);
    EXPECT_STREQ(a.longName, b.longName);
    EXPECT_EQ(a.rule, b.rule);
    EXPECT_EQ(a.ruleData, b.ruleData);
    EXPECT_EQ(a.dayOfYear, b.dayOfYear);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.showFrom, b.showFrom);
    EXPECT_EQ(a.showTo, b.showTo);
    EXPECT_EQ(a.publicFrom, b.publicFrom);
    EXPECT_EQ(a.publicTo, b.publicTo);
}

TEST(HolidayFile, LayoutOfHeaderAndRecords) {
    const FeiertagDateiBild image = EncodeHolidayFile(SampleTable());
    ASSERT_EQ(image.size(), 5216u);
    EXPECT_EQ(ImageText(image).substr(0, 16), std::string("kvftd\0\x12\x02\0\0\0\0\0\0\0\0", 16));
    // Skips the header and the first record. Within a record the short name takes bytes 0 to 12,
    // the long name 13 to 36 and the numbers 37 to 51.
    const unsigned char* second = image.data() + 16 + 52;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second), 10), std::string("Muttertag\0", 10));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second + 13), 17),
              std::string("Muttertag im Mai\0", 17));
    const std::vector<unsigned char> tail(second + 37, second + 52);
    // rule 4, data 2 | 7 << 3 | 5 << 6, day 133, flags 1, 1923, 9999, -2, 0x1234: all little-endian
    const std::vector<unsigned char> expected{0x04, 0x00, 0x7A, 0x01, 0x85, 0x00, 0x01, 0x83,
                                              0x07, 0x0F, 0x27, 0xFE, 0xFF, 0x34, 0x12};
    EXPECT_EQ(tail, expected);
    // Unused slots must be written as zeros, without leftovers from memory.
    EXPECT_TRUE(
        std::all_of(image.begin() + 16 + 3 * 52, image.end(), [](unsigned char b) { return b == 0; }));
}

TEST(HolidayFile, RoundTripKeepsEveryField) {
    const FeiertagTabelleTyp table = SampleTable();
    FeiertagTabelleTyp read{};
    const FeiertagDateiBild image = EncodeHolidayFile(table);
    DecodeHolidayFile(image, read);
    // Covers the three used slots and the first empty one.
    for (int i = 0; i < 4; ++i) {
        ExpectSameSlot(read[i], table[i]);
    }
}

// A file of 100 used slots whose names fill their fields without a terminating zero.
std::vector<unsigned char> OverfullImage(std::size_t size) {
    FeiertagTabelleTyp table{};
    for (FeiertagSatz& slot : table) {
        // Month 13, day 40 matches no date, so these slots count as used but must never name a
        // day.
        slot = MakeHoliday("", HR_FIXED, FixedRuleData(13, 40));
        std::memset(slot.shortName, 'K', sizeof slot.shortName);
        std::memset(slot.longName, 'L', sizeof slot.longName);
    }
    const FeiertagDateiBild image = EncodeHolidayFile(table);
    std::vector<unsigned char> bytes(image.begin(), image.end());
    // Cuts the image to the wanted size or extends it with filler bytes that are not zero, so
    // reading past the table would show.
    bytes.resize(size, 0xEE);
    return bytes;
}

TEST(HolidayFile, BadFilesGiveABoundedTable) {
    struct Case {
        std::size_t size;
        std::size_t usedSlots;
    };
    // Header only, a cut record, one byte short, exact, and longer than a table.
    for (const Case c :
         {Case{0, 0}, {10, 0}, {16, 0}, {16 + 52 + 20, 2}, {5215, 99}, {5216, 99}, {10000, 99}}) {
        // Size 88 holds one whole record and 20 bytes of the next. The cut record still counts as
        // used, because its short name lies within those bytes. From 5215 bytes on, the image has
        // data for 100 slots but 99 are kept: the last slot stays free and ends the table.
        const std::vector<unsigned char> bytes = OverfullImage(c.size);
        HolidayTableGuard guard;
        DecodeHolidayFile(bytes, FeiertagTabelle);
        const auto used = std::find_if(FeiertagTabelle.begin(), FeiertagTabelle.end(),
                                       [](const FeiertagSatz& slot) { return !IsUsedSlot(slot); });
        EXPECT_EQ(static_cast<std::size_t>(used - FeiertagTabelle.begin()), c.usedSlots) << c.size;
        for (const FeiertagSatz& slot : FeiertagTabelle) {
            // The names in the image have no terminating zero, so these checks hold only if the
            // decoder puts one inside each field.
            ASSERT_LT(std::strlen(slot.shortName), sizeof slot.shortName);
            ASSERT_LT(std::strlen(slot.longName), sizeof slot.longName);
        }
        bool isPublic = true;
        ComputeHolidays(2024, true);
        EXPECT_STREQ(HolidayName(2024, 1, 9, isPublic), "") << c.size;
    }
}

class HolidayFileOnDisk : public testing::Test {
protected:
    testsupport::TempDir dir_;
};

TEST_F(HolidayFileOnDisk, WrittenFileReadsBack) {
    const std::string path = dir_.File("KALVENTO.FTD");
    ASSERT_TRUE(WriteHolidayFile(path, SampleTable()));
    EXPECT_EQ(testsupport::ReadWholeFile(path).size(), 5216u);
    FeiertagTabelleTyp read{};
    ASSERT_TRUE(ReadHolidayFile(path, read));
    ExpectSameSlot(read[1], SampleTable()[1]);
}

TEST_F(HolidayFileOnDisk, MissingFileGivesAnEmptyTable) {
    // Starts with a filled table to show that a failed read empties it rather than leaving the old
    // entries.
    FeiertagTabelleTyp table = SampleTable();
    EXPECT_FALSE(ReadHolidayFile(dir_.File("none.ftd"), table));
    EXPECT_FALSE(IsUsedSlot(table[0]));
}

TEST_F(HolidayFileOnDisk, FailedWriteKeepsTheOldFile) {
    const std::string path = dir_.File("KALVENTO.FTD");
    FeiertagTabelleTyp old{};
    old[0] = MakeHoliday("Alt", HR_FIXED, FixedRuleData(1, 1));
    ASSERT_TRUE(WriteHolidayFile(path, old));
    const std::string before = testsupport::ReadWholeFile(path);
    // 1000 bytes is less than the 5216 of a full file, so the write breaks off partway.
    platform::SetWriteFailureAfterBytesForTests(1000);
    const bool written = WriteHolidayFile(path, SampleTable());
    // Reset before any check, so the failure doesn't reach later writes in the same process.
    platform::SetWriteFailureAfterBytesForTests(-1);
    EXPECT_FALSE(written);
    EXPECT_EQ(testsupport::ReadWholeFile(path), before);
}

TEST_F(HolidayFileOnDisk, UnwritableProgramDirectoryUsesTheUserCopy) {
    testsupport::WindowsDirectoryGuard windows;
    // The directory is not created, so nothing can be written there.
    testsupport::ProgramDirectoryGuard program(dir_.File("not-there"));
    const std::string installed = dir_.File("not-there") + "/KALVENTO.FTD";
    // Until a user copy exists, reading still points to the program directory, even though saving
    // already goes elsewhere. The save below is what switches the read path.
    EXPECT_EQ(HolidayFilePath(), installed);
    EXPECT_EQ(HolidayFileSavePath(), windows.File("KALVENTO.FTD"));
    ASSERT_TRUE(WriteHolidayFile(HolidayFileSavePath(), SampleTable()));
    EXPECT_EQ(HolidayFilePath(), windows.File("KALVENTO.FTD"));
}

TEST_F(HolidayFileOnDisk, WritableProgramDirectoryHoldsTheFile) {
    testsupport::WindowsDirectoryGuard windows;
    testsupport::ProgramDirectoryGuard program(dir_.Path());
    // Puts a user copy in place to show that a writable program directory takes precedence, even
    // while it holds no holiday file.
    testsupport::WriteWholeFile(windows.File("KALVENTO.FTD"), "");
    EXPECT_EQ(HolidayFilePath(), dir_.File("KALVENTO.FTD"));
    EXPECT_EQ(HolidayFileSavePath(), dir_.File("KALVENTO.FTD"));
}

TEST_F(HolidayFileOnDisk, LoadingReplacesTheTableAndItsComputedYear) {
    testsupport::WindowsDirectoryGuard windows;
    testsupport::ProgramDirectoryGuard program(dir_.Path());
    HolidayTableGuard guard;
    FeiertagTabelle[0] = MakeHoliday("Vorher", HR_FIXED, FixedRuleData(1, 9));
    // Computes 2024 before loading, so the lookup at the end asks for a year that was already
    // computed for the old table. It finds the new entry only if loading also discards that
    // result.
    ComputeHolidays(2024, true);
    EXPECT_FALSE(LoadHolidayTable());
    EXPECT_FALSE(IsUsedSlot(FeiertagTabelle[0]));

    FeiertagTabelleTyp table{};
    table[0] = MakeHoliday("Nachher", HR_FIXED, FixedRuleData(1, 9));
    ASSERT_TRUE(WriteHolidayFile(dir_.File("KALVENTO.FTD"), table));
    ASSERT_TRUE(LoadHolidayTable());
    bool isPublic = false;
    EXPECT_STREQ(HolidayName(2024, 1, 9, isPublic), "Nachher");
}

} // namespace
