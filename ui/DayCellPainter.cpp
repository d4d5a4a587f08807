/*
 * Paints one day of the calendar's line views, on the screen or on paper: a heading line, then one
 * line of text per appointment. DrawDayCell drives the rest: it takes the day's records one after
 * another from TerminListe, shortens their text to the width, picks the ink and lays the category
 * colour beneath. On the screen it also records where the lines stand as calendar cells, counting
 * from 0 again for each day. The ink and background helpers and the overflow mark also serve the
 * day grid, so both views follow the same rules for printing without colour.
 */
#include "calendar/ClsListe.h"
#include "calendar/DateArithmetic.h"
#include "calendar/Feiertage.h"
#include "ui/ClsMainWindow.h"
#include "ui/GdiScope.h"
#include "ui/PainterText.h"

#include <cstdio>
#include <string>

using platform::Color;
using platform::DeviceContext;
using platform::Rect;

namespace {

constexpr Color kBlack = platform::Rgb(0, 0, 0);

bool IsBlackOnPaper(int mode) {
    return mode == 3 || mode == 5 || mode == 7 || mode == 9;
}

bool ShowsLongWeekdayName(int mode) {
    return mode == 1 || (mode >= 5 && mode <= 8);
}

// Records without a time give the bare description. Otherwise the hour is padded to two places and
// a leading blank is dropped at the end, so 8:00 to 9:30 comes out as "8:00 - 9:30 text". The
// buffer holds 127 characters; longer text is cut.
std::string CellText(const TerminSatz& record, int mode) {
    const std::string description = record.shortDescription;
    if ((record.flags & TF_NO_TIME) != 0) {
        return description;
    }
    char text[128];
    if (IsMonthMode(mode)) {
        std::snprintf(text, sizeof text, "%2d:%02d %s", record.start.hour, record.start.minute,
                      description.c_str());
    } else if ((record.flags & TF_NO_END) != 0) {
        std::snprintf(text, sizeof text, "%2d:%02d              %s", record.start.hour, record.start.minute,
                      description.c_str());
    } else {
        std::snprintf(text, sizeof text, "%2d:%02d - %2d:%02d %s", record.start.hour, record.start.minute,
                      record.end.hour, record.end.minute, description.c_str());
        if (record.end.hour < 10) {
            // "- " then " 9:30": the end follows the dash after one blank only.
            std::string cut = text;
            // The first hit is the dash between the times, because the description stands behind
            // them; +2 skips the dash and the blank that stays.
            cut.erase(cut.find("-  ") + 2, 1);
            std::snprintf(text, sizeof text, "%s", cut.c_str());
        }
    }
    return text[0] == ' ' ? std::string(text + 1) : std::string(text);
}

} // namespace

// Black replaces the colour only for the modes of IsBlackOnPaper and only while Colored is off;
// other modes keep their colour whatever the print settings say.
Color ClsMainWindow::InkColour(Color colour, int mode) const {
    return !PrintSettings.Colored && IsBlackOnPaper(mode) ? kBlack : colour;
}

Color ClsMainWindow::AppointmentInk(const TerminSatz& record, int mode) const {
    return InkColour(AppointmentItemColour(record), mode);
}

void ClsMainWindow::DrawCategoryBackground(DeviceContext& dc, const TerminSatz& record, int mode,
                                           const Rect& rect) const {
    // On paper the background needs both print settings; ColoredTermBackground alone has no effect
    // while Colored is off.
    if (!IsScreenMode(mode) && !(PrintSettings.ColoredTermBackground && PrintSettings.Colored)) {
        return;
    }
    const Color colour = FarbTabelle[static_cast<std::size_t>(kFirstCategoryItem + record.Category())].colour;
    if (colour == FarbTabelle[FARB_BACKGROUND_APPOINTMENTS].colour) {
        return;
    }
    GdiOwned pen(dc, dc.CreatePen(platform::PS_NULL, 1, kBlack));
    GdiOwned brush(dc, dc.CreateSolidBrush(colour));
    // The selections are declared after the pen and brush, so they end first; GDI does not delete
    // an object that is still selected.
    GdiSelection selectPen(dc, pen.Get());
    GdiSelection selectBrush(dc, brush.Get());
    dc.Rectangle(rect.left, rect.top, rect.right, rect.bottom);
}

Color ClsMainWindow::HeadingInk(const DatumZeit& date, int mode) const {
    const int firstDay = Optionen.FirstDayOfWeek;
    const int weekday = DayOfWeek(date.year, date.month, date.day, firstDay);
    bool isPublic = false;
    const bool named = HolidayName(date.year, date.month, date.day, isPublic)[0] != '\0';
    // The weekday number counts from the first day of the week: Sunday is 1 when the week starts
    // with day 7, otherwise 7.
    const bool sunday = weekday == 8 - (firstDay == 7 ? 7 : 1);
    const int item = sunday || (named && isPublic) ? FARB_PUBLIC_HOLIDAYS : FARB_WEEK_DAYS;
    return InkColour(FarbTabelle[static_cast<std::size_t>(item)].colour, mode);
}

