#pragma once

namespace platform {

struct LocalTime {
    int year;
    int month;  // 1-12
    int day;    // 1-31
    int hour;   // 0-23
    int minute; // 0-59
    int second; // 0-59
};

// The local wall-clock time, or the time a test has set.
LocalTime CurrentLocalTime();

// Test seam: while set, CurrentLocalTime returns this time.
void SetClockForTests(const LocalTime& time);
void ResetClockForTests();

} // namespace platform
