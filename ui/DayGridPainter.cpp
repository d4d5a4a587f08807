/*
 * Draws a single day as two columns of 24 time slots with a strip for whole-day entries below.
 * DrawDayGrid fixes the measures, draws lines and heading, and then runs the left column before
 * the right one. Each column is first filled from TerminListe and only then drawn, because the
 * length of a duration line depends on the start times of the slots below it. One DayGridPass goes
 * through all steps and carries what outlives a column: the next place in the whole-day strip and
 * an appointment that runs on from left to right. On the screen, each slot and the strip are also
 * registered as calendar cells.
 */
#include "calendar/Benutzer.h"
#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/Feiertage.h"
#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "ui/ClsMainWindow.h"
#include "ui/GdiScope.h"
#include "ui/PainterText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

using platform::Color;
using platform::DeviceContext;
using platform::Point;
using platform::Rect;

namespace {

constexpr int kSlots = 24;
constexpr int kLastSlot = kSlots - 1;
constexpr Color kBlack = platform::Rgb(0, 0, 0);
constexpr Color kWhite = platform::Rgb(255, 255, 255);

// A slot of a column: its start and, when occupied, a copy of the appointment placed in it.
struct Slot {
    // For a free slot only the start of content counts. Once occupied, that start is the
    // appointment's own, so the slot no longer shows its place in the regular time steps.
    TerminSatz content;
    RecordId record = kNoRecordId;
    bool Occupied() const { return record != kNoRecordId; }
};
using Column = std::array<Slot, kSlots>;

int TimeOfDay(const DatumZeit& t) {
    return t.hour * 60 + t.minute;
}

// Does not roll over into the next day: 1470 minutes become 24:30 of the same date. DrawSlots
// relies on this to recognise slots past midnight.
DatumZeit AtMinutes(const DatumZeit& date, int minutes) {
    return DatumZeit{date.year, date.month, date.day, static_cast<std::uint8_t>(minutes / 60),
                     static_cast<std::uint8_t>(minutes % 60)};
}

Slot EmptySlot(const DatumZeit& date, int minutes) {
    Slot slot;
    slot.content.start = AtMinutes(date, minutes);
    return slot;
}

// The end of an appointment as the time of day of its start date.
DatumZeit EndOf(const TerminSatz& record) {
    return DatumZeit{record.start.year, record.start.month, record.start.day, record.end.hour,
                     record.end.minute};
}

// Walks down from a row's middle, one row pitch per slot that starts before the end, and comes to rest
// between two row middles in proportion to the end time; nothing when no slot starts at or after the end.
std::optional<int> DurationEnd(const Column& slots, int fromSlot, int fromY, const DatumZeit& end,
                               int pitch) {
    // Example with a pitch of 20: an appointment in the 9:00 row, middle at 100, ends at 10:15,
    // with half-hour slots below. The walk stops at the 10:30 slot with position 160; d is 15 and
    // q is 30, so the result is 140 + 20 * 15 / 30 = 150.
    int position = fromY;
    int n = fromSlot + 1;
    while (true) {
        position += pitch;
        if (n >= kSlots || TimeOfDay(slots[static_cast<std::size_t>(n)].content.start) >= TimeOfDay(end)) {
            break;
        }
        ++n;
    }
    if (n >= kSlots) {
        return std::nullopt;
    }
    const int slotStart = TimeOfDay(slots[static_cast<std::size_t>(n)].content.start);
    const int d = slotStart - TimeOfDay(end);
    const int q = slotStart - TimeOfDay(slots[static_cast<std::size_t>(n - 1)].content.start);
    // An end exactly on a slot start, d of 0, keeps that row's middle. The test of q also prevents
    // a division by zero when two neighbouring slots hold the same start time.
    if (d > 0 && q > 0) {
        position = (position - pitch) + pitch * (q - d) / q;
    }
    return position;
}

void PlainLine(DeviceContext& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

// The shapes of one drawn day grid, shared by its steps.
struct GridGeometry {
    // x, y, w and h frame the whole grid and r is the row height. ux and uy are one device pixel
    // in the units of the drawing, hh is the heading height, p the row pitch, gb the bottom of the
    // slots and hw the width of a column.
    int x, y, w, h, r;
    int ux, uy;
    int hh, p, gridTop, gb, hw;
    bool screen;
    bool look3D;
    Color highlight;
};

// Plain lines use the pen the caller of DrawDayGrid left selected, as the black pen is selected
// only after this step. Highlight lines select their own pen for one line and give it back.
void DrawGridLines(DeviceContext& dc, const GridGeometry& g) {
    GdiOwned highlightPen(dc, dc.CreatePen(platform::PS_SOLID, 1, g.highlight));
    auto highlightLine = [&](int x1, int y1, int x2, int y2) {
        GdiSelection pen(dc, highlightPen.Get());
        PlainLine(dc, x1, y1, x2, y2);
    };
    auto edge = [&](bool raised, int x1, int y1, int x2, int y2) {
        if (raised) {
            highlightLine(x1, y1, x2, y2);
        } else {
            PlainLine(dc, x1, y1, x2, y2);
        }
    };
    // In the 3D look a plain line directly above a highlighted one makes a groove; otherwise a
    // single line stands at the same place.
    auto pairAcross = [&](int yLine) {
        if (g.look3D) {
            PlainLine(dc, g.x, yLine - 1, g.x + g.w, yLine - 1);
            highlightLine(g.x, yLine, g.x + g.w, yLine);
        } else {
            PlainLine(dc, g.x, yLine, g.x + g.w, yLine);
        }
    };
    const bool raisedEdges = g.look3D && g.screen;
    edge(raisedEdges, g.x, g.y, g.x + g.w, g.y);
    PlainLine(dc, g.x, g.y + g.h, g.x + g.w, g.y + g.h);
    pairAcross(g.y + g.hh);
    pairAcross(g.gb);
    edge(raisedEdges, g.x, g.y, g.x, g.y + g.h);
    PlainLine(dc, g.x + g.w, g.y, g.x + g.w, g.y + g.h);
    if (g.look3D) {
        PlainLine(dc, g.x + g.hw - 1, g.gridTop, g.x + g.hw - 1, g.gb);
        highlightLine(g.x + g.hw, g.gridTop, g.x + g.hw, g.gb);
    } else {
        PlainLine(dc, g.x + g.hw, g.gridTop, g.x + g.hw, g.gb);
    }
}

} // namespace

// Everything one call of DrawDayGrid works with.
struct ClsMainWindow::DayGridPass {
    DayGridPass(DeviceContext& context, const GridGeometry& geometry, const DatumZeit& day, int drawingMode,
                platform::GdiObject normal, platform::GdiObject entry, GdiSelection& fontSelection)
        : dc(context), g(geometry), date(day), mode(drawingMode), normalFont(normal), entryFont(entry),
          font(fontSelection) {}

