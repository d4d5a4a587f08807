/*
 * Checks the date functions in three ways: against std::chrono as an independent calendar for the
 * days from 1800 to 3999, against hand-worked values at leap years, year ends and out-of-range
 * input, and, for ParseDate, against tables of text and expected date. The parse tables run
 * through ExpectParses, which first puts the separator and the field order into the global
 * CurrentUser. MakeDatum and MakeDatumZeit do no range checking, so impossible days and months
 * reach the functions under test.
 */
#include "calendar/DateArithmetic.h"

#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"
#include "tests/calendar/CurrentUserGuard.h"
#include "tests/calendar/LanguageGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

// Datum is initialised in the order year, day, month, while DatumZeit takes the month before the
// day. Swapping the two here would still compile, since both are bytes.
Datum MakeDatum(int year, int month, int day) {
    return Datum{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(day),
                 static_cast<std::uint8_t>(month)};
}

DatumZeit MakeDatumZeit(int year, int month, int day, int hour, int minute) {
    return DatumZeit{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month),
                     static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(hour),
                     static_cast<std::uint8_t>(minute)};
}

std::string Show(const Datum& date) {
    return std::to_string(date.day) + "." + std::to_string(date.month) + "." + std::to_string(date.year);
}

// The week number by its definition, from the civil calendar: weeks run from Monday, counted from the
// Monday on or before 1 January, which starts week 1 when 1 January is a Monday to Thursday, else week 0.
int WeekByDefinition(const year_month_day& date) {
    // For 1999, 1 January is a Friday (5), so counting starts on Monday 28 December 1998. 1
    // January is 4 days on, 4 / 7 = 0, and stays in week 0; 4 January is 7 days on and gives week
    // 1. For 1998 the year starts on a Thursday (4), so its first days get 0 + 1 = week 1.
    const sys_days newYear = sys_days{date.year() / January / 1};
    const unsigned newYearWeekday = weekday{newYear}.iso_encoding();
    const sys_days firstMonday = newYear - days{newYearWeekday - 1};
    const int weeks = static_cast<int>((sys_days{date} - firstMonday).count() / 7);
    return newYearWeekday <= 4 ? weeks + 1 : weeks;
}

// Uses ASSERT rather than EXPECT, so the first wrong day ends the loop instead of flooding the log
// with the hundreds of thousands of days after it.
TEST(DateArithmetic, AgreesWithTheCivilCalendarOnEveryValidDay) {
    const sys_days yearZero = sys_days{year{0} / January / 1};
    const sys_days last = sys_days{year{3999} / December / 31};
    const int timesOfDay[][2] = {{0, 0}, {0, 1}, {12, 30}, {23, 59}};
    for (sys_days day = sys_days{year{1800} / January / 1}; day <= last; day += days{1}) {
        const year_month_day civil{day};
        const int y = static_cast<int>(civil.year());
        const int m = static_cast<int>(static_cast<unsigned>(civil.month()));
        const int d = static_cast<int>(static_cast<unsigned>(civil.day()));
        const Datum date = MakeDatum(y, m, d);
        const weekday wd{day};
        // Minute counts start at midnight on 1 January of year 0, although the loop itself starts
        // in 1800.
        const MinuteCount minutes = (day - yearZero).count() * MINUTES_PER_DAY;
        const int dayOfYear = static_cast<int>((day - sys_days{civil.year() / January / 1}).count()) + 1;
        SCOPED_TRACE(Show(date));

        ASSERT_EQ(DayOfWeek(y, m, d, 1), static_cast<int>(wd.iso_encoding()));
        // c_encoding runs from Sunday = 0 to Saturday = 6, so adding 1 gives the numbering of a
        // week that starts on Sunday.
        ASSERT_EQ(DayOfWeek(y, m, d, 7), static_cast<int>(wd.c_encoding()) + 1);
        ASSERT_EQ(DayOfYear(y, m, d), dayOfYear);
        ASSERT_EQ(DayOfYearToDate(y, dayOfYear), date);
        ASSERT_EQ(WeekNumber(y, m, d), WeekByDefinition(civil));
        ASSERT_EQ(DaysInMonth(y, m),
                  static_cast<int>(static_cast<unsigned>(
                      year_month_day_last{civil.year(), month_day_last{civil.month()}}.day())));
        ASSERT_EQ(DateToMinutes(date), minutes);
        // The last minute of the day must still give the same date: the time part is dropped, not
        // rounded up.
        ASSERT_EQ(MinutesToDate(minutes + MINUTES_PER_DAY - 1), date);
        for (const auto& time : timesOfDay) {
            const DatumZeit dateTime = MakeDatumZeit(y, m, d, time[0], time[1]);
            ASSERT_EQ(DateTimeToMinutes(dateTime), minutes + time[0] * 60 + time[1]);
            ASSERT_EQ(MinutesToDateTime(DateTimeToMinutes(dateTime)), dateTime);
        }
    }
}

