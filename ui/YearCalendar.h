#pragma once

#include "calendar/DatumZeit.h"
#include "platform/DeviceContext.h"

// The font size and cell width of the year calendars of the go-to popup: fitted at the first drawing of
// the run and kept, so that later drawings and the hit tests use the same geometry.
struct YearCalendarFontSatz {
    int size = 0;
    int cellWidth = 0;
    bool fitted = false;
};
extern YearCalendarFontSatz YearCalendarFont;

// Twelve small month blocks with their day numbers, Sundays and public holidays in the holiday colour.
// Gives the width of the drawn calendar in pixels.
int DrawYearCalendar(platform::DeviceContext& dc, int x, int y, int width, int height, int year);

// The day whose number lies under the point (edges included), month 0 when none; calendarWidth gets the
// calendar's width as DrawYearCalendar gives it.
Datum YearCalendarDateAt(platform::DeviceContext& dc, int x, int y, int width, int height, int year,
                         platform::Point point, int& calendarWidth);
