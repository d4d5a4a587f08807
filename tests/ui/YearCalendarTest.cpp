/*
 * Draws the year calendar on a recording surface and checks the recorded text calls for place and
 * colour, then asks for the day under given points. Number and Label pick single calls out of the
 * recording, so the tests depend on the order of drawing. The font in YearCalendarFont is global
 * and kept between drawings, so it is reset wherever a drawing must start afresh.
 */
#include "ui/YearCalendar.h"

#include "calendar/Feiertage.h"
#include "tests/ui/CalendarFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::RecordingSurface;

// Two distinct colours, so that a recorded text tells which entry of FarbTabelle it was drawn
// with.
constexpr platform::Color kHoliday = platform::Rgb(255, 0, 0);
constexpr platform::Color kWeekday = platform::Rgb(0, 0, 128);

// With the fixed metrics of the recording surface a calendar 400 pixels high has the unit 10, the font
// size 14 and the cell width 21 (" 22"), so the grid starts at x 31 and y 40.
class YearCalendarTest : public uitests::CalendarTest {
protected:
    YearCalendarTest() {
        YearCalendarFont = {};
        FarbTabelle[FARB_PUBLIC_HOLIDAYS].colour = kHoliday;
        FarbTabelle[FARB_WEEK_DAYS].colour = kWeekday;
    }
    ~YearCalendarTest() override { YearCalendarFont = {}; }

    // The number drawn for a day of a month: its cell and colour.
    static RecordingSurface::Call Number(const RecordingSurface& surface, int month, int day) {
        // The months are told apart by counting: the third "1" belongs to March. This holds only
        // for days that every earlier month has too; a 31 in March would be the second match, not
        // the third.
        int seen = 0;
        for (const RecordingSurface::Call& call : surface.CallsOf(RecordingSurface::Op::Text)) {
            // The font height keeps out equal text drawn in another size.
            if (call.font.height == 14 && call.text == std::to_string(day) && ++seen == month) {
                return call;
            }
        }
        ADD_FAILURE() << "no number " << day << " in month " << month;
        // An empty call lets the test go on to its own expectations after the failure is noted.
        return {};
    }

    // Gives the first match, so for a weekday name that is repeated it is the one drawn first.
    static RecordingSurface::Call Label(const RecordingSurface& surface, const std::string& text) {
        for (const RecordingSurface::Call& call : surface.CallsOf(RecordingSurface::Op::Text)) {
            if (call.text == text) {
                return call;
            }
        }
        ADD_FAILURE() << "no label " << text;
        return {};
    }
};

TEST_F(YearCalendarTest, DaysSitInTheirWeekdayRowsForBothFirstDaysOfTheWeek) {
    struct Case {
        int firstDay;
        int januaryFirstRow;   // 1.1.2024 is a Monday
        int sundayLabelTop;    // the first month row's "So"
        int januarySeventhCol; // a Sunday
    };
    // With Monday first, 1 to 7 January fill column 0 and "So" is row 6, at 40 + 6 * 10 = 100.
    // With Sunday first, the 1st moves to row 1 and the 7th opens column 1, with its right edge at
    // 31 + 21 * 2 = 73.
    for (const Case& c : {Case{1, 0, 100, 0}, Case{7, 1, 40, 1}}) {
        SetFirstDayOfWeek(c.firstDay);
        uitests::RecordingContext context(1200, 500);
        // The result is the width used, not the 1000 offered: 819 / 2 is 409 in whole numbers.
        EXPECT_EQ(DrawYearCalendar(*context.dc, 0, 0, 1000, 400, 2024), 21 * 39 / 2);
        const RecordingSurface& surface = *context.surface;

        const RecordingSurface::Call first = Number(surface, 1, 1);
        EXPECT_EQ(first.rect.right, 52) << c.firstDay;
        EXPECT_EQ(first.rect.top, 40 + 10 * c.januaryFirstRow) << c.firstDay;
        const RecordingSurface::Call sunday = Number(surface, 1, 7);
        EXPECT_EQ(sunday.rect.right, 31 + 21 * (c.januarySeventhCol + 1)) << c.firstDay;
        EXPECT_EQ(sunday.color, kHoliday) << c.firstDay;

        const RecordingSurface::Call so = Label(surface, "So");
        EXPECT_EQ(so.rect.top, c.sundayLabelTop) << c.firstDay;
        EXPECT_EQ(so.color, kHoliday) << c.firstDay;
        EXPECT_EQ(Label(surface, "Mo").color, kWeekday) << c.firstDay;
        // A font or pen left selected in the device context could not be deleted properly.
        EXPECT_TRUE(context.dc->OnlyStockObjectsSelected());
        // The second case must not draw with the font found for the first.
        YearCalendarFont = {};
    }
}