TEST(DateArithmetic, ComparesFieldByFieldFromTheYearDown) {
    const DatumZeit base = MakeDatumZeit(1999, 12, 31, 23, 58);
    EXPECT_EQ(CompareDateTime(base, base), 0);
    EXPECT_EQ(CompareDateTime(MakeDatumZeit(1999, 12, 31, 23, 59), base), 1);
    EXPECT_EQ(CompareDateTime(base, MakeDatumZeit(1999, 12, 31, 23, 59)), -1);
    // The year decides although each later field is smaller.
    EXPECT_EQ(CompareDateTime(MakeDatumZeit(2000, 1, 1, 0, 0), base), 1);
    // 31 November does not exist, but the comparison takes the fields as they stand. The smaller
    // month decides, and the later minute no longer counts.
    EXPECT_EQ(CompareDateTime(MakeDatumZeit(1999, 11, 31, 23, 59), base), -1);
}

TEST(DateArithmetic, LeapYearsAndMonthLengths) {
    struct Case {
        int year;
        bool leap;
        int february;
    };
    // 1900 and 2100 divide by 100 but not by 400, so they are common years; 2000 and 0 divide by
    // 400 and are leap years. The minute count relies on the leap year 0.
    for (const Case& c : {Case{1900, false, 28}, Case{2000, true, 29}, Case{1996, true, 29},
                          Case{0, true, 29}, Case{1997, false, 28}, Case{2100, false, 28}}) {
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DaysInMonth(c.year, 2), c.february) << c.year;
    }
}

TEST(DateArithmetic, WeekdaysAndWeekNumbersWithoutWrapIntoNeighbouringYears) {
    // 1 January 2000 is a Saturday: 6 counted from Monday, 7 counted from Sunday.
    EXPECT_EQ(DayOfWeek(2000, 1, 1, 1), 6);
    EXPECT_EQ(DayOfWeek(2000, 1, 1, 7), 7);
    EXPECT_EQ(DayOfWeek(2000, 1, 2, 7), 1);
    EXPECT_EQ(DayOfWeek(2000, 1, 1, 3), 6) << "any first day but 7 counts from Monday";
    // Days before the first counted week get 0, not the last week number of 1998.
    EXPECT_EQ(WeekNumber(1999, 1, 1), 0);
    EXPECT_EQ(WeekNumber(1999, 1, 4), 1);
    EXPECT_EQ(WeekNumber(1998, 1, 1), 1);
    // 1997 starts on a Wednesday, so week 1 begins on 30 December 1996. 31 December 1997 is 366
    // days later, and 366 / 7 + 1 = 53; it is not moved to week 1 of 1998.
    EXPECT_EQ(WeekNumber(1997, 12, 31), 53);
}

TEST(DateArithmetic, MinuteCountAnchorsAndDaysOutsideTheMonth) {
    EXPECT_EQ(DateToMinutes(MakeDatum(0, 1, 1)), 0);
    EXPECT_EQ(DateToMinutes(MakeDatum(0, 1, 2)), 1440);
    // Year 0 has 366 days, and 366 * 1440 = 527040.
    EXPECT_EQ(DateToMinutes(MakeDatum(1, 1, 1)), 527040);
    // Ten cycles of 400 years with 146097 days each: 1460970 * 1440.
    EXPECT_EQ(DateToMinutes(MakeDatum(4000, 1, 1)), 2103796800);
    // Day 0 is the last day of the previous month, and the day byte counts as signed.
    EXPECT_EQ(DateToMinutes(MakeDatum(1995, 3, 0)), DateToMinutes(MakeDatum(1995, 2, 28)));
    // Byte 255 is read as -1, one day before day 0, and so gives 27 February.
    EXPECT_EQ(DateToMinutes(MakeDatum(1995, 3, 255)), DateToMinutes(MakeDatum(1995, 2, 27)));
    EXPECT_EQ(DateTimeToMinutes(MakeDatumZeit(1996, 3, 0, 10, 5)),
              DateTimeToMinutes(MakeDatumZeit(1996, 2, 29, 10, 5)));
}

