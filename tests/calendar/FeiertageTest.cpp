/*
 * Checks how holiday rules turn into day numbers and how a date is then looked up. Tests put
 * entries into the global FeiertagTabelle; ComputeHolidays writes each entry's day of the year for
 * one year and sorts the table by it, and HolidayName, called through Look, returns the name and
 * the public flag. The lookup also depends on the globals ViewMode and CurrentUser, so tests call
 * UseHolidaySettings before Look. Expected days come from DayOfYear, so an error there would show
 * up here too.
 */
#include "calendar/Feiertage.h"
#include "calendar/Benutzer.h"
#include "calendar/DateArithmetic.h"
#include "calendar/Optionen.h"

#include "HolidayTableBuilder.h"
#include "LanguageGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Sets the view mode (long or short names) and the two Buß- und Bettag switches for one test.
void UseHolidaySettings(std::int16_t viewMode, bool showBusstag, bool busstagPublic) {
    ViewMode = viewMode;
    CurrentUser.showBusstag = showBusstag;
    CurrentUser.busstagPublic = busstagPublic;
}

struct Lookup {
    std::string name;
    bool isPublic;
};

Lookup Look(int year, int month, int day) {
    // Starts as true, so a lookup that should report false has to write it.
    bool isPublic = true;
    const std::string name = HolidayName(year, month, day, isPublic);
    return {name, isPublic};
}

std::string RunCommand(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    // When popen fails the result is empty, and the deleter does not run on a null pointer.
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        // fread adds no terminating zero, so the count has to be passed on.
        output.append(buffer, got);
    }
    return output;
}

TEST(EasterDayOfYear, KnownSundays) {
    struct Case {
        int year, month, day;
    };
    // 1954 and 1981 take the formula's two exceptions.
    for (const Case& c : {Case{1954, 4, 18}, {1981, 4, 19}, {2000, 4, 23}, {2024, 3, 31}, {2025, 4, 20}}) {
        EXPECT_EQ(EasterDayOfYear(c.year), DayOfYear(c.year, c.month, c.day)) << c.year;
    }
}

// Compares with an independent implementation, year by year.
TEST(EasterDayOfYear, AgreesWithPythonDateutilFrom1583To3999) {
    const std::string output =
        RunCommand("/usr/bin/python3 -c 'from dateutil.easter import easter\n"
                   "for y in range(1583, 4000): d = easter(y); print(d.year, d.month, d.day)' 2>/dev/null");
    // A missing interpreter and a missing module both end up here, because error output is
    // discarded and nothing is printed.
    if (output.empty()) {
        GTEST_SKIP() << "/usr/bin/python3 with the dateutil module (Debian's python3-dateutil) is missing";
    }
    std::istringstream lines(output);
    int year = 0, month = 0, day = 0, compared = 0;
    while (lines >> year >> month >> day) {
        ASSERT_EQ(EasterDayOfYear(year), DayOfYear(year, month, day))
            << "Easter " << year << " is " << day << '.' << month << '.';
        ++compared;
    }
    // Expects all 2417 years, so a script that stops partway or prints something unreadable can't
    // pass as a success.
    EXPECT_EQ(compared, 3999 - 1583 + 1);
}

class HolidayRules : public testing::Test {
protected:
    // The day number the rule gives in the year, alone in the table.
    static int DayFor(std::int16_t rule, std::uint16_t data, int year) {
        FeiertagTabelle[0] = MakeHoliday("X", rule, data);
        // A value no rule gives in these tests, so a rule that leaves the day untouched can be
        // told from one that sets it.
        FeiertagTabelle[0].dayOfYear = 999;
        ComputeHolidays(year, true);
        return FeiertagTabelle[0].dayOfYear;
    }

    HolidayTableGuard table_;
};

