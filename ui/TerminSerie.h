#pragma once

#include "calendar/TerminSatz.h"

#include <vector>

// How the repetitions of an appointment follow each other. Each step count is 0 or the factor typed; with
// weekdayOfMonth set the repetitions fall on the ordinal-th (0-3, 4 = last) weekday (1 = Monday) of each
// weekdayOfMonth-th month.
struct SeriesStep {
    int days = 0;
    int weeks = 0;
    int months = 0;
    int years = 0;
    int weekdayOfMonth = 0;
    int ordinal = 0;
    int weekday = 1;
};

// The repetitions 1 .. count of head, with their dates moved by the step; each ends on its own day and keeps
// the head's reminder lead, and is a copy of head otherwise.
// Running offsets carry a day pushed over a month end on to the following repetitions (31.01. monthly gives
// 03.03., 03.04., ...). Empty when a repetition would fall after the last year a user can enter.
std::vector<TerminSatz> BuildRepetitions(const TerminSatz& head, const SeriesStep& step, int count);