TEST(DateArithmetic, MinuteCountsBeyondThirtyTwoBitsRoundTrip) {
    for (const DatumZeit& dateTime : {MakeDatumZeit(4083, 1, 31, 12, 0), MakeDatumZeit(9999, 12, 31, 23, 59),
                                      MakeDatumZeit(0, 1, 1, 0, 0)}) {
        EXPECT_EQ(MinutesToDateTime(DateTimeToMinutes(dateTime)), dateTime) << dateTime.year;
    }
    // 31 January 4083 is day 1491316 from the start, which makes 2147495040 minutes, just above
    // the 32-bit limit of 2147483647. A narrower type would pass the tests up to year 4000 and
    // fail here.
    EXPECT_GT(DateToMinutes(MakeDatum(4083, 1, 31)), std::numeric_limits<std::int32_t>::max());
}

// Months below 1 count as January and months above 12 as December. Both have 31 days, so
// DaysInMonth can't show which end was taken; the DayOfYear and DayOfWeek checks do.
TEST(DateArithmetic, MonthsOutsideTheYearAreClampedNotReadOutOfRange) {
    EXPECT_EQ(DaysInMonth(1996, 0), 31);
    EXPECT_EQ(DaysInMonth(1996, 13), 31);
    EXPECT_EQ(DaysInMonth(1996, -200), 31);
    EXPECT_EQ(DayOfYear(1996, 13, 1), DayOfYear(1996, 12, 1));
    // The month byte is read as unsigned, unlike the day byte: as a signed value, 200 would be -56
    // and end up in January.
    EXPECT_EQ(DateToMinutes(MakeDatum(1996, 200, 1)), DateToMinutes(MakeDatum(1996, 12, 1)));
    EXPECT_EQ(DayOfWeek(1996, 0, 1, 1), DayOfWeek(1996, 1, 1, 1));
}

TEST(DateArithmetic, DayOfYearToDateStepsIntoNeighbouringYears) {
    struct Case {
        int year;
        int dayNumber;
        Datum expected;
    };
    // Day 0 is 31 December of the year before, and day 366 of the common year 1995 is 1 January
    // 1996. Day 730 of 1995 leaves 730 - 365 = 365, which is 30 December in the leap year 1996.
    // Day -40 of 1996 is day 365 - 40 = 325 of 1995, 21 November.
    for (const Case& c : {
             Case{1996, 0, MakeDatum(1995, 12, 31)},
             Case{1996, -1, MakeDatum(1995, 12, 30)},
             Case{1995, 366, MakeDatum(1996, 1, 1)},
             Case{1996, 60, MakeDatum(1996, 2, 29)},
             Case{1995, 730, MakeDatum(1996, 12, 30)},
             Case{1996, -40, MakeDatum(1995, 11, 21)},
         }) {
        EXPECT_EQ(DayOfYearToDate(c.year, c.dayNumber), c.expected) << c.year << " day " << c.dayNumber;
    }
}

TEST(DateArithmetic, MonthNamesComeFromTheLanguageLibrary) {
    LanguageGuard language;
    EXPECT_STREQ(MonthName(1), "Januar");
    // The names hold one byte per character, here \xE4 for the a-umlaut, and are not UTF-8.
    EXPECT_STREQ(MonthName(3), "M\xE4rz");
    EXPECT_STREQ(MonthName(12), "Dezember");
    EXPECT_STREQ(MonthName(13), "Dezember");
}

struct ParseCase {
    const char* text;
    Datum expected; // year -1: an error
};

constexpr Datum kError{-1, 0, 0};