void ClsMainWindow::DrawDayCell(DeviceContext& dc, int x, int y, int w, int h, int fd, int fe, int fs,
                                const DatumZeit& date, int mode) {
    // The search pattern for the day: its date at 0:00 and nothing else. The cursor of TerminListe
    // is neither set nor restored here, unlike in DrawDayGrid.
    TerminSatz key;
    key.start = DatumZeit{date.year, date.month, date.day, 0, 0};
    currentCell_ = 0;
    const bool screen = IsScreenMode(mode);
    const bool month = IsMonthMode(mode);
    const int weight = screen && Optionen.BoldFont ? kBold : kNormal;
    const int indent = fe / 4;
    const BackgroundModeScope transparent(dc, platform::TRANSPARENT);

    GdiOwned entryFont(dc, dc.CreateFont(ViewFont(FontFace, fe, weight, kTextFamily)));
    GdiOwned smallFont(dc, dc.CreateFont(ViewFont(FontFace, fs, kBold, kHeadingFamily)));
    GdiOwned dayFont(dc, dc.CreateFont(ViewFont(FontFace, fd, weight, kTextFamily)));
    GdiSelection font(dc, entryFont.Get());
    // Must be measured while the entry font is selected, since the marks are drawn in it.
    // Printouts get no marks and so reserve no width.
    const int m2 = screen ? dc.GetTextExtent(" \xB2)").cx : 0;
    const int m3 = screen ? dc.GetTextExtent(" \xB9\xB2)").cx : 0;

    font.Select(dayFont.Get());
    TextColourScope colour(dc, HeadingInk(date, mode));
    char dayText[16];
    std::snprintf(dayText, sizeof dayText, "%2d ", date.day);
    dc.TextOut(x + indent, y + 1, dayText);
    const int w22 = dc.GetTextExtent("22").cx;
    if (ShowsLongWeekdayName(mode)) {
        font.Select(entryFont.Get());
        const int weekday = DayOfWeek(date.year, date.month, date.day, Optionen.FirstDayOfWeek);
        dc.TextOut(x + indent + w22, y + 1, LongDayNames[weekday]);
    }

    // The caller's entry height decides, so a page is measured by its own font, not the screen's.
    const bool tooSmall = month ? h < fd + fe + 2 : h < fd + fe;

    // The width of "22" in the day font is the measure of room. If it is 16, the day of the year
    // appears from a width of 33 and a holiday name from 65; in between, a holiday leaves the
    // right side empty.
    if (2 * w22 < w) {
        font.Select(smallFont.Get());
        const TextAlignScope right(dc, platform::TA_RIGHT);
        bool isPublic = false;
        const std::string holiday = HolidayName(date.year, date.month, date.day, isPublic);
        if (!holiday.empty()) {
            if (4 * w22 < w) {
                dc.TextOut(x + w - 4, y + 1, holiday);
            }
        } else {
            char dayOfYear[16];
            std::snprintf(dayOfYear, sizeof dayOfYear, "%3d", DayOfYear(date.year, date.month, date.day));
            dc.TextOut(x + w - indent, y + 1, dayOfYear);
        }
    }

    font.Select(entryFont.Get());
    int ly = month ? y + fd - 2 : y + fd;
    colour.Set(InkColour(FarbTabelle[FARB_APPOINTMENTS_FINISHED].colour, mode));
    TerminSatz record;
    record.start = key.start;
    int lines = 0;
    for (RecordPos position = TerminListe.NextMatch(record, true, true); position != kNoRecord;
         position = TerminListe.NextMatch(record, true, true)) {
        // The first entry is drawn even if it overshoots the cell. With y 0, h 60, fd 16 and fe 14
        // outside the month view, lines start at 16, 29 and 42; a fourth at 55 would end at 69, so
        // the mark replaces it.
        if (lines > 0 && ly + fe > y + h && !tooSmall) {
            DrawOverflowMark(dc, x + w, y + h);
            break;
        }
        const int markWidth = HasNotes(record) && HasLinkedAddress(record)   ? m3
                              : HasNotes(record) || HasLinkedAddress(record) ? m2
                                                                             : 0;
        // The text is cut before the mark is appended, so a long description cannot push the mark
        // out of the cell.
        std::string text(CutToWidth(dc, CellText(record, mode), w - indent - markWidth, true));
        if (screen) {
            text += AppointmentMark(record);
        }
        colour.Set(AppointmentInk(record, mode));
        if (!tooSmall) {
            DrawCategoryBackground(dc, record, mode, Rect{x + 1, ly, x + w, ly + fe});
            dc.TextOut(x + indent, ly, text);
        }
        // Stands outside the tooSmall test: entries of a cell too low for text still get their
        // calendar cells.
        if (screen && currentCell_ < kLineCells) {
            AddCell({static_cast<std::int16_t>(x), static_cast<std::int16_t>(ly), layout_.ColumnWidth,
                     static_cast<std::int16_t>(fe - 1), record.start, record.Identity()});
        }
        ly += fe - 1;
        ++lines;
        // NextMatch has filled the record with its find, so the pattern must be restored before
        // the next search.
        record = key;
    }
    // The space left below the last line becomes a cell without date or record.
    if (screen && currentCell_ < kLineCells) {
        AddCell({static_cast<std::int16_t>(x), static_cast<std::int16_t>(ly), layout_.ColumnWidth,
                 static_cast<std::int16_t>(y + h - ly), DatumZeit{}, kNoRecordId});
    }
}

// x and y are the lower right corner. A white square clears the text beneath, then a black
// triangle fills its upper left half: with x and y 100, a font height of 10 and the 3D look, the
// square spans 89 to 99 and the right angle sits at 89, 89.
void ClsMainWindow::DrawOverflowMark(DeviceContext& dc, int x, int y) const {
    const int d = Optionen.Look3D ? 1 : 0;
    const int s = layout_.CellFontHeight;
    dc.FillSolidRect(Rect{x - s - d, y - s - d, x - d, y - d}, platform::Rgb(255, 255, 255));
    GdiOwned brush(dc, dc.CreateSolidBrush(kBlack));
    GdiOwned pen(dc, dc.CreatePen(platform::PS_SOLID, 1, kBlack));
    GdiSelection selectBrush(dc, brush.Get());
    GdiSelection selectPen(dc, pen.Get());
    dc.Polygon({{x - s - d, y - d}, {x - s - d, y - s - d}, {x - d, y - s - d}});
}
