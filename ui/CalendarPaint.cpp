/*
 * Draws the calendar window as a day, week, month or year view and keeps the geometry in layout_.
 * PaintView clears layout_, works out the font sizes, selects the fonts and then runs one view
 * painter. The week, month and year painters set the cursor of TerminListe to their first day and
 * go through the days in date order. The index of DayRects depends on the view: day of the month
 * for a week, cell number for a month, day of the year less one for a year.
 */
#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/Feiertage.h"
#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "ui/ClsDayWindow.h"
#include "ui/ClsMainWindow.h"
#include "ui/GdiScope.h"
#include "ui/PainterText.h"

#include <algorithm>
#include <cstdio>
#include <string>

using platform::Color;
using platform::DeviceContext;
using platform::Rect;

namespace {

constexpr Color kBlack = platform::Rgb(0, 0, 0);
constexpr Color kWhite = platform::Rgb(255, 255, 255);

Color Item(int index) {
    return FarbTabelle[static_cast<std::size_t>(index)].colour;
}

// DatumZeit takes the month before the day, while Datum takes the day before the month, as in
// PaintMonthView; a brace list copied from one to the other would swap them.
DatumZeit AtMidnight(const Datum& date) {
    return DatumZeit{date.year, date.month, date.day, 0, 0};
}

std::int16_t Short(int value) {
    return static_cast<std::int16_t>(value);
}

void Line(DeviceContext& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

// Grid lines of the week and month views: with the 3-D look a black line before and a white one on the
// place, where the index allows each.
class GridLines {
public:
    explicit GridLines(DeviceContext& dc)
        : dc_(dc), highlight_(dc, dc.CreatePen(platform::PS_SOLID, 1, kWhite)) {}

    void Across(int x1, int x2, int y, bool shadow, bool light) {
        if (!Optionen.Look3D) {
            Line(dc_, x1, y, x2, y);
            return;
        }
        if (shadow) {
            Line(dc_, x1, y - 1, x2, y - 1);
        }
        if (light) {
            GdiSelection pen(dc_, highlight_.Get());
            Line(dc_, x1, y, x2, y);
        }
    }

    void Down(int x, int y1, int y2, bool shadow, bool light) {
        if (!Optionen.Look3D) {
            // LineTo stops short of its end point, so the extra pixel closes the corner at the
            // bottom line.
            Line(dc_, x, y1, x, y2 + 1);
            return;
        }
        if (shadow) {
            Line(dc_, x - 1, y1, x - 1, y2);
        }
        if (light) {
            GdiSelection pen(dc_, highlight_.Get());
            Line(dc_, x, y1, x, y2);
        }
    }

    platform::GdiObject Highlight() const { return highlight_.Get(); }

private:
    DeviceContext& dc_;
    GdiOwned highlight_;
};

// Weekday number n (1 .. 7 from the first day of the week) to its short name's text and colour item.
unsigned WeekdayText(int n) {
    // Counts from Monday as 0: with Sunday first, n = 1 gives (1 - 2 + 7) % 7 = 6, Sunday;
    // otherwise n = 1 gives 0, Monday. The texts from Monday to Saturday need consecutive ids,
    // while Sunday has one of its own.
    const int monday = Optionen.FirstDayOfWeek == 7 ? 2 : 1;
    const int index = (n - monday + 7) % 7;
    return index == 6 ? IDS_SUNDAY_SHORT : IDS_MONDAY_SHORT + static_cast<unsigned>(index);
}

} // namespace

// Lent by PaintView for one paint. The painters change fonts through the one shared selection, so
// whoever selects the cell font must switch back before the next heading text.
struct ClsMainWindow::PaintFonts {
    GdiSelection& selection;
    platform::GdiObject heading;
    platform::GdiObject cell;
    int headingHeight;
    int smallHeight;
    int margin;
};

// Where the year view's walk over the days stands.
struct ClsMainWindow::YearWalk {
    DeviceContext& dc;
    PaintFonts& fonts;
    platform::GdiObject weekFont;
    platform::GdiObject boxBrush;
    int x1;
    int yS;
    int cw;
    int rh;
    int w22;
    int bandPitch;
    // These three carry on from month to month: the last week number counted, the left edge of the
    // current week column and the top of the current band.
    int week = 0;
    int x = 0;
    int yb = 0;
};

void ClsMainWindow::Paint(DeviceContext& dc, const Rect&) {
    PaintView(dc, ClientRect());
    // The day popup's list follows the store as the calendar does.
    if (DayPopup) {
        DayPopup->Invalidate();
    }
}

void ClsMainWindow::PaintView(DeviceContext& dc, const Rect& client) {
    // A new size moves every day, so the last selection frame is not drawn over.
    if (client != lastClient_) {
        ForgetSelectionFrame();
        lastClient_ = client;
    }
    if (Optionen.BackgroundAppointmentsUnset) {
        if (dc.GetDeviceCaps(platform::NUMCOLORS) <= 256) {
            FarbTabelle[FARB_BACKGROUND_APPOINTMENTS].colour = kWhite;
            FarbTabelle[kFirstCategoryItem].colour = kWhite;
        }
        Optionen.BackgroundAppointmentsUnset = 0;
    }
    dc.FillSolidRect(client, Item(FARB_BACKGROUND_PROGRAM));
    layout_ = {};

    layout_.CellFontHeight = Short(std::clamp<int>(client.Height() / 26, MinStdFontHeight, MaxStdFontHeight));
    const int headingHeight = layout_.CellFontHeight * 3 / 2;
    const int smallHeight = headingHeight * 2 / 3;
    const int margin = headingHeight * 6 / 7 + 3;
    // May change CellFontHeight, so it has to run before the cell font is created; the heading
    // keeps the size worked out above.
    if (DisplayMode == VIEW_DAY) {
        FitDayViewFont(client, headingHeight);
    }

    GdiOwned heading(dc, dc.CreateFont(ViewFont(FontFace, headingHeight, kBold, kHeadingFamily)));
    GdiOwned cell(dc, dc.CreateFont(ViewFont(FontFace, layout_.CellFontHeight,
                                             Optionen.BoldFont ? kBold : kNormal, kTextFamily)));
    // Declared after the fonts, so it is destroyed first and the fonts are out of the context
    // before they are deleted.
    GdiSelection font(dc, heading.Get());
    const BackgroundModeScope transparent(dc, platform::TRANSPARENT);
    ComputeHolidays(DisplayDate.year, false);
    // The painters move the list cursor, so it is saved here and put back after the switch; a
    // return in between would leave the saved entry behind.
    TerminListe.PushCursor();
    PaintFonts fonts{font, heading.Get(), cell.Get(), headingHeight, smallHeight, margin};
    switch (DisplayMode) {
    case VIEW_DAY:
        PaintDayView(dc, client, fonts);
        break;
    case VIEW_WEEK:
        PaintWeekView(dc, client, fonts);
        break;
    case VIEW_MONTH:
        PaintMonthView(dc, client, fonts);
        break;
    case VIEW_YEAR:
        PaintYearView(dc, client, fonts);
        break;
    default:
        break;
    }
    TerminListe.PopCursor();
}

// Moves the cell font by at most one pixel up and one down to fit the heading and 24 lines. The
// margin and origin must match those in PaintDayView. A client area from 0 to 660 gives y0 = 10, g
// = 651, a heading of 37 and, within the limits, a font of 25; the estimate 10 + 37 + 600 - 21 =
// 626 reaches 651 - 25 - 2 = 624, so the font drops to 24 and the estimate to 602.
void ClsMainWindow::FitDayViewFont(const Rect& client, int headingHeight) {
    const int m = client.bottom / 66;
    const int y0 = client.top + m;
    const int j = client.bottom - y0 + 1 - m;
    const int g = y0 + j;
    int height = layout_.CellFontHeight;
    int estimate = y0 + headingHeight + 24 * height - 21;
    if (y0 + m + j - 26 - 2 * height > estimate && height < MaxStdFontHeight) {
        ++height;
        estimate = y0 + m + headingHeight + 24 * height - 21;
    }
    if (estimate >= g - height - 2 && height > MinStdFontHeight) {
        --height;
        estimate = y0 + headingHeight + 24 * height - 21;
    }
    layout_.CellFontHeight = Short(height);
    layout_.DayGridBottom = Short(estimate);
}

void ClsMainWindow::PaintDayView(DeviceContext& dc, const Rect& client, PaintFonts&) {
    const int m = client.bottom / 66;
    const int x0 = m;
    const int y0 = client.top + m;
    const int k = (client.right - x0 + 1 - m) / 2;
    const int j = client.bottom - y0 + 1 - m;
    const int f = x0 + 2 * k;
    const int g = y0 + j;
    layout_.FirstDayIndex = 0;
    layout_.ColumnWidth = Short(k);
    layout_.RowHeight = Short(j);
    layout_.ContentRect = {x0, y0, f, g};
    dc.FillSolidRect(layout_.ContentRect,
                     Item(DisplayDate == Today ? FARB_BACKGROUND_TODAY : FARB_BACKGROUND_APPOINTMENTS));
    currentDayRow_ = 0;
    DrawDayGrid(dc, x0, y0, f - x0, g - y0, layout_.CellFontHeight, AtMidnight(DisplayDate), ZM_SCREEN_DAY);
}

// Needs ContentRect and the heading font set beforehand. The box is a tenth wider than the text: a
// content width of 600 and a text of 200 give a box from 190 to 410 and text centred on 300.
void ClsMainWindow::DrawTitleBox(DeviceContext& dc, const char* title, int top, int bottomExtra) {
    const platform::Size extent = dc.GetTextExtent(title);
    const int width = layout_.ContentRect.right - layout_.ContentRect.left;
    const int left = (width - extent.cx * 11 / 10) / 2;
    const int right = (width + extent.cx * 11 / 10) / 2;
    const int bottom = top + extent.cy + bottomExtra;
    {
        GdiOwned brush(dc, dc.CreateSolidBrush(Item(FARB_BACKGROUND_APPOINTMENTS)));
        GdiSelection selected(dc, brush.Get());
        dc.Rectangle(left, top + 4, right, bottom);
    }
    if (Optionen.Look3D) {
        GdiOwned highlight(dc, dc.CreatePen(platform::PS_SOLID, 1, kWhite));
        GdiSelection pen(dc, highlight.Get());
        dc.MoveTo(left, bottom);
        dc.LineTo(left, top + 4);
        dc.LineTo(right, top + 4);
    }
    const TextAlignScope centred(dc, platform::TA_CENTER);
    dc.TextOut(width / 2, top + 2, title);
}

// Two columns of three rows: days 0 to 2 on the left, 3 and 4 on the right, and 5 and 6 sharing
// the last place there. With j = 100 and b = 50, day 5 begins at y0 + 199 and day 6 at y0 + 249,
// each 50 high.
void ClsMainWindow::PaintWeekView(DeviceContext& dc, const Rect& client, PaintFonts& fonts) {
    const std::string title = ViewTitle();
    const int m = fonts.margin;
    const int mx = m / 3;
    const int x0 = mx;
    const int y0 = client.top + m * 12 / 10;
    const int k = (client.right - x0 + 1 - mx) / 2;
    const int j = ((client.bottom - y0 + 1) - m / 3) / 3;
    const int f = x0 + 2 * k;
    const int g = y0 + 3 * j;
    const int b = j / 2;
    layout_.FirstDayIndex = 0;
    layout_.ColumnWidth = Short(k);
    layout_.RowHeight = Short(j);
    layout_.HalfRowHeight = Short(b);
    layout_.ContentRect = {x0, y0, f, g};

    DrawTitleBox(dc, title.c_str(), client.top, 0);
    dc.FillSolidRect(layout_.ContentRect, Item(FARB_BACKGROUND_APPOINTMENTS));
    GridLines lines(dc);
    for (int i = 0; i <= 3; ++i) {
        lines.Across(x0, f, y0 + i * j, i > 0, i < 3);
    }
    lines.Across(x0 + k, f, y0 + 3 * j - b, true, true);
    for (int i = 0; i <= 2; ++i) {
        lines.Down(x0 + i * k, y0, g, i > 0, i < 2);
    }

    // Goes back to the first day of the week. Early in January the number can be 0 or less: 2
    // January as the third day of its week gives 2 - 2 = 0, meaning 31 December of the year
    // before.
    const int firstDay =
        DayOfYear(DisplayDate.year, DisplayDate.month, DisplayDate.day) -
        (DayOfWeek(DisplayDate.year, DisplayDate.month, DisplayDate.day, Optionen.FirstDayOfWeek) - 1);
    const Datum weekStart = DayOfYearToDate(DisplayDate.year, firstDay);
    TerminListe.SetCursor(TerminListe.FirstAtOrAfter(AtMidnight(weekStart)));
    for (int s = 0; s < 7; ++s) {
        const Datum date =
            DayOfYearToDate(weekStart.year, DayOfYear(weekStart.year, weekStart.month, weekStart.day) + s);
        const int row = s < 3 ? s : s < 5 ? s - 3 : 2;
        const int x = s < 3 ? x0 : x0 + k;
        const int y = s < 6 ? y0 - 1 + row * j : y0 - 1 + 3 * j - b;
        const int h = s < 5 ? j : j - b;
        currentDayRow_ = s;
        SetCell(s, kWholeDayCell, {Short(x), Short(y), Short(k), Short(h), AtMidnight(date), kNoRecordId});
        const int innerBottom = s < 5 ? y + j : s == 5 ? y + j - b : y0 - 1 + 3 * j;
        // y lies one pixel above the grid line. In the flat look the rectangle therefore starts at
        // y + 2, just below that line, so filling it for today leaves the line intact.
        const Rect inner = Optionen.Look3D ? Rect{x, y + 1, x + k - 1, innerBottom}
                                           : Rect{x + 1, y + 2, x + k - 1, innerBottom};
        if (date == Today) {
            dc.FillSolidRect(inner, Item(FARB_BACKGROUND_TODAY));
        }
        DrawDayCell(dc, x, y, k, h, fonts.headingHeight, layout_.CellFontHeight, fonts.smallHeight,
                    AtMidnight(date), ZM_SCREEN_WEEK);
        // Seven days in a row never share a day of the month, so this index is unique even when
        // the week crosses into a new month.
        layout_.DayRects[date.day] = inner;
        if (date == DisplayDate) {
            DrawSelectionFrame(dc, &inner);
        }
    }
}

void ClsMainWindow::PaintMonthView(DeviceContext& dc, const Rect& client, PaintFonts& fonts) {
    const std::string title = ViewTitle();
    fonts.selection.Select(fonts.cell);
    const platform::Size w22 = dc.GetTextExtent("22.");
    fonts.selection.Select(fonts.heading);
    const int m = fonts.margin;
    const int y0 = client.top + 2 * m;
    // Six rows are enough for a month of 31 days that starts in the last column, 6 + 31 = 37
    // cells. Division remainders stay blank at the right and bottom.
    const int j = (client.bottom - y0 - 3) / 6;
    const int g = y0 + 6 * j;
    const int x0 = client.left + w22.cx + 3;
    const int k = (client.right - x0 - 2) / 7;
    const int f = x0 + 7 * k;
    layout_.ColumnWidth = Short(k);
    layout_.RowHeight = Short(j);
    layout_.ContentRect = {x0, y0, f, g};

    DrawTitleBox(dc, title.c_str(), client.top, 2);
    dc.FillSolidRect(layout_.ContentRect, Item(FARB_BACKGROUND_APPOINTMENTS));
    GridLines lines(dc);
    for (int i = 0; i <= 6; ++i) {
        lines.Across(x0, f, y0 + i * j, i > 0, i < 6);
    }
    for (int i = 0; i <= 7; ++i) {
        lines.Down(x0 + i * k, y0, g, i > 0, i < 7);
    }
    DrawMonthHeader(dc, x0 + k / 2 + 4 - w22.cx / 2, client.top + m, k);
    fonts.selection.Select(fonts.cell);
    DrawWeekNumbers(dc, x0, y0, j, w22.cy);
    fonts.selection.Select(fonts.heading);

    const int year = DisplayDate.year;
    const int month = DisplayDate.month;
    const int dw = DayOfWeek(year, month, 1, Optionen.FirstDayOfWeek);
    const int days = DaysInMonth(year, month);
    // The number of cells before the 1st. If the 1st is the third weekday this is 2: after a month
    // of 31 days cells 0 and 1 show 30 and 31, and in a month of 30 days cell 32 starts the next
    // one.
    layout_.FirstDayIndex = Short(dw - 1);
    const int previousYear = month == 1 ? year - 1 : year;
    const int previousMonth = month == 1 ? 12 : month - 1;
    const int nextYear = month == 12 ? year + 1 : year;
    const int nextMonth = month == 12 ? 1 : month + 1;
    const int previousDays = DaysInMonth(previousYear, previousMonth);
    const int o = layout_.FirstDayIndex;
    const Datum firstShown = o > 0
                                 ? Datum{Short(previousYear), static_cast<std::uint8_t>(previousDays - o + 1),
                                         static_cast<std::uint8_t>(previousMonth)}
                                 : Datum{Short(year), 1, static_cast<std::uint8_t>(month)};
    TerminListe.SetCursor(TerminListe.FirstAtOrAfter(AtMidnight(firstShown)));
    for (int s = 0; s < kDayRows; ++s) {
        const int x = x0 + (s % 7) * k;
        const int y = y0 + (s / 7) * j - 1;
        const bool before = s < o;
        const bool after = !before && s - o >= days;
        const Datum date =
            before ? Datum{Short(previousYear), static_cast<std::uint8_t>(previousDays + s - o + 1),
                           static_cast<std::uint8_t>(previousMonth)}
            : after
                ? Datum{Short(nextYear), static_cast<std::uint8_t>(s - o - days + 1),
                        static_cast<std::uint8_t>(nextMonth)}
                : Datum{Short(year), static_cast<std::uint8_t>(s - o + 1), static_cast<std::uint8_t>(month)};
        SetCell(s, kWholeDayCell, {Short(x), Short(y), Short(k), Short(j), AtMidnight(date), kNoRecordId});
        currentDayRow_ = s;
        const Rect inner =
            Optionen.Look3D ? Rect{x, y + 1, x + k - 1, y + j} : Rect{x + 1, y + 2, x + k - 1, y + j};
        const Rect ground{inner.left + 1, inner.top + 1, inner.right, inner.bottom};
        if (date == Today) {
            dc.FillSolidRect(ground, Item(FARB_BACKGROUND_TODAY));
        } else if (before || after) {
            dc.FillSolidRect(ground, Item(FARB_BACKGROUND_PROGRAM));
        }
        DrawDayCell(dc, x, y, k, j, fonts.headingHeight, layout_.CellFontHeight, fonts.smallHeight,
                    AtMidnight(date), ZM_SCREEN_MONTH);
        layout_.DayRects[static_cast<std::size_t>(s)] = inner;
        // Can only match within the displayed month: earlier cells give 0 or less, later ones more
        // than its number of days.
        if (s + 1 - layout_.FirstDayIndex == DisplayDate.day) {
            DrawSelectionFrame(dc, &layout_.DayRects[static_cast<std::size_t>(s)]);
        }
    }
}

void ClsMainWindow::DrawMonthHeader(DeviceContext& dc, int firstX, int y, int step) {
    TextColourScope colour(dc, dc.GetTextColor());
    for (int n = 1; n <= 7; ++n) {
        const unsigned text = WeekdayText(n);
        colour.Set(Item(text == IDS_SUNDAY_SHORT ? FARB_PUBLIC_HOLIDAYS : FARB_WEEK_DAYS));
        dc.TextOut(firstX + (n - 1) * step, y, LoadLangText(text));
    }
}

void ClsMainWindow::DrawWeekNumbers(DeviceContext& dc, int x0, int y0, int j, int h22) {
    const int year = DisplayDate.year;
    const int month = DisplayDate.month;
    const int dw = DayOfWeek(year, month, 1, Optionen.FirstDayOfWeek);
    // Leading cells plus days, rounded up to whole rows: 31 days from the seventh column make 37
    // cells and 6 rows. Rows with only days of the next month get no number.
    const int cells = dw + DaysInMonth(year, month) - 1;
    const int rows = cells / 7 + (cells % 7 != 0 ? 1 : 0);
    const TextColourScope black(dc, kBlack);
    const TextAlignScope right(dc, platform::TA_RIGHT);
    int week = WeekNumber(year, month, 1);
    for (int r = 0; r < rows; ++r, ++week) {
        // A first week numbered 0 stays blank, but the count still goes on, so the next row shows
        // 1.
        if (week > 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%2d.", week);
            dc.TextOut(x0, y0 + r * j + j / 2 - h22 / 2, text);
        }
    }
}

void ClsMainWindow::PaintYearView(DeviceContext& dc, const Rect& client, PaintFonts& fonts) {
    GdiOwned weekFont(dc,
                      dc.CreateFont(ViewFont(FontFace, layout_.CellFontHeight * 3 / 4, kBold, kTextFamily)));
    layout_.FirstDayIndex = 0;
    layout_.ContentRect = client;
    const int cw = client.right / 23;
    const int rh = client.bottom / 25;
    const int yS = client.top + rh * 3 / 2;
    fonts.selection.Select(fonts.cell);
    const int x1 = client.left + dc.GetTextExtent(" Mo  ").cx;
    layout_.ColumnWidth = Short(cw);
    layout_.RowHeight = Short(rh);

    fonts.selection.Select(fonts.heading);
    char yearText[16];
    std::snprintf(yearText, sizeof yearText, "%d", DisplayDate.year);
    dc.TextOut((client.right - dc.GetTextExtent(yearText).cx) / 2, client.top, yearText);
    fonts.selection.Select(fonts.cell);

    // Seven day rows plus one and a quarter for week numbers and month names. With rh = 24 and
    // client.top = 0, yS is 36 and the pitch 198, so the third band runs from 432 to 600, the full
    // 25 rows.
    const int bandPitch = 7 * rh + rh * 5 / 4;
    const int labelX = x1 - (dc.GetTextExtent("Mo  ").cx - 2);
    for (int band = 0; band < 3; ++band) {
        const int yb = yS + band * bandPitch;
        for (int n = 1; n <= 7; ++n) {
            const unsigned text = WeekdayText(n);
            const TextColourScope colour(
                dc, Item(text == IDS_SUNDAY_SHORT ? FARB_PUBLIC_HOLIDAYS : FARB_WEEK_DAYS));
            dc.TextOut(labelX, yb + (n - 1) * rh, LoadLangText(text));
        }
    }

    GdiOwned boxBrush(dc, dc.CreateSolidBrush(Item(FARB_BACKGROUND_APPOINTMENTS)));
    GdiSelection brush(dc, boxBrush.Get());
    const int w22 = dc.GetTextExtent(" 22").cx;
    const int year = DisplayDate.year;
    TerminListe.SetCursor(TerminListe.FirstAtOrAfter(DatumZeit{static_cast<std::int16_t>(year), 1, 1, 0, 0}));
    YearWalk walk{dc, fonts, weekFont.Get(), boxBrush.Get(), x1, yS, cw, rh, w22, bandPitch};
    // PaintYearMonth adds one before it prints, at each first day of a week. If 1 January is such
    // a day in week 1, the count starts at 0 and prints 1; in midweek it starts at 1 and the next
    // number is 2.
    walk.week = WeekNumber(year, 1, 1) - (DayOfWeek(year, 1, 1, Optionen.FirstDayOfWeek) == 1 ? 1 : 0);
    walk.x = x1;
    walk.yb = yS;
    for (int month = 1; month <= 12; ++month) {
        PaintYearMonth(walk, month);
        // A band holds four months. Within it the next month begins a fresh column even in the
        // middle of a week; if the month ended with the week, x has already moved on and a column
        // stays empty.
        if (month == 4 || month == 8) {
            walk.yb += bandPitch;
            walk.x = x1;
        } else {
            walk.x += cw;
        }
    }
}

void ClsMainWindow::PaintYearMonth(YearWalk& walk, int month) {
    DeviceContext& dc = walk.dc;
    const int year = DisplayDate.year;
    const int position = (month - 1) % 4;
    const int rh = walk.rh;
    const int cw = walk.cw;
    {
        const TextColourScope black(dc, kBlack);
        const TextAlignScope centred(dc, platform::TA_CENTER);
        dc.TextOut(walk.x1 + 3 * cw + position * 5 * cw, walk.yb - rh - (rh < 24 ? rh / 3 : 0),
                   MonthName(month));
    }
    int y = walk.yb + (DayOfWeek(year, month, 1, Optionen.FirstDayOfWeek) - 1) * rh;
    TextColourScope colour(dc, Item(FARB_WEEK_DAYS));
    for (int d = 1; d <= DaysInMonth(year, month); ++d) {
        const int x = walk.x;
        // Only the first day of a week counts it and prints its number, so a week split between
        // two months is numbered once.
        if (y == walk.yb) {
            ++walk.week;
            char weekText[16];
            std::snprintf(weekText, sizeof weekText, "%d.", walk.week);
            walk.fonts.selection.Select(walk.weekFont);
            {
                const TextColourScope black(dc, kBlack);
                const TextAlignScope centred(dc, platform::TA_CENTER);
                dc.TextOut(x + cw / 2, y - rh / 2 - (rh < 24 ? rh / 6 : 0), weekText);
            }
            walk.fonts.selection.Select(walk.fonts.cell);
        }
        char dayText[16];
        std::snprintf(dayText, sizeof dayText, d < 10 ? "  %d" : "%d", d);
        bool isPublic = false;
        const bool named = HolidayName(year, month, d, isPublic)[0] != '\0';
        // The Sunday row is 6 when the week starts on day 1 and 0 when it starts on day 7. A named
        // day that is not public keeps the weekday colour.
        const bool red = y == walk.yb + (7 - Optionen.FirstDayOfWeek) * rh || (named && isPublic);
        if (red) {
            colour.Set(Item(FARB_PUBLIC_HOLIDAYS));
        }
        const Datum date{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(d),
                         static_cast<std::uint8_t>(month)};
        Rect& box = layout_.DayRects[static_cast<std::size_t>(DayOfYear(year, month, d) - 1)];
        box = {x, y, x + cw - 1, y + rh - 1};
        if (date == Today) {
            GdiOwned todayBrush(dc, dc.CreateSolidBrush(Item(FARB_BACKGROUND_TODAY)));
            dc.SelectObject(todayBrush.Get());
            dc.Rectangle(x, y, x + cw, y + rh);
            // The box brush goes back before todayBrush is destroyed at the end of this block,
            // since a selected brush must not be deleted.
            dc.SelectObject(walk.boxBrush);
        } else {
            dc.Rectangle(x, y, x + cw, y + rh);
        }
        if (Optionen.Look3D) {
            GdiOwned highlight(dc, dc.CreatePen(platform::PS_SOLID, 1, kWhite));
            GdiSelection pen(dc, highlight.Get());
            dc.MoveTo(x, y + rh);
            dc.LineTo(x, y);
            dc.LineTo(x + cw, y);
        }
        dc.TextOut(x + 2, y, dayText);
        if (red) {
            colour.Set(Item(FARB_WEEK_DAYS));
        }
        if (date == DisplayDate) {
            DrawSelectionFrame(dc, &box);
        }
        DrawYearDayMarks(walk, AtMidnight(date), x, y);
        y += rh;
        if (y >= walk.yb + 7 * rh) {
            walk.x += cw;
            y = walk.yb;
        }
    }
}

// Draws one coloured strip per record to the right of the day number. The first pass only counts,
// between PushCursor and PopCursor, so that the second starts from the same place; the second
// leaves the cursor where its search ended, and the next day goes on from there.
void ClsMainWindow::DrawYearDayMarks(YearWalk& walk, const DatumZeit& day, int x, int y) {
    DeviceContext& dc = walk.dc;
    TerminSatz record;
    record.start = day;
    int count = 0;
    TerminListe.PushCursor();
    while (TerminListe.NextMatch(record, true, true) != kNoRecord) {
        ++count;
        // NextMatch reads the wanted day from record and writes what it found into it, so the day
        // is set again before each search.
        record.start = day;
    }
    TerminListe.PopCursor();
    if (count == 0) {
        return;
    }
    const int cw = walk.cw;
    const int rh = walk.rh;
    const int w22 = walk.w22;
    // With cw = 60, w22 = 21 and four records each strip gets 36 / 4 = 9 pixels, and the last ends
    // at 21 + 36 + 1 = 58. The remainder of the division stays blank.
    const int sw = (cw - w22 - 3) / count;
    int k = 0;
    while (TerminListe.NextMatch(record, true, true) != kNoRecord) {
        if (w22 + (k + 1) * sw + 1 < cw) {
            const int left = x + w22 + k * sw;
            {
                GdiOwned markBrush(dc, dc.CreateSolidBrush(Item(kFirstCategoryItem + record.Category())));
                dc.SelectObject(markBrush.Get());
                dc.Rectangle(left, y + 1, left + sw + 1, y + rh - 2);
                dc.SelectObject(walk.boxBrush);
            }
            // A diagonal stroke marks a record whose state is other than CS_OPEN.
            if (ClsListe::CompletionState(record) != CS_OPEN) {
                Line(dc, left, y + 1, x + w22 + (k + 1) * sw, y + rh - 2);
            }
            ++k;
        }
        record.start = day;
    }
}
