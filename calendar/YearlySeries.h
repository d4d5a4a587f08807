#pragma once

#include "calendar/DatumZeit.h"
#include "calendar/TerminSatz.h"

#include <cstdint>
#include <vector>

class ClsListe;

// Yearly series without end: the head is the only member that is saved, the members after it are generated
// in memory. Members follow each other by the head's step of whole years, on the series' own day, or on the
// last day of a month too short for it (29 February in common years).

// The step in years that the head keeps in its end year; 1 when that holds no plausible step.
int SeriesStepYears(const TerminSatz& head);
// The day of the month that the record's series falls on.
int SeriesDay(const TerminSatz& record);
// A year before now: a head that lies no later than that is moved on by a save.
DatumZeit SeriesCutoff();
// True when the member lies more than a year back, by its start or by its reminder template when it has one.
bool IsOldMember(const TerminSatz& member, const DatumZeit& cutoff);
// The member the given number of steps after the head: its start and reminder moved, the lead of its
// reminder kept; its flags are the head's.
TerminSatz SeriesMember(const TerminSatz& head, int steps);
// The steps from the head to its first member that is not old: where a save puts the head.
int StepsToCurrentMember(const TerminSatz& head, const DatumZeit& cutoff);
// The occurrences generated for a head: from the member that a save keeps on (unless that is the head
// itself), count more after it, so that the years shown are those a reload after saving shows.
std::vector<TerminSatz> GeneratedOccurrences(const TerminSatz& head, int count, const DatumZeit& cutoff);
// The same occurrences for callers that keep them elsewhere: the steps from the head that they lie at (none
// when last is below first), and a copy of the head turned into the occurrence at a step.
struct OccurrenceSteps {
    int first;
    int last;
};
OccurrenceSteps GeneratedSteps(const TerminSatz& head, int count, const DatumZeit& cutoff);
void MakeOccurrence(TerminSatz& copyOfHead, const TerminSatz& head, int steps);

// The head keeps its step where the end date would stand.
void SetSeriesStep(TerminSatz& head, int years);
// Inserts the generated occurrences of a head that is in the store.
void InsertOccurrences(ClsListe& store, const TerminSatz& head, int count);
// Inserts the head and its generated occurrences; the cursor stays on the head.
void InsertWithOccurrences(ClsListe& store, const TerminSatz& head, int count);
// Removes every yearly member of the series but the one kept: its occurrences, and heads that a save left
// behind in memory when it handed the series on.
void RemoveOtherMembers(ClsListe& store, std::int16_t seriesId, RecordId kept);
