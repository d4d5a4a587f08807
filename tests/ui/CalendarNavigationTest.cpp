/*
 * Runs a table of dates through StepDate and compares each answer with the expected one. An empty
 * optional stands for a step that would leave the years 1800 to 3999. A failed check prints the
 * view and the date, so the row can be found.
 */
#include "ui/CalendarNavigation.h"
#include "calendar/Optionen.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Takes the date in day, month, year order and passes it on as year, day, month, the order of
// Datum's fields. The casts are needed because braces reject narrowing from int.
Datum D(int day, int month, int year) {
    return Datum{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(day),
                 static_cast<std::uint8_t>(month)};
}

struct Case {
    int view;
    NavigationStep step;
    Datum from;
    std::optional<Datum> to; // nothing: refused with a beep
};

} // namespace

TEST(CalendarNavigation, StepsOfEveryViewAndTheirLimits) {
    using enum NavigationStep;
    // Far steps are seven days in the day view, a month in the week view, a year in the month view
    // and ten years in the year view: 1810 reaches 1800, but 1809 would give 1799 and is refused.
    const Case cases[] = {
        {VIEW_DAY, Next, D(31, 12, 1997), D(1, 1, 1998)},
        {VIEW_DAY, Next, D(31, 12, 3999), std::nullopt},
        {VIEW_DAY, Previous, D(1, 1, 1800), std::nullopt},
        {VIEW_DAY, NextFar, D(28, 12, 2026), D(4, 1, 2027)},
        {VIEW_DAY, PreviousFar, D(3, 1, 2027), D(27, 12, 2026)},
        {VIEW_WEEK, Next, D(29, 12, 2026), D(5, 1, 2027)},
        {VIEW_WEEK, PreviousFar, D(15, 3, 2026), D(15, 2, 2026)},
        {VIEW_WEEK, Previous, D(3, 1, 1800), std::nullopt},
        {VIEW_MONTH, Next, D(10, 12, 1997), D(10, 1, 1998)},
        {VIEW_MONTH, Previous, D(10, 1, 1800), std::nullopt},
        {VIEW_MONTH, Next, D(10, 12, 3999), std::nullopt},
        {VIEW_MONTH, NextFar, D(10, 6, 2026), D(10, 6, 2027)},
        {VIEW_YEAR, Next, D(1, 1, 3999), std::nullopt},
        {VIEW_YEAR, PreviousFar, D(1, 1, 1809), std::nullopt},
        {VIEW_YEAR, PreviousFar, D(1, 1, 1810), D(1, 1, 1800)},
        {VIEW_YEAR, NextFar, D(1, 1, 3989), D(1, 1, 3999)},
        {VIEW_YEAR, NextFar, D(1, 1, 3990), std::nullopt},
        // A day the new month lacks becomes its last day.
        {VIEW_MONTH, Next, D(31, 1, 2026), D(28, 2, 2026)},
        {VIEW_WEEK, NextFar, D(31, 1, 2024), D(29, 2, 2024)},
        {VIEW_YEAR, Next, D(29, 2, 2024), D(28, 2, 2025)},
        // Modes that show no view keep the date.
        {3, Next, D(5, 5, 2026), D(5, 5, 2026)},
    };
    for (const Case& c : cases) {
        const std::optional<Datum> result = StepDate(c.from, c.view, c.step);
        // Stops the test on a mismatch, so *c.to below is never read while empty. The int casts
        // print day and month as numbers, not characters.
        ASSERT_EQ(result.has_value(), c.to.has_value()) << "view " << c.view << " from " << int(c.from.day)
                                                        << "." << int(c.from.month) << "." << c.from.year;
        if (result) {
            EXPECT_EQ(*result, *c.to) << "view " << c.view << " from " << int(c.from.day) << "."
                                      << int(c.from.month) << "." << c.from.year << " gave "
                                      << int(result->day) << "." << int(result->month) << "." << result->year;
        }
    }
}
