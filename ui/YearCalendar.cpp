/*
 * Draws a year as three columns by four rows of month blocks and finds the day under a point.
 * Within a block the weeks run as columns and the weekdays as rows. Drawing and hit test share the
 * fitted font, GeometryOf and DayPlace, so a hit matches the picture only if both get the same
 * position, height and year. The font is fitted once and kept in YearCalendarFont; later calls
 * with another width do not change it, while the row height still follows the height passed in.
 */
#include "ui/YearCalendar.h"

#include "calendar/DateArithmetic.h"
#include "calendar/Feiertage.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "language/ResourceIds.h"
#include "ui/GdiScope.h"

#include <algorithm>
#include <string>

YearCalendarFontSatz YearCalendarFont;

namespace {

constexpr int kDaysInWeek = 7;
constexpr platform::Color kBlack = platform::Rgb(0, 0, 0);

platform::FontSpec CalendarFont(int size) {
    return platform::FontSpec{.height = size, .weight = 800, .pitchAndFamily = 0x22};
}

int AscentOf(platform::DeviceContext& dc, int size) {
    GdiOwned font(dc, dc.CreateFont(CalendarFont(size)));
    GdiSelection selection(dc, font.Get());
    return dc.GetTextMetrics().ascent;
}

int CellWidthOf(platform::DeviceContext& dc, int size) {
    GdiOwned font(dc, dc.CreateFont(CalendarFont(size)));
    GdiSelection selection(dc, font.Get());
    // A cell is as wide as a two-digit day number with a blank before it.
    return dc.GetTextExtent(" 22").cx;
}

// Grows the font until its ascent exceeds one unit, then shrinks it until the calendar fits the width.
// Both loops are bounded: a font whose size is quantised or a very narrow width must not hang the paint.
YearCalendarFontSatz FitFont(platform::DeviceContext& dc, int unit, int width) {
    const int largest = 4 * unit + 8;
    int size = std::max(unit, 1);
    // With a unit of 10 the search starts at size 10 and gives up at 48.
    while (size < largest && AscentOf(dc, size) <= unit) {
        ++size;
    }
    int cellWidth = CellWidthOf(dc, size);
    // The calendar is 19.5 cells wide: 1.5 for the weekday labels and 18 for three blocks of 6.
    // For a width of 300, a cell of 16 needs 312 and is too wide, while 15 needs 292 and fits.
    while (size > 1 && cellWidth * 39 / 2 > width) {
        --size;
        cellWidth = CellWidthOf(dc, size);
    }
    return {size, cellWidth, true};
}

const YearCalendarFontSatz& FittedFont(platform::DeviceContext& dc, int unit, int width) {
    // The arguments count only while fitted is false; afterwards the stored values are returned
    // unchanged.
    if (!YearCalendarFont.fitted) {
        YearCalendarFont = FitFont(dc, unit, width);
    }
    return YearCalendarFont;
}

// Where the parts of one calendar lie.
struct Geometry {
    int unit;
    int cellWidth;
    int gridLeft;
    int gridTop;

