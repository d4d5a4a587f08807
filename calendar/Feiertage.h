#pragma once

#include "calendar/FeiertagSatz.h"

// Day of year of Easter Sunday in the Gregorian calendar; the last year asked is cached.
int EasterDayOfYear(int year);

// Sets the day of year of every used slot for the year and sorts the table by it, keeping the order of
// holidays on the same day. Unless forced, nothing happens when the year is the one last computed.
void ComputeHolidays(int year, bool force);

// The name of the holiday on that date (long in the day and week views, short otherwise), or the empty text;
// isPublic tells whether it counts as a public holiday that year. The text is a copy, valid until the next
// call.
const char* HolidayName(int year, int month, int day, bool& isPublic);

// Replaces the table by the holiday file's; false when the file could not be opened, and the table is
// then empty.
bool LoadHolidayTable();
