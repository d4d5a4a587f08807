/*
 * Works out on which day of a year the holidays fall and which holiday a date carries. HolidayName
 * drives the rest: ComputeHolidays turns the rules of the used slots into day numbers and sorts
 * the slots, then they are searched, with the Busstag tried last by its own rule. The table, the
 * cached years and the returned name are shared static data, so calls must not run at the same
 * time.
 */
#include "calendar/Feiertage.h"

#include "calendar/Benutzer.h"
#include "calendar/DateArithmetic.h"
#include "calendar/FeiertagDatei.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "language/ResourceIds.h"

#include <algorithm>
#include <cstring>
#include <limits>

FeiertagTabelleTyp FeiertagTabelle{};

namespace {

constexpr int kBusstagNameSize = 20;
constexpr int kMonday = 1;
constexpr int kNoYear = -1;
// A day number that matches no date: rules whose data lies outside its ranges get it.
constexpr std::int16_t kNoDay = 0;

int easterCacheYear = kNoYear;
int easterCacheDay = 0;
int computedYear = kNoYear;
char nameCopy[kFeiertagLongNameSize > kBusstagNameSize ? kFeiertagLongNameSize : kBusstagNameSize];

bool IsMonth(int month) {
    return month >= 1 && month <= 12;
}

// Without the clamp a sum far out of range could wrap onto a real day: 65636 would become 100.
std::int16_t ToDayNumber(int day) {
    return static_cast<std::int16_t>(std::clamp<int>(day, std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
}

std::int16_t FixedDay(int year, std::uint16_t data) {
    const int month = FixedRuleMonth(data);
    const int day = FixedRuleDay(data);
    if (!IsMonth(month) || day < 1 || day > 31) {
        return kNoDay;
    }
    // Past the month's end (29 February in a common year) the number runs on into the next month.
    return ToDayNumber(DayOfYear(year, month, day));
}

std::int16_t NthWeekdayDay(int year, std::uint16_t data) {
    const int occurrence = NthWeekdayOccurrence(data);
    const int weekday = NthWeekdayWeekday(data);
    const int month = NthWeekdayMonth(data);
    if (occurrence < 1 || weekday < 1 || weekday > 7 || !IsMonth(month)) {
        return kNoDay;
    }
    // The first such weekday of the month; adding 7 keeps the remainder from going negative. 1 May
    // 2024 is a Wednesday (3), so Sunday (7) gives 1 + 11 % 7 = 5, and the second Sunday is the
    // 12th.
    int day = 1 + (weekday - DayOfWeek(year, month, 1, kMonday) + 7) % 7;
    if (occurrence < kFeiertagLastOccurrence) {
        day += 7 * (occurrence - 1);
    } else {
        // The last occurrence may be the fourth or the fifth: from 5 May 2024 the steps end at the
        // 26th, as 33 exceeds 31.
        while (day + 7 <= DaysInMonth(year, month)) {
            day += 7;
        }
    }
    return ToDayNumber(DayOfYear(year, month, day));
}

std::int16_t BeforeChristmasDay(int year, std::uint16_t data) {
    // The last Sunday before 25 December; a Christmas Sunday counts the Sunday a week earlier.
    const int lastSunday = DayOfYear(year, 12, 25) - DayOfWeek(year, 12, 25, kMonday);
    // In 2024 Christmas is day 360, a Wednesday (3), so offset 0 gives day 357, Sunday 22
    // December.
    return ToDayNumber(lastSunday + OffsetRuleValue(data));
}

void ComputeSlot(FeiertagSatz& slot, int year) {
    switch (slot.rule) {
    case HR_FIXED:
        slot.dayOfYear = FixedDay(year, slot.ruleData);
        break;
    case HR_EASTER:
        slot.dayOfYear = ToDayNumber(EasterDayOfYear(year) + OffsetRuleValue(slot.ruleData));
        break;
    case HR_NTH_WEEKDAY:
        slot.dayOfYear = NthWeekdayDay(year, slot.ruleData);
        break;
    case HR_BEFORE_CHRISTMAS:
        slot.dayOfYear = BeforeChristmasDay(year, slot.ruleData);
        break;
    // A slot with another rule keeps the day it already holds and is sorted by that.
    default:
        break;
    }
}

// The first unused slot ends the table; a used slot behind it would be neither computed nor found.
std::size_t UsedSlotCount() {
    const auto end = std::find_if(FeiertagTabelle.begin(), FeiertagTabelle.end(),
                                  [](const FeiertagSatz& slot) { return !IsUsedSlot(slot); });
    return static_cast<std::size_t>(end - FeiertagTabelle.begin());
}

bool InYears(int year, std::int16_t from, std::int16_t to) {
    return from <= year && year <= to;
}

const char* CopyName(const char* name) {
    std::strncpy(nameCopy, name, sizeof nameCopy - 1);
    nameCopy[sizeof nameCopy - 1] = '\0';
    return nameCopy;
}

bool LongNamesShown() {
    return ViewMode == VIEW_DAY || ViewMode == VIEW_WEEK;
}

// The Wednesday before 23 November: from 16 to 22 November.
int BusstagDay(int year) {
    // A 1 November on a Friday (w = 5, as in 2024) gives the 20th, one on a Tuesday (w = 2) the
    // 16th.
    const int w = DayOfWeek(year, 11, 1, kMonday);
    return w > 2 ? 25 - w : 18 - w;
}

const char* BusstagName() {
    char name[kBusstagNameSize];
    std::strncpy(name, LoadLangText(LongNamesShown() ? IDS_BUSSTAG_LONG : IDS_BUSSTAG_SHORT),
                 sizeof name - 1);
    name[sizeof name - 1] = '\0';
    return CopyName(name);
}

} // namespace

int EasterDayOfYear(int year) {
    if (year == easterCacheYear) {
        return easterCacheDay;
    }
    // Gauss's Easter rule: n and m carry the century corrections, d places the full moon and e
    // leads on to the Sunday. An aprilDay of 0 or less lies in March: 2024 has n = 19, m = 24, d =
    // 4, e = 5 and aprilDay 0, which is 31 March.
    const int n = year / 100 - year / 400 + 4;
    const int m = n - year / 300 + 11;
    const int d = (19 * (year % 19) + m) % 30;
    const int e = (2 * (year % 4) + 4 * year + 6 * d + n) % 7;
    int aprilDay = d + e - 9;
    // The rule's two exceptions fall a week earlier: 1981 yields 26 and becomes 19 April, 1954
    // yields 25 with d = 28 and becomes 18 April.
    if (aprilDay == 26) {
        aprilDay = 19;
    } else if (aprilDay == 25 && d == 28 && (11 * m + 11) % 30 < 19) {
        aprilDay = 18;
    }
    easterCacheYear = year;
    easterCacheDay = DayOfYear(year, 4, 1) - 1 + aprilDay;
    return easterCacheDay;
}

void ComputeHolidays(int year, bool force) {
    if (!force && year == computedYear) {
        return;
    }
    const std::size_t used = UsedSlotCount();
    for (std::size_t i = 0; i < used; ++i) {
        ComputeSlot(FeiertagTabelle[i], year);
    }
    // Slots change places here, so an index into the table does not outlast a change of year.
    std::stable_sort(FeiertagTabelle.begin(), FeiertagTabelle.begin() + static_cast<std::ptrdiff_t>(used),
                     [](const FeiertagSatz& a, const FeiertagSatz& b) { return a.dayOfYear < b.dayOfYear; });
    computedYear = year;
}

const char* HolidayName(int year, int month, int day, bool& isPublic) {
    ComputeHolidays(year, false);
    isPublic = false;
    const int wanted = DayOfYear(year, month, day);
    const std::size_t used = UsedSlotCount();
    for (std::size_t i = 0; i < used; ++i) {
        const FeiertagSatz& slot = FeiertagTabelle[i];
        // A slot hidden by its flag or its years is passed over, so another holiday on the same
        // day can still supply the name.
        if (slot.dayOfYear == wanted && (slot.flags & HF_SHOW) && InYears(year, slot.showFrom, slot.showTo)) {
            isPublic = (slot.flags & HF_PUBLIC) && InYears(year, slot.publicFrom, slot.publicTo);
            return CopyName(LongNamesShown() ? slot.longName : slot.shortName);
        }
    }
    // Reached only when no slot was shown for the day, so the table takes precedence.
    if (month == 11 && day == BusstagDay(year) && CurrentUser.showBusstag) {
        isPublic = CurrentUser.busstagPublic;
        return BusstagName();
    }
    return CopyName("");
}

bool LoadHolidayTable() {
    const bool read = ReadHolidayFile(HolidayFilePath(), FeiertagTabelle);
    // Reset even when the read failed, since the day numbers computed before no longer belong to
    // the table.
    computedYear = kNoYear;
    return read;
}
