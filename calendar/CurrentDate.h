#pragma once

#include "calendar/DatumZeit.h"

// The current moment to the minute and today's date, as the frame's timer last set them.
extern DatumZeit Now;
extern Datum Today;
// The day selected in the calendar.
extern Datum SelectedDate;

// Sets Now and Today from the clock.
void UpdateNowAndToday();
