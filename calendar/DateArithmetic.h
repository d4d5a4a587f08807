#pragma once

#include "calendar/DatumZeit.h"

#include <cstdint>
#include <string_view>

// Gregorian calendar extended back to year 0. Month arguments outside 1-12 are clamped into that range.

// Minutes since 1 January of year 0 at 00:00. Differences serve as durations. 64 bits wide, since
// 32 bits run out in January 4083 and yearly series can reach beyond 3999.
using MinuteCount = std::int64_t;

constexpr MinuteCount MINUTES_PER_DAY = 1440;

// The years a user can enter.
constexpr int FIRST_VALID_YEAR = 1800;
constexpr int LAST_VALID_YEAR = 3999;

// 1 when a is later than b, -1 when earlier, 0 when equal.
int CompareDateTime(const DatumZeit& a, const DatumZeit& b);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// 1 = 1 January.
int DayOfYear(int year, int month, int day);
// Day numbers below 1 count back into the previous year (0 is 31 December), numbers beyond the end
// of the year roll on into the following years.
Datum DayOfYearToDate(int year, int dayNumber);

// firstDayOfWeek 7: Sunday = 1 .. Saturday = 7; any other value: Monday = 1 .. Sunday = 7.
int DayOfWeek(int year, int month, int day, int firstDayOfWeek);
// Weeks begin on Monday; the week holding 1 January is week 1 when that day is a Monday to Thursday,
// else the days before the first Monday are week 0. No wrap into the neighbouring year (0-53).
int WeekNumber(int year, int month, int day);

// The day is read as a signed 8-bit value: day 0 is the last day of the previous month.
MinuteCount DateToMinutes(const Datum& date);
MinuteCount DateTimeToMinutes(const DatumZeit& dateTime);
Datum MinutesToDate(MinuteCount minutes);
DatumZeit MinutesToDateTime(MinuteCount minutes);

// The month's name from the language library, in one of the two buffers of LoadLangText.
const char* MonthName(int month);

// A date typed by the user, in the order of CurrentUser's short date format; two-digit years 80-99
// mean 1980-1999 and 0-79 mean 2000-2079. On any error the year is -1 (and, when report is set, the
// user was told).
Datum ParseDate(std::string_view text, char separator, bool report);