TEST_F(HolidayRules, EachRuleFindsItsDay) {
    struct Case {
        const char* what;
        std::int16_t rule;
        std::uint16_t data;
        int year, month, day;
    };
    // Easter 2024 is day 91, so -2 gives day 89, 29 March, and +50 gives day 141, 20 May. The
    // weekday rule takes occurrence, weekday from Monday = 1, and month; occurrences from 5 up
    // mean the last one, as May 1999 has its fifth Monday on the 31st. The Christmas rule counts
    // from the last Sunday strictly before 25 December, so when Christmas is itself a Sunday it
    // starts a week earlier, on the 18th.
    const Case cases[] = {
        {"fixed", HR_FIXED, FixedRuleData(10, 3), 2024, 10, 3},
        {"29 February, common year", HR_FIXED, FixedRuleData(2, 29), 1999, 3, 1},
        {"29 February, leap year", HR_FIXED, FixedRuleData(2, 29), 2000, 2, 29},
        {"Good Friday", HR_EASTER, OffsetRuleData(-2), 2024, 3, 29},
        {"Whit Monday", HR_EASTER, OffsetRuleData(50), 2024, 5, 20},
        {"last Monday of May", HR_NTH_WEEKDAY, NthWeekdayRuleData(5, 1, 5), 1999, 5, 31},
        {"first Monday of May", HR_NTH_WEEKDAY, NthWeekdayRuleData(1, 1, 5), 1999, 5, 3},
        {"second Sunday of May", HR_NTH_WEEKDAY, NthWeekdayRuleData(2, 7, 5), 2024, 5, 12},
        {"fourth Thursday of November", HR_NTH_WEEKDAY, NthWeekdayRuleData(4, 4, 11), 2024, 11, 28},
        {"occurrence 7 counts as the last", HR_NTH_WEEKDAY, NthWeekdayRuleData(7, 5, 3), 2024, 3, 29},
        {"Sunday before a Saturday Christmas", HR_BEFORE_CHRISTMAS, OffsetRuleData(0), 1999, 12, 19},
        {"first Advent 1999", HR_BEFORE_CHRISTMAS, OffsetRuleData(-21), 1999, 11, 28},
        {"Christmas on a Sunday", HR_BEFORE_CHRISTMAS, OffsetRuleData(0), 2022, 12, 18},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayFor(c.rule, c.data, c.year), DayOfYear(c.year, c.month, c.day)) << c.what;
    }
}

TEST_F(HolidayRules, RuleDataOutOfRangeMatchesNoDate) {
    struct Case {
        const char* what;
        std::int16_t rule;
        std::uint16_t data;
        int expected;
    };
    // Bad months, days, weekdays and occurrences give day 0, which no date has. Offsets are not
    // rejected but limited to 16 bits: 91 + 32767 = 32858 becomes 32767, while 357 - 32768 =
    // -32411 still fits.
    const Case cases[] = {
        {"month 0", HR_FIXED, FixedRuleData(0, 1), 0},
        {"month 13", HR_FIXED, FixedRuleData(13, 1), 0},
        {"day 0", HR_FIXED, FixedRuleData(5, 0), 0},
        {"day 32", HR_FIXED, FixedRuleData(5, 32), 0},
        {"weekday 0", HR_NTH_WEEKDAY, NthWeekdayRuleData(1, 0, 5), 0},
        {"occurrence 0", HR_NTH_WEEKDAY, NthWeekdayRuleData(0, 1, 5), 0},
        {"weekday month 0", HR_NTH_WEEKDAY, NthWeekdayRuleData(1, 1, 0), 0},
        {"weekday month 15", HR_NTH_WEEKDAY, NthWeekdayRuleData(1, 1, 15), 0},
        {"far Easter offset", HR_EASTER, OffsetRuleData(32767), 32767},
        // 22 December 2024 is the last Sunday before Christmas.
        {"far Advent offset", HR_BEFORE_CHRISTMAS, OffsetRuleData(-32768), 357 - 32768},
        {"unknown rule keeps its day", 3, 0, 999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayFor(c.rule, c.data, 2024), c.expected) << c.what;
    }
    // Puts all the bad entries into the table together and asks for each day of the year, so none
    // of them may match a real date or disturb the lookup.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        FeiertagTabelle[i] = MakeHoliday(cases[i].what, cases[i].rule, cases[i].data);
    }
    // The Busstag is switched off, as it would otherwise name 20 November 2024.
    UseHolidaySettings(VIEW_MONTH, false, false);
    ComputeHolidays(2024, true);
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= DaysInMonth(2024, month); ++day) {
            ASSERT_EQ(Look(2024, month, day).name, "") << day << '.' << month;
        }
    }
}

// ComputeHolidays reorders the table itself, so a slot index is valid just until that call. Of two
// entries on the same day the lookup names the first, which makes the order of ties visible to the
// user.
TEST_F(HolidayRules, SortsByDayAndKeepsTheOrderOfTies) {
    FeiertagTabelle[0] = MakeHoliday("Weihnachten", HR_FIXED, FixedRuleData(12, 25));
    FeiertagTabelle[1] = MakeHoliday("Tie first", HR_FIXED, FixedRuleData(5, 1));
    FeiertagTabelle[2] = MakeHoliday("Neujahr", HR_FIXED, FixedRuleData(1, 1));
    FeiertagTabelle[3] = MakeHoliday("Tie second", HR_FIXED, FixedRuleData(5, 1));
    UseHolidaySettings(VIEW_MONTH, false, false);
    ComputeHolidays(2024, true);
    EXPECT_STREQ(FeiertagTabelle[0].shortName, "Neujahr");
    EXPECT_STREQ(FeiertagTabelle[1].shortName, "Tie first");
    EXPECT_STREQ(FeiertagTabelle[2].shortName, "Tie second");
    EXPECT_STREQ(FeiertagTabelle[3].shortName, "Weihnachten");
    EXPECT_EQ(Look(2024, 5, 1).name, "Tie first");
}