    // The device context, geometry, date and font selection are references, so a pass must not
    // outlive the DrawDayGrid call that owns them.
    DeviceContext& dc;
    const GridGeometry& g;
    const DatumZeit& date;
    int mode;
    platform::GdiObject normalFont;
    platform::GdiObject entryFont;
    GdiSelection& font;
    // xt is the left text edge of the current column; the widths and offsets after it are measured
    // from there and hold for both columns.
    int xt = 0;
    int markWidth = 0;
    int timeWidth = 0;
    int tickFrom = 0;
    int tickTo = 0;
    int lineOffset = 0;
    int listX = 0;
    int listY = 0;
    // Set while the left column is drawn and read by the right one. If several appointments have
    // no end slot on the left, the last one drawn stays.
    std::optional<TerminSatz> carried;
    Color carriedColour = 0;
    Column slots;
};

void ClsMainWindow::DrawDayGrid(DeviceContext& dc, int x, int y, int w, int h, int r, const DatumZeit& date,
                                int mode) {
    const bool screen = IsScreenMode(mode);
    const Point unit = screen ? Point{1, 1} : dc.DPtoLP({1, 1});
    GridGeometry g{x, y, w, h, r, unit.x, unit.y, 0, 0, 0, 0, 0, screen, Optionen.Look3D != 0, kWhite};
    // White highlights would vanish on a white background, so light grey takes their place.
    if (g.look3D && FarbTabelle[FARB_BACKGROUND_APPOINTMENTS].colour == kWhite) {
        g.highlight = platform::Rgb(192, 192, 192);
    }
    g.hh = screen ? r * 3 / 2 : r * 5 / 4;
    // Rows overlap by one device pixel. On the screen, r of 16 gives a heading of 24, a pitch of
    // 15 and a slot area that ends at y + 24 + 24 * 15 + 1 = y + 385.
    g.p = r - g.uy;
    g.gridTop = y + g.hh;
    g.gb = y + g.hh + kSlots * g.p + g.uy;
    g.hw = w / 2;
    if (screen) {
        layout_.DayGridBottom = static_cast<std::int16_t>(g.gb);
    }
    const BackgroundModeScope transparent(dc, platform::TRANSPARENT);
    DrawGridLines(dc, g);

    const int weekday = DayOfWeek(date.year, date.month, date.day, Optionen.FirstDayOfWeek);
    {
        GdiOwned headingFont(dc, dc.CreateFont(ViewFont(FontFace, g.hh, kBold, kHeadingFamily)));
        GdiOwned smallFont(dc, dc.CreateFont(ViewFont(FontFace, r * 3 / 4, kBold, kHeadingFamily)));
        GdiSelection heading(dc, headingFont.Get());
        const TextColourScope colour(dc, HeadingInk(date, mode));
        const bool shortName = !screen && w < 1500;
        // The two name tables are indexed differently: the short names start at 0, the long ones
        // at 1.
        dc.TextOut(x + 4, y, shortName ? ShortDayNames[weekday - 1] : LongDayNames[weekday]);
        char line[96];
        const int week = WeekNumber(date.year, date.month, date.day);
        const std::string monthName = MonthName(date.month);
        if (CurrentUser.DayFirst()) {
            std::snprintf(line, sizeof line, "%2d. %s %d  %d. %s", date.day, monthName.c_str(), date.year,
                          week, LoadLangText(IDS_WEEK_ABBREVIATION));
        } else {
            std::snprintf(line, sizeof line, "%s %2d, %d  %d. %s", monthName.c_str(), date.day, date.year,
                          week, LoadLangText(IDS_WEEK_ABBREVIATION));
        }
        TextAlignScope align(dc, platform::TA_CENTER);
        dc.TextOut(x + g.hw, y, line);
        heading.Select(smallFont.Get());
        align.Set(platform::TA_RIGHT);
        bool isPublic = false;
        const std::string holiday = HolidayName(date.year, date.month, date.day, isPublic);
        if (!holiday.empty()) {
            // The right edge is taken from two column widths, not from w, so with an odd w the
            // text still ends inside the right column.
            dc.TextOut(x + 2 * g.hw - 4, y + g.uy, holiday);
        } else {
            char dayOfYear[16];
            std::snprintf(dayOfYear, sizeof dayOfYear, "%3d", DayOfYear(date.year, date.month, date.day));
            dc.TextOut(x + 2 * g.hw - 4 * g.ux, y + g.uy, dayOfYear);
        }
    }

    GdiOwned normalFont(dc, dc.CreateFont(ViewFont(FontFace, r, kNormal, kTextFamily)));
    GdiOwned entryFont(
        dc, dc.CreateFont(ViewFont(FontFace, r, screen && Optionen.BoldFont ? kBold : kNormal, kTextFamily)));
    GdiOwned blackPen(dc, dc.CreatePen(platform::PS_SOLID, 1, kBlack));
    GdiSelection font(dc, normalFont.Get());
    GdiSelection pen(dc, blackPen.Get());
    const TextColourScope black(dc, InkColour(kBlack, mode));

    DayGridPass pass(dc, g, date, mode, normalFont.Get(), entryFont.Get(), font);
    // All widths are measured in the normal font selected just before. If every character were 6
    // wide on the screen, the tick would run from 35 to 49, the duration line would cross it at 42
    // and the description would start at 54.
    pass.xt = x + 4 * g.ux;
    pass.markWidth = screen ? dc.GetTextExtent(" \xB9\xB2)").cx : 0;
    pass.timeWidth = dc.GetTextExtent("88:88    ").cx;
    pass.tickFrom = dc.GetTextExtent("88:88 ").cx - g.ux;
    pass.tickTo = dc.GetTextExtent("88:88   ").cx + g.ux;
    pass.lineOffset = dc.GetTextExtent("88:88  ").cx;

    // Both columns read on from one list cursor, which starts at the day's first record; the push
    // and pop keep the caller's position intact.
    TerminListe.PushCursor();
    TerminListe.SetCursor(TerminListe.FirstAtOrAfter(DatumZeit{date.year, date.month, date.day, 0, 0}));
    if (screen) {
        const CalendarCell wholeDayArea{static_cast<std::int16_t>(x),
                                        static_cast<std::int16_t>(g.gb),
                                        static_cast<std::int16_t>(w),
                                        static_cast<std::int16_t>(y + h - g.gb),
                                        DatumZeit{},
                                        kNoRecordId};
        // The strip is registered twice, once without a date and once with the day at 0:00.
        SetCell(2, 23, wholeDayArea);
        CalendarCell wholeDay = wholeDayArea;
        wholeDay.date = DatumZeit{date.year, date.month, date.day, 0, 0};
        SetCell(2, kWholeDayCell, wholeDay);
    }
    pass.listX = pass.xt;
    pass.listY = g.gb + g.uy;
    // Rows 0 and 1 of the cells belong to the two slot columns; whole-day entries go into row 2,
    // counted from 0.
    currentDayRow_ = 2;
    currentCell_ = 0;
    // Left must come before right: it leaves the list cursor at the first afternoon record and the
    // running appointment in carried.
    for (int column = 0; column < 2; ++column) {
        DrawDayGridColumn(pass, column);
        pass.xt += g.hw;
    }
    TerminListe.PopCursor();
}

void ClsMainWindow::DrawDayGridColumn(DayGridPass& pass, int column) {
    const GridGeometry& g = pass.g;
    DeviceContext& dc = pass.dc;
    const int start = column == 0 ? StartAM : StartPM;
    const int step = column == 0 ? StepAM : StepPM;
    for (int s = 0; s < kSlots; ++s) {
        // Start and step are minutes. A start of 780 with a step of 30 puts slot 22 at 1440
        // minutes, which is 24:00.
        pass.slots[static_cast<std::size_t>(s)] = EmptySlot(pass.date, start + s * step);
    }
    PlaceAppointments(pass, column);

    // Continues the line of an appointment from the left column, from the top edge of the grid. An
    // end well before the first slot gives a position above that edge and no line: with slots from
    // 13:00 in half hours, that is the case for 12:30. An end in hour 0 is not continued.
    if (column == 1 && pass.carried && pass.carried->end.hour != 0) {
        const int fromY = g.gridTop + (g.r + g.uy) / 2;
        const std::optional<int> end = DurationEnd(pass.slots, 0, fromY, EndOf(*pass.carried), g.p);
        const int endY = std::min(end.value_or(g.gb), g.gb);
        if (endY > g.gridTop) {
            GdiOwned linePen(dc, dc.CreatePen(platform::PS_SOLID, 2, pass.carriedColour));
            GdiSelection pen(dc, linePen.Get());
            PlainLine(dc, pass.xt + pass.lineOffset, g.gridTop, pass.xt + pass.lineOffset, endY);
        }
    }
    if (column == 0) {
        pass.carried.reset();
    }
    DrawSlots(pass, column);
}

void ClsMainWindow::PlaceAppointments(DayGridPass& pass, int column) {
    TerminSatz record;
    record.start = pass.date;
    int j = 0;
    for (RecordPos position = TerminListe.NextMatch(record, true, true); position != kNoRecord;
         position = TerminListe.NextMatch(record, true, true)) {
        if (column == 0 && TimeOfDay(record.start) >= StartPM) {
            // The record belongs to the right column. Stepping back lets the next search there
            // find it again.
            TerminListe.Previous();
            return;
        }
        if ((record.flags & TF_NO_TIME) != 0) {
            DrawWholeDayEntry(pass, record);
        } else {
            PlaceInSlot(pass, column, j, record);
        }
        // NextMatch overwrites the record, so the pattern is built afresh for each search.
        record = TerminSatz{};
        record.start = pass.date;
    }
}

// Chooses the first slot that starts no earlier than the record, then the next free one; 9:10 goes
// into the 9:30 slot when slots are half an hour apart. j is kept between the calls for a column,
// so later records are never placed above earlier ones. Both searches stop at the last slot, where
// late records gather.
void ClsMainWindow::PlaceInSlot(DayGridPass& pass, int column, int& j, const TerminSatz& record) {
    auto at = [&pass](int index) -> Slot& { return pass.slots[static_cast<std::size_t>(index)]; };
    while (j < kLastSlot && CompareDateTime(at(j).content.start, record.start) < 0) {
        ++j;
    }
    while (j < kLastSlot && at(j).Occupied()) {
        ++j;
    }
    if (j == kLastSlot && at(kLastSlot).Occupied()) {
        int k = 0;
        while (k < kSlots && at(k).Occupied()) {
            ++k;
        }
        // With all 24 slots taken, the overflow mark appears in the column's lower right corner
        // and the new record takes over the last slot.
        if (k == kSlots) {
            DrawOverflowMark(pass.dc, pass.g.x + (column + 1) * pass.g.hw - pass.g.ux, pass.g.gb - pass.g.uy);
        } else {
            const DatumZeit lastStart = at(kLastSlot).content.start;
            // Closes the topmost gap to free the last slot without changing the order: if slot 20
            // is free and 21 to 23 are taken, these move to 20 to 22 and the record goes into 23.
            // The free time of slot 20 is no longer shown.
            for (int s = k; s < kLastSlot; ++s) {
                at(s) = at(s + 1);
            }
            at(kLastSlot) = EmptySlot(lastStart, TimeOfDay(lastStart));
        }
    }
    at(j).content = record;
    at(j).record = record.Identity();
    if (j < kLastSlot) {
        ++j;
    }
}

void ClsMainWindow::DrawWholeDayEntry(DayGridPass& pass, const TerminSatz& record) {
    const GridGeometry& g = pass.g;
    DeviceContext& dc = pass.dc;
    // The strip is full once listX has passed the right edge or a row would cross the bottom; each
    // further entry then only draws the mark.
    if (g.x + g.w < pass.listX || pass.listY + g.r > g.y + g.h) {
        DrawOverflowMark(dc, g.x + g.w, g.y + g.h);
        return;
    }
    const int mark = HasNotes(record) || HasLinkedAddress(record) ? pass.markWidth : 0;
    std::string text(CutToWidth(dc, record.shortDescription, g.hw - 8 * g.ux - mark, false));
    pass.font.Select(pass.entryFont);
    if (g.screen) {
        text += AppointmentMark(record);
    }
    const TextColourScope colour(dc, AppointmentInk(record, pass.mode));
    DrawCategoryBackground(dc, record, pass.mode,
                           Rect{pass.listX - 3, pass.listY, pass.listX + g.hw - 5, pass.listY + g.r});
    dc.TextOut(pass.listX, pass.listY, text);
    // Cells 23 and 24 of this row keep the whole-day area.
    if (g.screen && currentCell_ < kLineCells - 1) {
        AddCell({static_cast<std::int16_t>(pass.listX - 4), static_cast<std::int16_t>(pass.listY),
                 static_cast<std::int16_t>(g.hw), static_cast<std::int16_t>(g.r - g.uy), record.start,
                 record.Identity()});
    }
    pass.font.Select(pass.normalFont);
    pass.listY += g.r - g.uy;
    // Wraps to the right half as soon as another row would not fit. With y 0, gb 385, h 430 and r
    // 16 on the screen, rows stand at 386 and 401; the next at 416 would end at 432, so each half
    // takes two entries.
    if (pass.listY + g.r >= g.y + g.h) {
        pass.listY = g.gb + g.uy;
        pass.listX += g.hw;
    }
}

void ClsMainWindow::DrawSlots(DayGridPass& pass, int column) {
    const Column& slots = pass.slots;
    const GridGeometry& g = pass.g;
    DeviceContext& dc = pass.dc;
    DatumZeit lastEnd{};
    int offset = 0;
    for (int s = 0; s < kSlots; ++s) {
        const Slot& slot = slots[static_cast<std::size_t>(s)];
        const TerminSatz& content = slot.content;
        const int ys = g.y + g.hh + s * g.p;
        if (g.screen) {
            // A slot past the end of the day stands for no time, so nothing can be dropped on it.
            const DatumZeit cellTime = content.start.hour < 24 ? content.start : DatumZeit{};
            SetCell(column, s,
                    {static_cast<std::int16_t>(pass.xt - 4), static_cast<std::int16_t>(ys),
                     static_cast<std::int16_t>(g.hw), static_cast<std::int16_t>(g.r - g.uy), cellTime,
                     slot.record});
        }
        // Index 0 stands in for the missing predecessor of the first slot; the test of s below
        // keeps it from being used.
        const Slot& previousSlot = slots[static_cast<std::size_t>(std::max(s - 1, 0))];
        if (s > 0 && previousSlot.Occupied() && (previousSlot.content.flags & TF_NO_END) == 0) {
            // Kept across free slots and appointments without an end, so the overlap test compares
            // with the nearest earlier appointment that has one.
            lastEnd = EndOf(previousSlot.content);
        }
        const DatumZeit slotEnd = slot.Occupied() ? content.end : DatumZeit{};
        // Decides the font of the time label: the entry font while the appointment has not ended
        // yet, the normal font afterwards. A free slot has a zero end and so counts as past.
        pass.font.Select(CompareDateTime(slotEnd, Now) >= 0 ? pass.entryFont : pass.normalFont);
        if (slot.Occupied()) {
            DrawCategoryBackground(dc, content, pass.mode,
                                   Rect{pass.xt - 4 * g.ux + 1, ys, pass.xt + g.hw - 4 * g.ux - 1, ys + g.r});
        }
        dc.TextOut(pass.xt, ys, TimeLabel(content.start.hour, content.start.minute));
        if (slot.Occupied()) {
            pass.font.Select(pass.entryFont);
            const TextColourScope colour(dc, AppointmentInk(content, pass.mode));
            const int mark = HasNotes(content) || HasLinkedAddress(content) ? pass.markWidth : 0;
            std::string text(
                CutToWidth(dc, content.shortDescription, g.hw - pass.timeWidth - 4 * g.ux - mark, false));
            if (g.screen) {
                text += AppointmentMark(content);
            }
            dc.TextOut(pass.xt + pass.timeWidth, ys, text);
        } else {
            pass.font.Select(pass.normalFont);
        }
        const int ym = ys + (g.r + g.uy) / 2;
        PlainLine(dc, pass.xt + pass.tickFrom, ym, pass.xt + pass.tickTo, ym);
        if (slot.Occupied() && (content.flags & TF_NO_END) == 0) {
            if (s > 0 && CompareDateTime(lastEnd, content.start) > 0) {
                // Lines of overlapping appointments are set side by side. Each overlap moves on
                // through 0, 3, -3 and back to 0; without an overlap the last offset stays.
                offset = offset < 3 ? offset + 3 : -3;
            }
            DrawDurationLine(pass, column, s, ym, offset);
        }
    }
}

void ClsMainWindow::DrawDurationLine(DayGridPass& pass, int column, int s, int ym, int offset) {
    const GridGeometry& g = pass.g;
    DeviceContext& dc = pass.dc;
    const TerminSatz& content = pass.slots[static_cast<std::size_t>(s)].content;
    const std::optional<int> end = DurationEnd(pass.slots, s, ym, EndOf(content), g.p);
    const Color colour = AppointmentItemColour(content);
    // No slot of the left column starts at or after the end, so the line runs down to gb here and
    // the right column draws the rest.
    if (!end && column == 0) {
        pass.carried = content;
        pass.carriedColour = colour;
    }
    // An end before the start would otherwise draw the line upward over the slots above.
    const int endY = std::clamp(end.value_or(g.gb), ym + g.uy, g.gb);
    GdiOwned linePen(dc, dc.CreatePen(platform::PS_SOLID, 2, colour));
    GdiSelection pen(dc, linePen.Get());
    PlainLine(dc, pass.xt + pass.lineOffset + offset, ym + g.uy, pass.xt + pass.lineOffset + offset, endY);
}
