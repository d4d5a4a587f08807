/*
 * Lays out the printed day, week and month pages inside the rectangle x, y, w, h. The week and
 * month pages divide the height into units, draw title and lines on that grid and leave each day
 * to DrawDayCell; the day page hands its whole area to DrawDayGrid. A font height of 0 in
 * PrintSettings means that sizes are derived from the page height. Days are drawn in ascending
 * order because the cells follow the cursor of TerminListe, which is set once per page.
 */
#include "calendar/ClsListe.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "language/ResourceIds.h"
#include "ui/CalendarPrinting.h"
#include "ui/ClsMainWindow.h"
#include "ui/GdiScope.h"
#include "ui/PainterText.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using platform::DeviceContext;

namespace {

// Painter modes for pages without colour; the coloured form of each is the next number, such as 4
// for the day.
constexpr int kPrintedDay = 3;
constexpr int kPrintedWeek = 5;
constexpr int kPrintedMonth = 9;
constexpr platform::Color kWeekNumberBlue = platform::Rgb(0, 0, 255);

DatumZeit Midnight(const Datum& date) {
    return DatumZeit{date.year, date.month, date.day, 0, 0};
}

// Counts in minutes, so it crosses month and year ends and takes negative values: -2 from 1 May
// gives 29 April.
DatumZeit DaysAfter(const DatumZeit& first, int days) {
    return MinutesToDateTime(DateTimeToMinutes(first) + days * MINUTES_PER_DAY);
}

// Saves the store's cursor and sets it to the first record of the printed period, so the painters walk
// from there; restores it at the end of the page.
class CursorFromDay {
public:
    explicit CursorFromDay(const DatumZeit& first) {
        TerminListe.PushCursor();
        TerminListe.SetCursor(TerminListe.FirstAtOrAfter(first));
    }
    ~CursorFromDay() { TerminListe.PopCursor(); }
    // A copy would pop the saved cursor a second time.
    CursorFromDay(const CursorFromDay&) = delete;
    CursorFromDay& operator=(const CursorFromDay&) = delete;
};

} // namespace

// A twip is a twentieth of a point, so 12 points are 240 twips, or 100 device units at 600 dpi.
// The absolute value drops the sign that the direction of the vertical axis gives, and the
// caller's map mode is put back.
int ClsMainWindow::ScalePrintFont(DeviceContext& dc, int points) const {
    const platform::MapMode previous = dc.GetMapMode();
    dc.SetMapMode(platform::MapMode::Twips);
    const platform::Point device = dc.LPtoDP({0, points * 20});
    dc.SetMapMode(previous);
    return std::abs(device.y);
}

void ClsMainWindow::PrintDayPage(DeviceContext& dc, int x, int y, int w, int h, const Datum& start) {
    const int rowHeight =
        PrintSettings.FontHeight != 0 ? ScalePrintFont(dc, PrintSettings.FontHeight) : h / 34;
    DrawDayGrid(dc, x, y, w, h, rowHeight, Midnight(start),
                PrintSettings.Colored ? kPrintedDay + 1 : kPrintedDay);
}