TEST_F(HolidayRules, NamedOnlyWithinTheirYearsAndFlags) {
    FeiertagTabelle[0] = MakeHoliday("Einheit", HR_FIXED, FixedRuleData(10, 3));
    FeiertagTabelle[0].showFrom = 1990;
    FeiertagTabelle[0].publicFrom = 1991;
    FeiertagTabelle[0].publicTo = 2000;
    FeiertagTabelle[1] = MakeHoliday("Hidden", HR_FIXED, FixedRuleData(6, 17), HF_PUBLIC);
    FeiertagTabelle[2] = MakeHoliday("Shown", HR_FIXED, FixedRuleData(12, 24), HF_SHOW);
    UseHolidaySettings(VIEW_MONTH, false, false);
    struct Case {
        int year, month, day;
        const char* name;
        bool isPublic;
    };
    // Both ends of the public range count: 1991 and 2000 are public, 1990 and 2001 are merely
    // named. An entry with the public flag but without the show flag gives neither a name nor a
    // public day.
    const Case cases[] = {
        {1989, 10, 3, "", false},       {1990, 10, 3, "Einheit", false}, {1991, 10, 3, "Einheit", true},
        {2000, 10, 3, "Einheit", true}, {2001, 10, 3, "Einheit", false}, {2024, 6, 17, "", false},
        {2024, 12, 24, "Shown", false},
    };
    // ComputeHolidays is not called in this test, so the lookup itself has to bring the table to
    // the year of each case.
    for (const Case& c : cases) {
        const Lookup found = Look(c.year, c.month, c.day);
        EXPECT_EQ(found.name, c.name) << c.year << '-' << c.month << '-' << c.day;
        EXPECT_EQ(found.isPublic, c.isPublic) << c.year << '-' << c.month << '-' << c.day;
    }
}

TEST_F(HolidayRules, DayAndWeekViewsShowTheLongName) {
    FeiertagTabelle[0] = MakeHoliday("Himmelfahrt", HR_EASTER, OffsetRuleData(39));
    std::strcpy(FeiertagTabelle[0].longName, "Christi Himmelfahrt");
    for (const std::int16_t mode : {VIEW_DAY, VIEW_WEEK, VIEW_MONTH, VIEW_YEAR}) {
        UseHolidaySettings(mode, false, false);
        // Relies on the day and week constants being smaller than those for month and year. The
        // date is Easter, day 91, plus 39: day 130, 9 May.
        EXPECT_EQ(Look(2024, 5, 9).name, mode <= VIEW_WEEK ? "Christi Himmelfahrt" : "Himmelfahrt") << mode;
    }
}

TEST_F(HolidayRules, BusstagIsTheWednesdayFrom16To22NovemberWhenSwitchedOn) {
    LanguageGuard language;
    // Being public has no effect unless the day is also shown, as the last pair checks.
    for (const auto& [show, isPublic] : {std::pair{true, false}, {true, true}, {false, true}}) {
        UseHolidaySettings(VIEW_DAY, show, isPublic);
        const Lookup found = Look(1999, 11, 17);
        EXPECT_EQ(found.name, show ? "Bu\xdf- und Bettag" : "");
        EXPECT_EQ(found.isPublic, show && isPublic);
    }
    UseHolidaySettings(VIEW_MONTH, true, true);
    EXPECT_EQ(Look(1999, 11, 17).name, "Bu\xdftag");
    // Every weekday of 1 November occurs in these years.
    for (int year = 2020; year <= 2030; ++year) {
        int named = 0;
        // The seven days from the 16th to the 22nd contain exactly one Wednesday, so each November
        // must have one named day. Going through the whole month also catches a second match
        // outside that range.
        for (int day = 1; day <= 30; ++day) {
            if (!Look(year, 11, day).name.empty()) {
                EXPECT_EQ(DayOfWeek(year, 11, day, 1), 3) << year;
                EXPECT_TRUE(day >= 16 && day <= 22) << year << ": " << day;
                ++named;
            }
        }
        EXPECT_EQ(named, 1) << year;
    }
}

TEST_F(HolidayRules, StoredHolidayOnTheBusstagWins) {
    // 17 November 1999 is also the Busstag, which is switched on as public below. The stored entry
    // has just the show flag, so both its name and its non-public state must win, with no mixing
    // of the two.
    FeiertagTabelle[0] = MakeHoliday("Eigener", HR_FIXED, FixedRuleData(11, 17), HF_SHOW);
    UseHolidaySettings(VIEW_MONTH, true, true);
    const Lookup found = Look(1999, 11, 17);
    EXPECT_EQ(found.name, "Eigener");
    EXPECT_FALSE(found.isPublic);
}

} // namespace
