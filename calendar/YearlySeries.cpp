/*
 * Works out the members of a yearly series from its head and puts them into the store or takes
 * them out. MoveToMember does the date work for single members and occurrences alike, counting
 * steps from the head, so a short month never shifts the later years. StepsToCurrentMember finds
 * the first member that is not old, and GeneratedSteps builds on it to choose which occurrences
 * are made.
 */
#include "calendar/YearlySeries.h"

#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"

#include <algorithm>

namespace {

// End years above this are dates of files that kept the start date there, not steps.
constexpr int kLargestStep = 99;
constexpr int kLongestMonth = 31;

} // namespace

// The result is at least 1, so the callers can divide by it.
int SeriesStepYears(const TerminSatz& head) {
    return head.end.year >= 1 && head.end.year <= kLargestStep ? head.end.year : 1;
}

// A record on 28 February with seriesDay 29 belongs to day 29; without a seriesDay its start day
// counts.
int SeriesDay(const TerminSatz& record) {
    return std::max<int>(record.start.day, record.seriesDay);
}

DatumZeit SeriesCutoff() {
    return DatumZeit{static_cast<std::int16_t>(Today.year - 1), Today.month, Today.day, Now.hour, Now.minute};
}

// Either date is enough: a reminder before the cutoff makes a member old even when its start lies
// after it.
bool IsOldMember(const TerminSatz& member, const DatumZeit& cutoff) {
    return (member.reminderTemplate.year > 0 && CompareDateTime(member.reminderTemplate, cutoff) <= 0) ||
           CompareDateTime(member.start, cutoff) <= 0;
}

namespace {

// head must be a different object from member, because its start is still read after the member's
// has changed.
void MoveToMember(TerminSatz& member, const TerminSatz& head, int steps) {
    const int day = std::min(SeriesDay(head), kLongestMonth);
    const long year = head.start.year + static_cast<long>(steps) * SeriesStepYears(head);
    member.start.year = static_cast<std::int16_t>(std::min<long>(year, LAST_VALID_YEAR + 1));
    // The year must be set first, as it decides the month's length. From 29 February 2024, one
    // yearly step gives 28 February 2025 with seriesDay 29, four give 29 February 2028 with
    // seriesDay 0.
    member.start.day =
        static_cast<std::uint8_t>(std::min(day, DaysInMonth(member.start.year, member.start.month)));
    member.seriesDay = static_cast<std::uint8_t>(member.start.day < day ? day : 0);
    if (head.reminderTemplate.year > 0) {
        const MinuteCount lead = DateTimeToMinutes(head.start) - DateTimeToMinutes(head.reminderTemplate);
        member.reminder = MinutesToDateTime(DateTimeToMinutes(member.start) - lead);
    } else {
        member.reminder = DatumZeit{};
    }
    member.reminderTemplate = member.reminder;
}

} // namespace

TerminSatz SeriesMember(const TerminSatz& head, int steps) {
    TerminSatz member = head;
    MoveToMember(member, head, steps);
    return member;
}

// For a yearly head of 10 May 2010 without reminder and a cutoff of 1 March 2023 the search starts
// at step 12, finds 2022 old and stops at 13. It also stops where the next member would leave the
// calendar.
int StepsToCurrentMember(const TerminSatz& head, const DatumZeit& cutoff) {
    const int step = SeriesStepYears(head);
    // Members more than a step before the cutoff's year are old by their start alone.
    int steps = std::max(0, (cutoff.year - head.start.year) / step - 1);
    while (head.start.year + static_cast<long>(steps + 1) * step <= LAST_VALID_YEAR &&
           IsOldMember(SeriesMember(head, steps), cutoff)) {
        ++steps;
    }
    return steps;
}

OccurrenceSteps GeneratedSteps(const TerminSatz& head, int count, const DatumZeit& cutoff) {
    const int current = StepsToCurrentMember(head, cutoff);
    // Years grow with the steps, so the last step still inside the calendar ends the series.
    const long lastInCalendar =
        (LAST_VALID_YEAR - static_cast<long>(head.start.year)) / SeriesStepYears(head);
    // Step 0 is the head itself, so the first is at least 1. With count 5, current 0 gives steps 1
    // to 5 and current 3 gives 3 to 8.
    return {std::max(current, 1),
            static_cast<int>(std::min<long>(current + static_cast<long>(count), lastInCalendar))};
}

void MakeOccurrence(TerminSatz& copyOfHead, const TerminSatz& head, int steps) {
    MoveToMember(copyOfHead, head, steps);
    copyOfHead.flags = static_cast<std::uint16_t>((copyOfHead.flags | TF_GENERATED) & ~TF_DONE);
}

std::vector<TerminSatz> GeneratedOccurrences(const TerminSatz& head, int count, const DatumZeit& cutoff) {
    const OccurrenceSteps steps = GeneratedSteps(head, count, cutoff);
    std::vector<TerminSatz> occurrences;
    // last may lie below first at the end of the calendar; a negative count would turn into a huge
    // size.
    occurrences.reserve(static_cast<std::size_t>(std::max(steps.last - steps.first + 1, 0)));
    for (int step = steps.first; step <= steps.last; ++step) {
        MakeOccurrence(occurrences.emplace_back(head), head, step);
    }
    return occurrences;
}

void SetSeriesStep(TerminSatz& head, int years) {
    head.end.year = static_cast<std::int16_t>(years);
    head.end.month = 0;
    head.end.day = 0;
}

void InsertOccurrences(ClsListe& store, const TerminSatz& head, int count) {
    for (const TerminSatz& occurrence : GeneratedOccurrences(head, count, SeriesCutoff())) {
        store.InsertSorted(occurrence);
    }
}

void InsertWithOccurrences(ClsListe& store, const TerminSatz& head, int count) {
    store.InsertSorted(head);
    // The inserted record has its own identity, not that of head, and it must be read before the
    // occurrences move the cursor.
    const RecordId inserted = store.Current().Identity();
    InsertOccurrences(store, head, count);
    store.SetCursorTo(inserted);
}

void RemoveOtherMembers(ClsListe& store, std::int16_t seriesId, RecordId kept) {
    for (RecordPos at = 0; at < store.End();) {
        const TerminSatz& record = store.At(at);
        if (record.seriesId == seriesId && (record.flags & TF_YEARLY) != 0 && record.Identity() != kept) {
            store.SetCursor(at);
            // The next record moves up to this position, so at stays; record must not be used any
            // more.
            store.DeleteCurrent();
        } else {
            ++at;
        }
    }
}
