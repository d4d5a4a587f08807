/*
 * Builds the repetitions of an appointment as copies of the head with new dates. BuildRepetitions
 * chooses between counting on by calendar units and finding a weekday in a later month. Both ways
 * set the start first, then derive end and reminder from it. A date past the last valid year
 * discards the whole series, not just its tail.
 */
#include "ui/TerminSerie.h"

#include "calendar/DateArithmetic.h"

namespace {

// Years, months and days added to a base date; they grow from one repetition to the next.
struct DateOffsets {
    long years = 0;
    long months = 0;
    long days = 0;
};

// Brings the resulting month down to 12 at most, as DaysInMonth needs it. The month offset itself
// may turn negative: base month 11 with offset 3 becomes one year and offset -9, which is
// February.
void CarryMonths(const DatumZeit& base, DateOffsets& offsets) {
    while (base.month + offsets.months > 12) {
        offsets.years += 1;
        offsets.months -= 12;
    }
}

// Moves the offsets on by one step; false when the date would leave the years a user can enter.
bool Advance(const DatumZeit& base, const SeriesStep& step, DateOffsets& offsets) {
    offsets.years += step.years;
    offsets.months += step.months;
    offsets.days += 7L * step.weeks + step.days;
    CarryMonths(base, offsets);
    // Days beyond the month's end spill into the next month. For 25.01. with a weekly step, day 32
    // exceeds 31, so the offsets become -24 days and 1 month, giving 01.02.; the next step gives
    // 08.02.
    while (base.year + offsets.years <= LAST_VALID_YEAR) {
        const int length = DaysInMonth(static_cast<int>(base.year + offsets.years),
                                       static_cast<int>(base.month + offsets.months));
        if (length >= base.day + offsets.days) {
            return true;
        }
        offsets.days -= length;
        offsets.months += 1;
        CarryMonths(base, offsets);
    }
    return false;
}

// Call after Advance has returned true: it has bounded the sums that are narrowed here. The time
// of day in target is left as it is.
void ApplyOffsets(const DatumZeit& base, const DateOffsets& offsets, DatumZeit& target) {
    target.year = static_cast<std::int16_t>(base.year + offsets.years);
    target.month = static_cast<std::uint8_t>(base.month + offsets.months);
    target.day = static_cast<std::uint8_t>(base.day + offsets.days);
}

// The repetition's reminder keeps the head's lead, however long the months between them are.
void KeepLead(const TerminSatz& head, TerminSatz& repetition) {
    // A reminder year of 0 means there is none. Otherwise a lead of 1440 minutes, say, is taken
    // off the new start, which must already be set.
    if (head.reminder.year > 0) {
        const MinuteCount lead = DateTimeToMinutes(head.start) - DateTimeToMinutes(head.reminder);
        repetition.reminder = MinutesToDateTime(DateTimeToMinutes(repetition.start) - lead);
    }
}

// Each repetition ends on its own day, at the head's end time.
void EndOnItsDay(TerminSatz& repetition) {
    repetition.end.year = repetition.start.year;
    repetition.end.month = repetition.start.month;
    repetition.end.day = repetition.start.day;
}

std::vector<TerminSatz> StepByCalendar(const TerminSatz& head, const SeriesStep& step, int count) {
    std::vector<TerminSatz> repetitions;
    DateOffsets start;
    for (int j = 1; j <= count; ++j) {
        TerminSatz repetition = head;
        // Offsets count from the head's date, not from the previous copy, and keep growing across
        // the loop.
        if (!Advance(head.start, step, start)) {
            return {};
        }
        ApplyOffsets(head.start, start, repetition.start);
        EndOnItsDay(repetition);
        KeepLead(head, repetition);
        repetitions.push_back(std::move(repetition));
    }
    return repetitions;
}

int WeekdayInMonth(int year, int month, const SeriesStep& step) {
    int day = 1;
    // Ends within seven days only for a weekday from 1 to 7, which BuildRepetitions checks
    // beforehand.
    while (DayOfWeek(year, month, day, 1) != step.weekday) {
        ++day;
    }
    // The first match is day 7 at the latest, so ordinal 3 reaches at most day 28, which every
    // month has.
    if (step.ordinal < 4) {
        return day + 7 * step.ordinal;
    }
    while (day + 7 <= DaysInMonth(year, month)) {
        day += 7;
    }
    return day;
}

std::vector<TerminSatz> StepByWeekday(const TerminSatz& head, const SeriesStep& step, int count) {
    std::vector<TerminSatz> repetitions;
    long year = head.start.year;
    long month = head.start.month;
    for (int j = 1; j <= count; ++j) {
        month += step.weekdayOfMonth;
        // The year must be worked out before the month is reduced: month 14 adds 13 / 12 = 1 year
        // and becomes 13 % 12 + 1 = 2.
        year += (month - 1) / 12;
        month = (month - 1) % 12 + 1;
        if (year > LAST_VALID_YEAR) {
            return {};
        }
        TerminSatz repetition = head;
        repetition.start.year = static_cast<std::int16_t>(year);
        repetition.start.month = static_cast<std::uint8_t>(month);
        repetition.start.day =
            static_cast<std::uint8_t>(WeekdayInMonth(static_cast<int>(year), static_cast<int>(month), step));
        EndOnItsDay(repetition);
        KeepLead(head, repetition);
        repetitions.push_back(std::move(repetition));
    }
    return repetitions;
}

} // namespace

std::vector<TerminSatz> BuildRepetitions(const TerminSatz& head, const SeriesStep& step, int count) {
    // A set weekdayOfMonth takes precedence, and the day, week, month and year counts are then
    // ignored. A count of 0 or less gives an empty list either way.
    if (step.weekdayOfMonth > 0) {
        if (step.ordinal < 0 || step.ordinal > 4 || step.weekday < 1 || step.weekday > 7) {
            return {};
        }
        return StepByWeekday(head, step, count);
    }
    return StepByCalendar(head, step, count);
}
