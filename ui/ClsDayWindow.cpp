/*
 * Shows one day's appointments as lines of text and turns a right click back into an appointment.
 * Painting and hit-testing run the same walk over TerminListe, so line n on the screen and line n
 * of a click are the same record as long as the list has not changed in between. The walk borrows
 * the store's shared cursor and gives it back. The window's place lives in the global
 * DayPopupPlacement, which the constructor reads and closing or destruction updates.
 */
#include "ui/ClsDayWindow.h"

#include "calendar/Benutzer.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "language/ResourceIds.h"
#include "ui/GdiScope.h"
#include "ui/PainterText.h"

#include <cstdio>
#include <cstring>
#include <functional>

using platform::DeviceContext;
using platform::Point;
using platform::Rect;

platform::Placement DayPopupPlacement{14, 10, 320, 420};

namespace {

constexpr Point kScreenFallback{10, 30};

// Builds start, end and description with tabs between them, which Paint lines up with its tab
// stops. Without a time both columns show the "not given" text; without an end only the second
// does. An overlong line is cut at 159 characters.
std::string LineText(const TerminSatz& record) {
    const std::string notGiven = LoadLangText(IDS_NOT_GIVEN);
    // The description may fill its array without a terminating zero, so its length is bounded by
    // the array's size.
    const std::string description(record.shortDescription,
                                  strnlen(record.shortDescription, sizeof record.shortDescription));
    char text[160];
    if ((record.flags & TF_NO_TIME) != 0) {
        std::snprintf(text, sizeof text, "%s\t- %s\t%s", notGiven.c_str(), notGiven.c_str(),
                      description.c_str());
    } else if ((record.flags & TF_NO_END) != 0) {
        std::snprintf(text, sizeof text, "%02d:%02d\t- %s\t%s", record.start.hour, record.start.minute,
                      notGiven.c_str(), description.c_str());
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d\t- %02d:%02d\t%s", record.start.hour, record.start.minute,
                      record.end.hour, record.end.minute, description.c_str());
    }
    return text;
}

// Walks the day's appointments of visible categories in store order; the walk stops when visit says so.
// The store's cursor is the same afterwards.
void ForEachAppointmentOfDay(const DatumZeit& day, const std::function<bool(const TerminSatz&)>& visit) {
    TerminListe.PushCursor();
    TerminSatz buffer;
    // NextMatch takes the wanted day from the buffer and leaves the record it found there.
    buffer.start = day;
    TerminListe.SetCursor(TerminListe.FirstAtOrAfter(day));
    while (TerminListe.NextMatch(buffer, true, true) != kNoRecord) {
        if (!visit(buffer)) {
            break;
        }
        // The record found has overwritten start, so the day is put back before the next search.
        buffer.start = day;
    }
    TerminListe.PopCursor();
}

} // namespace

std::string DayPopupTitle(const DatumZeit& day) {
    // DayOfWeek counts from 1 for Monday here: a Wednesday gives 3 and so the text
    // IDS_MONDAY_SHORT + 2. The seven short names must therefore have consecutive numbers.
    const std::string weekday =
        LoadLangText(IDS_MONDAY_SHORT - 1 + DayOfWeek(day.year, day.month, day.day, 1));
    const std::string week = LoadLangText(IDS_CALENDAR_WEEK_SHORT);
    const char separator = CurrentUser.dateSeparator;
    const bool dayFirst = CurrentUser.DayFirst();
    char title[96];
    std::snprintf(title, sizeof title, "%s   %2d%c%02d%c%04d   %d. %s   %d", weekday.c_str(),
                  dayFirst ? day.day : day.month, separator, dayFirst ? day.month : day.day, separator,
                  day.year, WeekNumber(day.year, day.month, day.day), week.c_str(),
                  DayOfYear(day.year, day.month, day.day));
    return title;
}

// The day is kept with its time at 0:00, so that the search starts at the beginning of the day.
// The line height is at least 1 because EvRButtonDown divides by it.
ClsDayWindow::ClsDayWindow(CalendarView& view, const DatumZeit& day, int lineHeight)
    : PopupWindow(&view.ViewWindow(), Frame::Sizable,
                  platform::KeptOnScreen(DayPopupPlacement, kScreenFallback)),
      view_(view), day_{day.year, day.month, day.day, 0, 0}, lineHeight_(lineHeight > 0 ? lineHeight : 1) {}

// The window is gone by now when the user closed it; its place was kept then.
ClsDayWindow::~ClsDayWindow() {
    if (IsWindow()) {
        DayPopupPlacement = CurrentPlacement();
    }
    // Sent however the window ends, and synchronously, so the calendar window has handled it
    // before the rest of this object is taken apart.
    platform::SendMessage(ViewHwnd, UM_CLOSE_DAY_POPUP, 0, 0);
}

void ClsDayWindow::SetupWindow() {
    SetCaption(DayPopupTitle(day_));
}

void ClsDayWindow::EvClose() {
    DayPopupPlacement = CurrentPlacement();
}

void ClsDayWindow::Paint(DeviceContext& dc, const Rect&) {
    const Rect client = ClientRect();
    dc.FillSolidRect(client, FarbTabelle[FARB_BACKGROUND_APPOINTMENTS].colour);
    GdiOwned font(
        dc, dc.CreateFont(ViewFont("Arial", lineHeight_, Optionen.BoldFont ? kBold : kNormal, kTextFamily)));
    // Declared after the font's owner and so destroyed before it, while the font still exists.
    GdiSelection selectFont(dc, font.Get());
    const int previousMode = dc.SetBkMode(platform::TRANSPARENT);
    // The stops are measured with sample times in the current font, so this has to follow the
    // font's selection.
    const std::vector<int> tabStops{dc.GetTextExtent("22:22 ").cx, dc.GetTextExtent("22:22 - 22:22 ").cx};
    int y = 0;
    ForEachAppointmentOfDay(day_, [&](const TerminSatz& record) {
        TextColourScope colour(dc, AppointmentItemColour(record));
        const platform::Color band =
            FarbTabelle[static_cast<std::size_t>(kFirstCategoryItem + record.Category())].colour;
        // The background is already painted, so a band is needed just for a category of another
        // colour.
        if (band != FarbTabelle[FARB_BACKGROUND_APPOINTMENTS].colour) {
            dc.FillSolidRect(Rect{client.left, y, client.right + 1, y + lineHeight_}, band);
        }
        dc.TabbedTextOut(2, y, LineText(record), tabStops, 2);
        y += lineHeight_;
        // The walk ends with the line that reaches the lower edge. With a line height of 20 and a
        // bottom of 50, y becomes 20, 40 and 60, so three lines are drawn and the third is cut
        // off.
        return y < client.bottom;
    });
    dc.SetBkMode(previousMode);
}

RecordId ClsDayWindow::AppointmentOfLine(int line) const {
    RecordId found = kNoRecordId;
    int n = 0;
    ForEachAppointmentOfDay(day_, [&](const TerminSatz& record) {
        // Lines count from 1, so the counter goes up before the comparison.
        if (++n == line) {
            found = record.Identity();
            return false;
        }
        return true;
    });
    return found;
}

void ClsDayWindow::EvRButtonDown(unsigned, Point point) {
    const int line = point.y <= 0 ? 1 : point.y / lineHeight_ + 1;
    const RecordId appointment = AppointmentOfLine(line);
    if (appointment == kNoRecordId) {
        return;
    }
    view_.OpenAppointmentMenu(ClientToScreen(point), appointment);
}