// The separator goes both into CurrentUser and into the call, so the two agree. The last argument
// of ParseDate is false, so errors must come back through the result alone, and the box script is
// left without any expected box.
void ExpectParses(char separator, const char* format, const std::vector<ParseCase>& cases) {
    CurrentUserGuard user(separator, format);
    platform::MessageBoxScript noBoxes;
    for (const ParseCase& c : cases) {
        const Datum result = ParseDate(c.text, separator, false);
        // On an error just the year is compared; day and month of the result may hold anything.
        if (c.expected.year == -1) {
            EXPECT_EQ(result.year, -1) << '"' << c.text << "\" gave " << Show(result);
        } else {
            EXPECT_EQ(result, c.expected) << '"' << c.text << "\" gave " << Show(result);
        }
    }
    EXPECT_TRUE(noBoxes.Failures().empty());
}

// Two-digit years from 80 belong to the 1900s and those below to the 2000s: 80 gives 1980, 79
// gives 2079 and 0 gives 2000. The accepted years run from 1800 to 3999, both included.
TEST(ParseDate, DayFirstWithDots) {
    // The overlong numbers are chosen to look valid once cut: 67336 - 65536 = 1800 in 16 bits, and
    // 4294967297 becomes 1 in 32 bits.
    ExpectParses('.', "dd.MM.yy",
                 {
                     {"1.2.95", MakeDatum(1995, 2, 1)},
                     {"1.1.79", MakeDatum(2079, 1, 1)},
                     {"1.1.80", MakeDatum(1980, 1, 1)},
                     {"1.1.0", MakeDatum(2000, 1, 1)},
                     {"29.2.1996", MakeDatum(1996, 2, 29)},
                     {"31.12.3999", MakeDatum(3999, 12, 31)},
                     {" 01. 02. 1995 ", MakeDatum(1995, 2, 1)},
                     {"1..2.1995", kError},
                     {"29.2.1997", kError},
                     {"1.13.1995", kError},
                     {"1.1.1799", kError},
                     {"1.1.4000", kError},
                     {"1.2", kError},
                     {"1.2.", kError},
                     {"", kError},
                     {"1.2.1995.", kError},
                     {"1/2/1995", kError},
                     {"1.x.1995", kError},
                     // Day 0 would silently become the last day of the previous month.
                     {"0.3.1995", kError},
                     // A blank inside the year leaves junk after it.
                     {"1.2.19 95", kError},
                     // Long digit runs must not wrap into the valid range.
                     {"1.1.67336", kError},
                     {"1.1.99999999999999999999999", kError},
                     {"4294967297.1.1995", kError},
                 });
}

// With this format the first number is the month, so 2/1/1995 is 1 February. A leading or doubled
// slash is accepted here, whereas the doubled dot in the day-first table is an error; a trailing
// separator is an error in both.
TEST(ParseDate, MonthFirstWithSlashes) {
    ExpectParses('/', "MM.dd.yy",
                 {
                     {"2/1/1995", MakeDatum(1995, 2, 1)},
                     {"12/31/99", MakeDatum(1999, 12, 31)},
                     {"/2/1/1995", MakeDatum(1995, 2, 1)},
                     {"2//1/1995", MakeDatum(1995, 2, 1)},
                     {"1.2.1995", kError},
                     {"2/30/1996", kError},
                     {"2/1", kError},
                     {"2/1/", kError},
                     {"2/1/1995/7", kError},
                 });
}

TEST(ParseDate, ReportsAnErrorOnlyWhenAsked) {
    LanguageGuard language;
    CurrentUserGuard user('.', "dd.MM.yy");
    platform::MessageBoxScript script;
    // One box is expected for three calls: the second call has the same bad date but asks for no
    // report, and the third asks for one but has a valid date.
    script.Expect("Fehlerhaftes Datum!\n(G\xFCltiger Bereich vom 01.01.1800 bis 31.12.3999)", "Fehler",
                  platform::IDOK, platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(ParseDate("31.4.1995", '.', true).year, -1);
    EXPECT_EQ(ParseDate("31.4.1995", '.', false).year, -1);
    EXPECT_EQ(ParseDate("30.4.1995", '.', true), MakeDatum(1995, 4, 30));
    // The streamed front() is evaluated just when the check fails, so it isn't called on an empty
    // list.
    EXPECT_TRUE(script.Failures().empty()) << script.Failures().front();
}

} // namespace
