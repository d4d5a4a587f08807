/*
 * Checks the holiday table the build produces by asking the calendar for real dates and comparing
 * name and public flag. The fixture swaps in an empty table, fills it from the file and restores
 * the old table when the test ends. One test walks a whole year, so an extra holiday fails as well
 * as a missing one; the other two look up chosen dates only. Lookups go through HolidayName, which
 * works on the global table, view mode and user settings that SetUp puts in place.
 */
#include "calendar/Benutzer.h"
#include "calendar/DateArithmetic.h"
#include "calendar/FeiertagDatei.h"
#include "calendar/Feiertage.h"
#include "calendar/Optionen.h"

#include "HolidayTableBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Named {
    int month, day;
    std::string name;
    bool isPublic;

    bool operator==(const Named&) const = default;
};

// Found by Google Test through argument-dependent lookup, so a failed comparison prints "3.10. Tag
// der Dt. Einheit (public)" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Named& n) {
    return out << n.day << '.' << n.month << ". " << n.name << (n.isPublic ? " (public)" : "");
}

// The distribution's holiday file, made by the build, loaded with long names and without the Buß- und Bettag.
class DistributedHolidays : public testing::Test {
protected:
    // Runs after table_ was constructed, so the file is read into the emptied table and the
    // previous one is already saved. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        const char* binaryDir = std::getenv("KALV_BINARY_DIR");
        const std::string path = std::string(binaryDir != nullptr ? binaryDir : ".") + "/bin/KALVENTO.FTD";
        ASSERT_TRUE(ReadHolidayFile(path, FeiertagTabelle)) << "the build makes " << path;
        ViewMode = VIEW_DAY;
        CurrentUser.showBusstag = 0;
    }
    // Takes the month lengths from DaysInMonth, so 29 February is asked for in 2024. The result is
    // in calendar order, which the expected list must follow because vectors compare element by
    // element.
    static std::vector<Named> NamedDays(int year) {
        std::vector<Named> found;
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= DaysInMonth(year, month); ++day) {
                bool isPublic = false;
                const std::string name = HolidayName(year, month, day, isPublic);
                if (!name.empty()) {
                    found.push_back({month, day, name, isPublic});
                }
            }
        }
        return found;
    }

    // Unlike NamedDays, this also returns days without a holiday: their name is empty, which lets
    // a test state that a date is not one.
    static Named On(int year, int month, int day) {
        bool isPublic = false;
        const std::string name = HolidayName(year, month, day, isPublic);
        return {month, day, name, isPublic};
    }

private:
    HolidayTableGuard table_;
};

// Written from a calendar of 2024.
TEST_F(DistributedHolidays, Year2024) {
    // The umlauts are single bytes, such as \xf6, to match the table's text. The movable days hang
    // on Easter, 31 March: 39 days later is 9 May, 50 days later 20 May and 60 days later 30 May.
    const std::vector<Named> expected{
        {1, 1, "Neujahr", true},
        {1, 6, "Heilige Drei K\xf6nige", false},
        {2, 12, "Rosenmontag", false},
        {2, 14, "Aschermittwoch", false},
        {3, 28, "Gr\xfcndonnerstag", false},
        {3, 29, "Karfreitag", true},
        {3, 31, "Ostersonntag", true},
        {4, 1, "Ostermontag", true},
        {5, 1, "Tag der Arbeit", true},
        {5, 9, "Christi Himmelfahrt", true},
        {5, 12, "Muttertag", false},
        {5, 19, "Pfingstsonntag", true},
        {5, 20, "Pfingstmontag", true},
        {5, 30, "Fronleichnam", false},
        {8, 15, "Mari\xe4 Himmelfahrt", false},
        {10, 3, "Tag der Dt. Einheit", true},
        {10, 6, "Erntedankfest", false},
        {10, 31, "Reformationstag", false},
        {11, 1, "Allerheiligen", false},
        {11, 17, "Volkstrauertag", false},
        {11, 24, "Totensonntag", false},
        {12, 1, "1. Advent", false},
        {12, 8, "2. Advent", false},
        {12, 15, "3. Advent", false},
        {12, 22, "4. Advent", false},
        {12, 24, "Heiligabend", false},
        {12, 25, "1. Weihnachtstag", true},
        {12, 26, "2. Weihnachtstag", true},
        {12, 31, "Silvester", false},
    };
    EXPECT_EQ(NamedDays(2024), expected);
}

// Easter on 20 April 2025, Christmas on a Thursday.
TEST_F(DistributedHolidays, MovableDaysOf2025) {
    // With Christmas on a Thursday the Sunday before it is 21 December, the 4th Advent, and three
    // weeks earlier is 30 November, the 1st. Days left out of this list are not checked.
    const std::vector<Named> expected{
        {4, 18, "Karfreitag", true},     {4, 21, "Ostermontag", true},
        {5, 11, "Muttertag", false},     {5, 29, "Christi Himmelfahrt", true},
        {6, 9, "Pfingstmontag", true},   {6, 19, "Fronleichnam", false},
        {10, 5, "Erntedankfest", false}, {11, 16, "Volkstrauertag", false},
        {11, 30, "1. Advent", false},    {12, 21, "4. Advent", false},
    };
    for (const Named& day : expected) {
        EXPECT_EQ(On(2025, day.month, day.day), day);
    }
}

TEST_F(DistributedHolidays, HolidaysThatBeganOrEnded) {
    // Pairs of years on both sides of a change. 1990 has the day in June and in October, and 2017
    // alone makes 31 October public.
    const std::vector<std::pair<int, Named>> expected{
        {1989, {6, 17, "Tag der Dt. Einheit", true}},
        {1989, {10, 3, "", false}},
        {1990, {6, 17, "Tag der Dt. Einheit", true}},
        {1990, {10, 3, "Tag der Dt. Einheit", true}},
        {1991, {6, 17, "", false}},
        {2017, {10, 31, "Reformationstag", true}},
        {2018, {10, 31, "Reformationstag", false}},
        {1920, {5, 1, "Tag der Arbeit", false}},
        {1933, {5, 1, "Tag der Arbeit", true}},
        // Volkstrauertag in its present form began in 1952; 19 November 1950 was the Sunday it would fall on.
        {1950, {11, 19, "", false}},
        {1952, {11, 16, "Volkstrauertag", false}},
    };
    for (const auto& [year, day] : expected) {
        EXPECT_EQ(On(year, day.month, day.day), day) << year;
    }
}

} // namespace