TEST_F(YearCalendarTest, OnlySundaysAndPublicHolidaysAreInTheHolidayColour) {
    // Has to come before LoadHolidayTable, which looks for its file in the program's directory.
    testsupport::ProgramDirectoryGuard program(uitests::BinaryDirectory());
    ASSERT_TRUE(LoadHolidayTable()) << "the distribution's KALVENTO.FTD is built beside the program";
    uitests::RecordingContext context(1200, 500);
    DrawYearCalendar(*context.dc, 0, 0, 1000, 400, 2026);
    const RecordingSurface& surface = *context.surface;
    // In 2026 this is a Thursday and 25 December a Friday, so their colour can come only from the
    // holiday table.
    EXPECT_EQ(Number(surface, 1, 1).color, kHoliday);   // Neujahr
    EXPECT_EQ(Number(surface, 12, 25).color, kHoliday); // Weihnachten
    EXPECT_EQ(Number(surface, 1, 2).color, kWeekday);
    EXPECT_EQ(Number(surface, 12, 24).color, kWeekday); // a holiday, but no public one
    EXPECT_EQ(Number(surface, 3, 1).color, kHoliday);   // a Sunday
}

TEST_F(YearCalendarTest, APointGivesTheDayWhoseNumberItIsOn) {
    uitests::RecordingContext context(1200, 500);
    const std::pair<platform::Point, Datum> cases[] = {
        {{40, 45}, uitests::Day(2024, 1, 1)},
        {{52, 50}, uitests::Day(2024, 1, 1)}, // a shared edge goes to the earlier day
        {{53, 45}, uitests::Day(2024, 1, 8)},
        {{400, 325}, uitests::Day(2024, 12, 31)},
    };
    // Column 0 spans x 31 to 52 and row 0 y 40 to 50; x 53 is already in column 1, a week later.
    for (const auto& [point, date] : cases) {
        int width = 0;
        EXPECT_EQ(YearCalendarDateAt(*context.dc, 0, 0, 1000, 400, 2024, point, width), date)
            << point.x << "," << point.y;
        // The same width as DrawYearCalendar returns for this space.
        EXPECT_EQ(width, 409);
    }
    int width = 0;
    // A point outside the numbers gives a date with month 0.
    EXPECT_EQ(YearCalendarDateAt(*context.dc, 0, 0, 1000, 400, 2024, {5, 5}, width).month, 0);
}

TEST_F(YearCalendarTest, ASpaceTooSmallStillEndsWithAUsableFont) {
    for (const platform::Size size :
         {platform::Size{10, 400}, platform::Size{1000, 20}, platform::Size{0, 0}}) {
        // Reset for each size, so that a font from the size before cannot satisfy the check.
        YearCalendarFont = {};
        uitests::RecordingContext context(1200, 500);
        DrawYearCalendar(*context.dc, 0, 0, size.cx, size.cy, 2026);
        EXPECT_GE(YearCalendarFont.size, 1) << size.cx << "x" << size.cy;
        EXPECT_TRUE(context.dc->OnlyStockObjectsSelected());
    }
}

} // namespace
