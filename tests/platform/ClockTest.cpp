/*
 * Checks that a clock guard fixes the local time while it exists, here at a leap day, and that the
 * real time returns afterwards.
 */
#include "platform/Clock.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(Clock, TestSeamHoldsTheTimeAndReleasesIt) {
    {
        // The inner braces matter: the guard must be destroyed before the clock is read again
        // below.
        testsupport::ClockGuard guard(2024, 2, 29, 23, 59, 58);
        const platform::LocalTime t = platform::CurrentLocalTime();
        EXPECT_EQ(t.year, 2024);
        EXPECT_EQ(t.month, 2);
        EXPECT_EQ(t.day, 29);
        EXPECT_EQ(t.hour, 23);
        EXPECT_EQ(t.minute, 59);
        EXPECT_EQ(t.second, 58);
    }
    const std::time_t now = std::time(nullptr);
    std::tm expected{};
    localtime_r(&now, &expected);
    const platform::LocalTime t = platform::CurrentLocalTime();
    // In std::tm years count from 1900 and months from 0.
    EXPECT_EQ(t.year, expected.tm_year + 1900);
    EXPECT_EQ(t.month, expected.tm_mon + 1);
    EXPECT_GE(t.day, 1);
    EXPECT_LE(t.day, 31);
}

} // namespace