void ClsMainWindow::PrintWeekPage(DeviceContext& dc, int x, int y, int w, int h, const Datum& start) {
    const int t = PrintSettings.mode == DM_WEEK_TWO_COLUMNS ? 1 : 0;
    dc.Rectangle(x, y, x + w, y + h);
    // The page is 50 units high: 2 for the title and 48 for the days. One column needs 5 * 8 + 2 *
    // 4 = 48. With two columns the cells are twice as high: three days of 16 on the left, two of
    // 16 and two of 8 on the right.
    const double u = h / 50.0;
    int f = PrintSettings.FontHeight != 0 ? ScalePrintFont(dc, PrintSettings.FontHeight) : Truncated(u - 1.5);

    // Gives 0 for Monday to 6 for Sunday whatever Optionen.FirstDayOfWeek says, so the printed
    // week starts on Monday; a Wednesday goes back 2 days.
    const int weekday = DayOfWeek(start.year, start.month, start.day, 1) - 1;
    const DatumZeit first = DaysAfter(Midnight(start), -weekday);
    const DatumZeit last = DaysAfter(first, 6);
    {
        GdiOwned titleFont(dc,
                           dc.CreateFont(ViewFont(FontFace, Truncated((u - 1.5) * 2.0), kBold, kTextFamily)));
        GdiSelection font(dc, titleFont.Get());
        // The title stands on the frame's top line, which an opaque background would cut.
        const int previousBk = dc.SetBkMode(platform::TRANSPARENT);
        // The month of the week's Monday, and that of its Sunday when it differs.
        std::string title = MonthName(first.month);
        if (last.month != first.month) {
            title += "/";
            title += MonthName(last.month);
        }
        dc.TextOut(x + (w - dc.GetTextExtent(title).cx) / 2, Truncated(y + 1.5), title);
        dc.SetBkMode(previousBk);
    }
    if (PrintSettings.FontHeight == 0) {
        // Only a derived size is enlarged, from 18 to 21 for example; a size chosen in the
        // settings stays exact.
        f = f * 7 / 6;
    }
    // Starts at the week's Monday, not at the requested date, because the first cell drawn is
    // Monday's.
    CursorFromDay cursor(first);
    double p = 2.0;
    int columnX = x;
    int columnWidth = w;
    if (t == 1) {
        columnWidth = w / 2;
        dc.MoveTo(x + w / 2, Truncated(y + 2.0 * u + 0.5));
        dc.LineTo(x + w / 2, y + h);
    }
    const int mode = PrintSettings.Colored ? kPrintedWeek + 1 : kPrintedWeek;
    for (int i = 0; i < 7; ++i) {
        const int yi = Truncated(y + u * p + 0.5);
        dc.MoveTo(columnX, yi);
        dc.LineTo(columnX + columnWidth, yi);
        const double full = u * 8 * (1 + t) + 0.5;
        // Saturday and Sunday get half the height of a weekday, matching the smaller step of p
        // below.
        const int height = i < 5 ? Truncated(full) : Truncated(full / 2);
        DrawDayCell(dc, columnX, yi, columnWidth, height, f * 3 / 2, f, f * 3 / 4, DaysAfter(first, i), mode);
        p += i < 5 ? 8 * (1 + t) : 4 * (1 + t);
        // After Wednesday the layout goes on at the top of the right half, just below the title.
        if (t == 1 && i == 2) {
            p = 2.0;
            columnX = x + w / 2;
        }
    }
}

