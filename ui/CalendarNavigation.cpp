/*
 * Moves a date by one navigation step: StepDate picks the unit, the count and the direction from
 * the view and hands over to one of three steppers. Day steps go through the day number within the
 * year; month and year steps change the fields and fit the day to the new month. Each stepper
 * checks the year it arrives at, so a refused step gives nothing.
 */
#include "ui/CalendarNavigation.h"

#include "calendar/DateArithmetic.h"
#include "calendar/Optionen.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsValidYear(int year) {
    return year >= FIRST_VALID_YEAR && year <= LAST_VALID_YEAR;
}

std::optional<Datum> StepDays(const Datum& date, int days) {
    // The sum may leave the year: 1 January minus 7 days is day -6, which DayOfYearToDate has to
    // carry into the year before.
    const Datum result = DayOfYearToDate(date.year, DayOfYear(date.year, date.month, date.day) + days);
    if (!IsValidYear(result.year)) {
        return std::nullopt;
    }
    return result;
}

Datum WithMonth(int year, int month, int day) {
    const int lastDay = DaysInMonth(year, month);
    return Datum{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(std::min(day, lastDay)),
                 static_cast<std::uint8_t>(month)};
}

std::optional<Datum> StepMonths(const Datum& date, int months) {
    int year = date.year;
    int month = date.month + months;
    // Carries over one year end only, which is enough for the 1 or -1 that StepDate passes.
    if (month > 12) {
        month = 1;
        ++year;
    } else if (month < 1) {
        month = 12;
        --year;
    }
    if (!IsValidYear(year)) {
        return std::nullopt;
    }
    return WithMonth(year, month, date.day);
}

std::optional<Datum> StepYears(const Datum& date, int years) {
    const int year = date.year + years;
    if (!IsValidYear(year)) {
        return std::nullopt;
    }
    return WithMonth(year, date.month, date.day);
}

} // namespace

std::optional<Datum> StepDate(const Datum& date, int viewMode, NavigationStep step) {
    const bool far = step == NavigationStep::NextFar || step == NavigationStep::PreviousFar;
    const int sign = step == NavigationStep::Next || step == NavigationStep::NextFar ? 1 : -1;
    switch (viewMode) {
    case VIEW_DAY:
        return StepDays(date, sign * (far ? 7 : 1));
    case VIEW_WEEK:
        return far ? StepMonths(date, sign) : StepDays(date, sign * 7);
    case VIEW_MONTH:
        return far ? StepYears(date, sign) : StepMonths(date, sign);
    case VIEW_YEAR:
        return StepYears(date, sign * (far ? 10 : 1));
    default:
        return date;
    }
}