    // A block is 6 cells wide and 9 units high: seven weekday rows and two units for the month
    // name and spacing. May, month 5, lies one block right and one block down.
    int BlockLeft(int month) const { return gridLeft + ((month - 1) % 3) * 6 * cellWidth; }
    int BlockTop(int month) const { return gridTop + ((month - 1) / 3) * 9 * unit; }
};

Geometry GeometryOf(int x, int y, int unit, int cellWidth) {
    return {unit, cellWidth, x + cellWidth * 3 / 2, y + 4 * unit};
}

// The week column and weekday row of a day within its month block.
platform::Point DayPlace(int year, int month, int day) {
    // Counts days from the start of the week that holds the 1st. If the 1st is the third day of
    // the week, the 15th gives p = 2 + 14 = 16, so column 2, row 2. The largest p, 6 + 30 = 36,
    // still falls in the sixth column.
    const int p = DayOfWeek(year, month, 1, Optionen.FirstDayOfWeek) - 1 + day - 1;
    return {p / kDaysInWeek, p % kDaysInWeek};
}

int SundayRow() {
    return Optionen.FirstDayOfWeek == 7 ? 0 : kDaysInWeek - 1;
}

platform::Color ItemColour(int item) {
    return FarbTabelle[static_cast<std::size_t>(item)].colour;
}

void DrawTitle(platform::DeviceContext& dc, const Geometry& g, int y, int size, int year) {
    GdiOwned font(dc, dc.CreateFont(CalendarFont(size * 7 / 4)));
    GdiSelection selection(dc, font.Get());
    TextColourScope colour(dc, kBlack);
    const std::string title = std::to_string(year);
    // Nine cells are half the grid's width. The title is measured in its own larger font, so that
    // font must be selected first, and the text must be left-aligned.
    dc.TextOut(g.gridLeft + 9 * g.cellWidth - dc.GetTextExtent(title).cx / 2, y, title);
}

void DrawGrid(platform::DeviceContext& dc, const Geometry& g) {
    // The lines start 1.7 units above the first day row so that the month name, at 1.5 units above
    // it, lies inside its box.
    const int top = g.gridTop - g.unit * 17 / 10;
    for (int k = 0; k <= 4; ++k) {
        dc.MoveTo(g.gridLeft, top + k * 9 * g.unit);
        dc.LineTo(g.gridLeft + 18 * g.cellWidth, top + k * 9 * g.unit);
    }
    for (int k = 0; k <= 3; ++k) {
        dc.MoveTo(g.gridLeft + k * 6 * g.cellWidth, top);
        dc.LineTo(g.gridLeft + k * 6 * g.cellWidth, top + 36 * g.unit);
    }
}

void DrawWeekdayLabels(platform::DeviceContext& dc, const Geometry& g) {
    // Needs the day font selected and left alignment, so it runs before DrawMonth switches the
    // alignment. The labels begin the width of "Mo " left of the grid.
    const int left = g.gridLeft - dc.GetTextExtent("Mo ").cx;
    const bool sundayFirst = Optionen.FirstDayOfWeek == 7;
    for (int row = 0; row < 4; ++row) {
        int top = g.gridTop + row * 9 * g.unit;
        const auto label = [&](unsigned text, int item) {
            TextColourScope colour(dc, ItemColour(item));
            dc.TextOut(left, top, LoadLangText(text));
            top += g.unit;
        };
        if (sundayFirst) {
            label(IDS_SUNDAY_SHORT, FARB_PUBLIC_HOLIDAYS);
        }
        // Relies on the text numbers from Monday to Sunday being consecutive, with Sunday last.
        for (unsigned text = IDS_MONDAY_SHORT; text < IDS_SUNDAY_SHORT; ++text) {
            label(text, FARB_WEEK_DAYS);
        }
        if (!sundayFirst) {
            label(IDS_SUNDAY_SHORT, FARB_PUBLIC_HOLIDAYS);
        }
    }
}

bool IsPublicHoliday(int year, int month, int day) {
    // Only the flag matters here; the returned name is dropped.
    bool isPublic = false;
    HolidayName(year, month, day, isPublic);
    return isPublic;
}

void DrawMonth(platform::DeviceContext& dc, const Geometry& g, int year, int month) {
    const int left = g.BlockLeft(month);
    const int top = g.BlockTop(month);
    {
        TextColourScope colour(dc, kBlack);
        dc.SetTextAlign(platform::TA_CENTER);
        dc.TextOut(left + 3 * g.cellWidth, top - g.unit * 3 / 2, MonthName(month));
    }
    // Right alignment lines up one- and two-digit numbers at the right edge of their cell, the
    // same cell YearCalendarDateAt tests. The caller restores the alignment.
    dc.SetTextAlign(platform::TA_RIGHT);
    for (int day = 1; day <= DaysInMonth(year, month); ++day) {
        const platform::Point place = DayPlace(year, month, day);
        const bool red = place.y == SundayRow() || IsPublicHoliday(year, month, day);
        TextColourScope colour(dc, ItemColour(red ? FARB_PUBLIC_HOLIDAYS : FARB_WEEK_DAYS));
        dc.TextOut(left + (place.x + 1) * g.cellWidth, top + place.y * g.unit, std::to_string(day));
    }
}

} // namespace

int DrawYearCalendar(platform::DeviceContext& dc, int x, int y, int width, int height, int year) {
    // Rounds down, so all vertical distances are multiples of a whole pixel count: a height of 415
    // still gives 10.
    const int unit = height / 40;
    const YearCalendarFontSatz font = FittedFont(dc, unit, width);
    const Geometry g = GeometryOf(x, y, unit, font.cellWidth);
    // The previous alignment and background mode are kept to be put back at the end, since the
    // month blocks leave other settings behind.
    const unsigned align = dc.SetTextAlign(platform::TA_LEFT);
    const int mode = dc.SetBkMode(platform::TRANSPARENT);
    DrawTitle(dc, g, y, font.size, year);
    DrawGrid(dc, g);
    {
        GdiOwned dayFont(dc, dc.CreateFont(CalendarFont(font.size)));
        GdiSelection selection(dc, dayFont.Get());
        DrawWeekdayLabels(dc, g);
        for (int month = 1; month <= 12; ++month) {
            DrawMonth(dc, g, year, month);
        }
    }
    dc.SetBkMode(mode);
    dc.SetTextAlign(align);
    return font.cellWidth * 39 / 2;
}

Datum YearCalendarDateAt(platform::DeviceContext& dc, int x, int y, int width, int height, int year,
                         platform::Point point, int& calendarWidth) {
    const int unit = height / 40;
    const YearCalendarFontSatz font = FittedFont(dc, unit, width);
    const Geometry g = GeometryOf(x, y, unit, font.cellWidth);
    // Set before the search, so the caller gets the width even when no day is hit.
    calendarWidth = font.cellWidth * 39 / 2;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= DaysInMonth(year, month); ++day) {
            const platform::Point place = DayPlace(year, month, day);
            const int left = g.BlockLeft(month) + place.x * g.cellWidth;
            const int top = g.BlockTop(month) + place.y * g.unit;
            // Neighbouring cells share their edges. Because the search runs in date order, a point
            // on a shared edge goes to the earlier day.
            if (point.x >= left && point.x <= left + g.cellWidth && point.y >= top &&
                point.y <= top + g.unit) {
                return Datum{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(day),
                             static_cast<std::uint8_t>(month)};
            }
        }
    }
    // A miss keeps the year, with day and month 0.
    return Datum{static_cast<std::int16_t>(year), 0, 0};
}