void ClsMainWindow::PrintMonthPage(DeviceContext& dc, int x, int y, int w, int h, const Datum& start) {
    const std::int16_t previousView = ViewMode;
    // ViewMode is global and is changed only while the page is drawn. It and the background mode
    // are put back at the very end, so an early return added in between would have to restore
    // both.
    ViewMode = VIEW_MONTH;
    const int previousBk = dc.SetBkMode(platform::TRANSPARENT);
    // The height is 52 units: 4 for the title and the weekday names, then six week rows of 8.
    const double u = h / 52.0;
    dc.Rectangle(x, Truncated(y + 2.0 * u + 0.5), x + w, y + h);
    int f = PrintSettings.FontHeight != 0 ? ScalePrintFont(dc, PrintSettings.FontHeight) : Truncated(u - 1.5);
    {
        GdiOwned titleFont(dc, dc.CreateFont(ViewFont(FontFace, f * 2, kBold, kTextFamily)));
        GdiSelection font(dc, titleFont.Get());
        char title[64];
        std::snprintf(title, sizeof title, "%s %d", MonthName(start.month), start.year);
        const unsigned align = dc.SetTextAlign(platform::TA_CENTER);
        dc.TextOut(x + w / 2, Truncated(y + 1.5), title);
        dc.SetTextAlign(align);
    }
    const int mode = PrintSettings.Colored ? kPrintedMonth + 1 : kPrintedMonth;
    GdiOwned headerFont(dc, dc.CreateFont(ViewFont(FontFace, f * 3 / 2, kBold, kTextFamily)));
    GdiSelection font(dc, headerFont.Get());
    // Reserves a strip on the left for the week numbers, as wide as a two-digit sample with its
    // dot and a blank.
    const int wn = dc.GetTextExtent("88. ").cx;
    const int gridX = x + wn;
    const int cw = (w - wn) / 7;
    if (PrintSettings.FontHeight == 0) {
        // Comes after the title and header fonts are created, so these keep the smaller size and
        // only the cell fonts derived later grow.
        f = f * 7 / 6;
    }
    for (int i = 0; i <= 5; ++i) {
        const int yl = Truncated(y + u * (4 + 8 * i) + 0.5);
        dc.MoveTo(gridX, yl);
        dc.LineTo(x + w, yl);
    }
    for (int i = 0; i <= 6; ++i) {
        const int xl = Truncated(gridX + i * cw + 0.5);
        dc.MoveTo(xl, Truncated(y + 4 * u + 0.5));
        dc.LineTo(xl, Truncated(y + 52 * u + 0.5));
    }

    const int yh = Truncated(y + 2.5 * u + 0.5);
    const bool sundayFirst = Optionen.FirstDayOfWeek == 7;
    {
        const TextAlignScope centred(dc, platform::TA_CENTER);
        for (int d = 0; d < 7; ++d) {
            // d counts from Monday. With Sunday first, Monday moves to column 1 and Sunday, d = 6,
            // wraps to column 0.
            const int column = sundayFirst ? (d + 1) % 7 : d;
            const int cx = Truncated(gridX + (column + 0.5) * cw + 0.5);
            if (d == 6) {
                const TextColourScope holiday(dc, InkColour(FarbTabelle[FARB_PUBLIC_HOLIDAYS].colour, mode));
                dc.TextOut(cx, yh, LoadLangText(IDS_SUNDAY_SHORT));
            } else {
                dc.TextOut(cx, yh, LoadLangText(IDS_MONDAY_SHORT + static_cast<unsigned>(d)));
            }
        }
    }

    const int dw = DayOfWeek(start.year, start.month, 1, Optionen.FirstDayOfWeek);
    const int n = DaysInMonth(start.year, start.month);
    {
        const TextAlignScope right(dc, platform::TA_RIGHT);
        const TextColourScope blue(dc, InkColour(kWeekNumberBlue, mode));
        // Rounds up to whole weeks: a month of 31 days starting in column 6 fills 36 cells, so 36
        // / 7 gives 5 and the remainder adds a sixth row.
        const int rows = (dw + n - 1) / 7 + ((dw + n - 1) % 7 != 0 ? 1 : 0);
        // Only the first row asks for its week number and the others count on from it; a row whose
        // number is not above 0 stays blank.
        int week = WeekNumber(start.year, start.month, 1);
        for (int r = 0; r < rows; ++r, ++week) {
            if (week > 0) {
                char text[16];
                std::snprintf(text, sizeof text, "%2d.", week);
                dc.TextOut(gridX, Truncated(yh + u * (4 + 8 * r) + 0.5), text);
            }
        }
    }

    const int fc = PrintSettings.FontHeight != 0 ? ScalePrintFont(dc, PrintSettings.FontHeight) : f * 2 / 3;
    // Takes the header's offset off again, which leads back to about y, so the cells line up with
    // the grid lines at 4 + 8 * row units.
    const int yg = Truncated(yh - (2.5 * u + 0.5));
    CursorFromDay cursor(DatumZeit{start.year, start.month, 1, 0, 0});
    // dw counts from 1 and columns from 0. After column 6 the next day starts a new row.
    int column = dw - 1;
    int row = 0;
    for (int d = 1; d <= n; ++d) {
        const DatumZeit date{start.year, start.month, static_cast<std::uint8_t>(d), 0, 0};
        DrawDayCell(dc, Truncated(gridX + column * cw + 0.5), Truncated(yg + u * (4 + 8 * row) + 0.5), cw,
                    Truncated(8 * u + 0.5), fc * 3 / 2, fc, fc * 3 / 4, date, mode);
        if (++column > 6) {
            column = 0;
            ++row;
        }
    }
    dc.SetBkMode(previousBk);
    ViewMode = previousView;
}
