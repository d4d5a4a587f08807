/*
 * Supplies the local time from the system clock unless a stored override replaces it; the override
 * stays fixed until it is reset.
 */
#include "platform/Clock.h"

#include <ctime>
#include <optional>

namespace platform {

namespace {

std::optional<LocalTime>& TestTime() {
    static std::optional<LocalTime> time;
    return time;
}

LocalTime SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // A leap second would give 60, which no caller expects.
    const int second = parts.tm_sec > 59 ? 59 : parts.tm_sec;
    // std::tm counts years from 1900 and months from 0, so 100 and 0 become 2000 and 1.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, second};
}

} // namespace

LocalTime CurrentLocalTime() {
    if (TestTime()) {
        return *TestTime();
    }
    return SystemLocalTime();
}

void SetClockForTests(const LocalTime& time) {
    TestTime() = time;
}

void ResetClockForTests() {
    TestTime().reset();
}

} // namespace platform
