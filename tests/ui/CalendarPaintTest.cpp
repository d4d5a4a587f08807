/*
 * Paints the calendar window onto a recording surface and checks both the recorded drawing calls
 * and the layout that the paint leaves behind. A typical test adds appointments to the global
 * TerminListe, picks view and date with Show, paints with PaintAt and then reads
 * Window().Layout(). That order matters, because the layout describes the latest paint. Expected
 * coordinates are worked out again here from the client size and font height, so a change to the
 * layout arithmetic has to be made in both places.
 */
#include "tests/ui/CalendarFixture.h"

#include "calendar/CommandIds.h"
#include "calendar/DateArithmetic.h"
#include "calendar/Feiertage.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"
#include "platform/ModalDriver.h"
#include "tests/support/TestGuards.h"
#include "ui/ClsDecoratedFrame.h"
#include "ui/DateienFiles.h"
#include "ui/StartupGlobals.h"

#include <algorithm>
#include <string>
#include <vector>

using platform::RecordingSurface;
using uitests::Appointment;
using uitests::At;
using uitests::Day;
using Op = RecordingSurface::Op;

namespace {

// Copies the strings out of the recorded calls, so the result stays valid after a temporary
// recording context is gone.
std::vector<std::string> Texts(const RecordingSurface& surface) {
    std::vector<std::string> texts;
    for (const auto& call : surface.CallsOf(Op::Text)) {
        texts.push_back(call.text);
    }
    return texts;
}

// Compares whole strings, not parts of them: "9:05 Lang" does not match "9:05 - 10:30 Lang", and "
// 0:00" differs from "0:00".
bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The tests tell the duration lines of appointments from other lines by their pen width of 2.
// Another use of that width in the day view would upset the counts and indexes below.
std::vector<RecordingSurface::Call> WideLines(const RecordingSurface& surface) {
    std::vector<RecordingSurface::Call> lines;
    for (const auto& call : surface.CallsOf(Op::Line)) {
        if (call.width == 2) {
            lines.push_back(call);
        }
    }
    return lines;
}

class CalendarPaint : public uitests::CalendarTest {};

} // namespace

TEST_F(CalendarPaint, FontHeightsFollowTheClientHeight) {
    struct Case {
        int mode;
        int height;
        int cellFontHeight;
    };
    // The height depends on the view as well as on the window: 520 gives 20 in the week view but
    // 19 in the day view. Tests below that paint at 520 build on these values.
    const Case cases[] = {{VIEW_WEEK, 520, 20},
                          {VIEW_MONTH, 700, 20},
                          {VIEW_YEAR, 130, 6},
                          {VIEW_DAY, 520, 19},
                          {VIEW_DAY, 400, 15}};
    for (const Case& c : cases) {
        Show(c.mode, Day(2026, 12, 26));
        PaintAt(800, c.height);
        EXPECT_EQ(Window().Layout().CellFontHeight, c.cellFontHeight)
            << "mode " << c.mode << " height " << c.height;
    }
}

// The frame's font-height dialog shows what the calendar window's last paint chose.
TEST_F(CalendarPaint, FontHeightDialogOfTheFrameShowsTheHeightOfTheLastPaint) {
    testsupport::ProgramDirectoryGuard programDirectory(uitests::BinaryDirectory());
    DateienFiles files;
    Window().SetWindowContextForTests(nullptr);
    ClsDecoratedFrame frame("Kalvento", &Window(), files);
    frame.Create();
    TheView = &Window();
    Show(VIEW_WEEK, Day(2026, 12, 26));
    PaintAt(800, 520);
    platform::ModalDriver driver;
    std::string shown;
    // The expectation has to be in place before the command is sent, because the dialog is handled
    // while SendMessage is still running. If the handler never ran, shown would stay empty and the
    // comparison with "20" would fail.
    driver.Expect(IDD_SCHRIFTHOEHE, [&](platform::Dialog& dialog) {
        shown = dialog.GetItemText(idc::Schrifthoehe::kCurrent, 20);
        dialog.PressEscape();
    });
    platform::SendMessage(frame.Handle(), platform::WM_COMMAND, CM_FONT_HEIGHT, 0);
    EXPECT_EQ(shown, "20");
    EXPECT_TRUE(driver.Failures().empty());
}

// Adds a timed and an untimed entry for each of twelve days, 24 records in all, so that the views
// have both kinds to draw. Each paint must leave no drawing object alive or selected.
TEST_F(CalendarPaint, EveryViewReleasesItsObjectsAndKeepsTheStoreCursor) {
    for (int day = 20; day <= 31; ++day) {
        Add(Appointment(At(2026, 12, day, 9, 0), 10, 0, "Sitzung"));
        Add(Appointment(At(2026, 12, day, 0, 0), 0, 0, "Geburtstag", TF_NO_TIME));
    }
    // Position 5 lies inside the list, so a paint that walked the records without restoring the
    // cursor would be noticed. It is set once and must survive all eight paints.
    TerminListe.SetCursor(5);
    for (int mode : {VIEW_DAY, VIEW_WEEK, VIEW_MONTH, VIEW_YEAR}) {
        for (int height : {300, 900}) {
            Show(mode, Day(2026, 12, 26));
            uitests::RecordingContext context = PaintAt(1000, height);
            EXPECT_EQ(context.dc->LiveObjectCount(), 0u) << "mode " << mode;
            EXPECT_TRUE(context.dc->OnlyStockObjectsSelected()) << "mode " << mode;
            EXPECT_EQ(TerminListe.Cursor(), 5) << "mode " << mode;
        }
    }
}

// With no appointments, the two columns show half-hour labels: 0:00 to 11:30 in the morning column
// and 12:00 to 23:30 in the afternoon one.
TEST_F(CalendarPaint, EmptyDayShowsEveryTimeLabelAndTheWholeDayArea) {
    Show(VIEW_DAY, Day(2026, 12, 28));
    uitests::RecordingContext context = PaintAt(800, 520);
    const std::vector<std::string> texts = Texts(*context.surface);
    EXPECT_TRUE(Contains(texts, "0:00"));
    EXPECT_TRUE(Contains(texts, "11:30"));
    EXPECT_TRUE(Contains(texts, "12:00"));
    EXPECT_TRUE(Contains(texts, "23:30"));
    EXPECT_FALSE(Contains(texts, " 0:00"));
    for (const CellRow& row : Window().Layout().CellTable) {
        for (const CalendarCell& cell : row) {
            EXPECT_EQ(cell.record, kNoRecordId);
        }
    }
    // Row 2 of the table belongs to the untimed entries below the time grid. Its cell 23 covers
    // the same area as the whole-day cell but holds no date, which a year of 0 expresses; the
    // whole-day cell carries the date of the day.
    const CalendarCell& area = Window().Layout().CellTable[2][23];
    const CalendarCell& wholeDay = Window().Layout().CellTable[2][kWholeDayCell];
    EXPECT_EQ(area.y, Window().Layout().DayGridBottom);
    EXPECT_EQ(area.x, wholeDay.x);
    EXPECT_EQ(area.height, wholeDay.height);
    EXPECT_EQ(area.date.year, 0);
    EXPECT_EQ(wholeDay.date, At(2026, 12, 28));
}

TEST_F(CalendarPaint, TimedAppointmentTakesTheFirstSlotNotBeforeItAndEndsInProportion) {
    Add(Appointment(At(2026, 12, 28, 9, 10), 10, 40, "Zahnarzt"));
    Show(VIEW_DAY, Day(2026, 12, 28));
    uitests::RecordingContext context = PaintAt(800, 520);
    EXPECT_TRUE(Contains(Texts(*context.surface), "9:10"));
    // 30-minute slots from 0:00: 9:30 is slot 19.
    EXPECT_EQ(Window().Layout().CellTable[0][19].record, TerminListe.At(0).Identity());

    // Rebuilds the day grid from the font height. With r = 19 the row pitch p is 18, the header hh
    // is 28 and y0 is 7, so slot 0 starts at 35 and the middle of slot 19 is 35 + 342 + 10 = 387.
    const int r = Window().Layout().CellFontHeight;
    const int p = r - 1;
    const int hh = r * 3 / 2;
    const int y0 = 520 / 66;
    auto middle = [&](int slot) { return y0 + hh + slot * p + (r + 1) / 2; };
    const auto lines = WideLines(*context.surface);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points[0].y, middle(19) + 1);
    // A third of the way from the 10:30 row's middle to the 11:00 row's.
    EXPECT_EQ(lines[0].points[1].y, middle(21) + p * 10 / 30);
}

// All three appointments run between 10:15 and 10:30, so no two lines may share an x position. The
// second moves 3 to the right of the first and the third 3 to the left.
TEST_F(CalendarPaint, OverlappingDurationLinesStepAside) {
    Add(Appointment(At(2026, 12, 28, 9, 0), 11, 0, "Eins"));
    Add(Appointment(At(2026, 12, 28, 10, 0), 10, 30, "Zwei"));
    Add(Appointment(At(2026, 12, 28, 10, 15), 10, 45, "Drei"));
    Show(VIEW_DAY, Day(2026, 12, 28));
    uitests::RecordingContext context = PaintAt(800, 520);
    const auto lines = WideLines(*context.surface);
    ASSERT_EQ(lines.size(), 3u);
    const int first = lines[0].points[0].x;
    EXPECT_EQ(lines[1].points[0].x, first + 3);
    EXPECT_EQ(lines[2].points[0].x, first - 3);
}

// An appointment that crosses noon is drawn as two lines: one down to the bottom of the morning
// grid, the other from the top of the afternoon grid.
TEST_F(CalendarPaint, MorningAppointmentContinuesIntoTheAfternoonColumn) {
    Add(Appointment(At(2026, 12, 28, 11, 0), 13, 0, "Klausur"));
    Show(VIEW_DAY, Day(2026, 12, 28));
    uitests::RecordingContext context = PaintAt(800, 520);
    const int r = Window().Layout().CellFontHeight;
    const int p = r - 1;
    const int hh = r * 3 / 2;
    const int y0 = 520 / 66;
    const int gridTop = y0 + hh;
    // There are 24 rows of pitch p, plus one for the closing line: 35 + 24 * 18 + 1 = 468.
    const int gridBottom = gridTop + 24 * p + 1;
    const auto lines = WideLines(*context.surface);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points[1].y, gridBottom);
    EXPECT_EQ(lines[1].points[0].y, gridTop);
    // The afternoon column starts at 12:00, so 13:00 is slot 2 and the line ends at 35 + 36 + 10 =
    // 81.
    EXPECT_EQ(lines[1].points[1].y, gridTop + 2 * p + (r + 1) / 2) << "ends in the middle of the 13:00 row";
    EXPECT_GT(lines[1].points[0].x, lines[0].points[0].x);
}

// The morning column has 24 cells, so 25 appointments cannot all have one. The last cell then
// shows the last record, index 24, and a filled polygon serves as the overflow mark.
TEST_F(CalendarPaint, FullMorningColumnShowsTheOverflowMarkAndTheLastAppointment) {
    for (int i = 0; i < 25; ++i) {
        Add(Appointment(At(2026, 12, 28, 8, 0), 8, 0, "Termin", TF_NO_END));
    }
    Show(VIEW_DAY, Day(2026, 12, 28));
    uitests::RecordingContext context = PaintAt(800, 520);
    EXPECT_FALSE(context.surface->CallsOf(Op::FillPolygon).empty());
    EXPECT_EQ(Window().Layout().CellTable[0][23].record, TerminListe.At(24).Identity());
}

// The tall window gives the 80 entries plenty of room, yet the lines must stop short of cell 23
// and of the whole-day cell, which share row 2 with them.
TEST_F(CalendarPaint, WholeDayEntriesNeverOverwriteTheWholeDayCells) {
    for (int i = 0; i < 80; ++i) {
        Add(Appointment(At(2026, 12, 28), 0, 0, "Ganztags", TF_NO_TIME));
    }
    Show(VIEW_DAY, Day(2026, 12, 28));
    PaintAt(800, 2000);
    EXPECT_EQ(Window().Layout().CellTable[2][23].record, kNoRecordId);
    EXPECT_EQ(Window().Layout().CellTable[2][kWholeDayCell].date, At(2026, 12, 28));
}

TEST_F(CalendarPaint, CrowdedDaysKeepTheirWholeDayCellsInWeekAndMonth) {
    for (int i = 0; i < 60; ++i) {
        Add(Appointment(At(2026, 12, 28, 9, 0), 10, 0, "Viel"));
    }
    for (int mode : {VIEW_WEEK, VIEW_MONTH}) {
        Show(mode, Day(2026, 12, 28));
        PaintAt(800, 3000);
        // In the week view only the first seven rows stand for days. In the month view all
        // kDayRows rows are checked, including row 0, which lies before 1 December here and must
        // still carry a date.
        for (int row = 0; row < (mode == VIEW_WEEK ? 7 : kDayRows); ++row) {
            const CalendarCell& wholeDay =
                Window().Layout().CellTable[static_cast<std::size_t>(row)][kWholeDayCell];
            EXPECT_NE(wholeDay.date.year, 0) << "mode " << mode << " row " << row;
            EXPECT_EQ(wholeDay.record, kNoRecordId);
        }
    }
}

TEST_F(CalendarPaint, WeekCellTextsShowStartAndEndAndMonthCellsOnlyTheStart) {
    Add(Appointment(At(2026, 12, 28, 9, 5), 9, 30, "Kurz"));
    Add(Appointment(At(2026, 12, 29, 9, 5), 10, 30, "Lang"));
    Show(VIEW_WEEK, Day(2026, 12, 28));
    // The temporary context lives until the end of this statement, long enough for Texts to copy
    // the strings.
    std::vector<std::string> texts = Texts(*PaintAt(1200, 800).surface);
    EXPECT_TRUE(Contains(texts, "9:05 - 9:30 Kurz"));
    EXPECT_TRUE(Contains(texts, "9:05 - 10:30 Lang"));
    Show(VIEW_MONTH, Day(2026, 12, 28));
    texts = Texts(*PaintAt(1200, 800).surface);
    EXPECT_TRUE(Contains(texts, "9:05 Lang"));
}

// The week runs from Monday 28 December to Sunday 3 January. Indexing by day of month cannot
// clash, since seven days in a row never share a number. Day 4 is just outside the week, so its
// rectangle must be empty.
TEST_F(CalendarPaint, WeekAcrossTheTurnOfTheMonthIndexesDaysByTheirDayOfMonth) {
    Show(VIEW_WEEK, Day(2026, 12, 30));
    PaintAt(800, 520);
    for (int day : {28, 29, 30, 31, 1, 2, 3}) {
        EXPECT_GT(Window().Layout().DayRects[static_cast<std::size_t>(day)].Width(), 0) << "day " << day;
    }
    EXPECT_EQ(Window().Layout().DayRects[4].Width(), 0);
}

// The last two rows of the week table share one full cell, whichever weekdays they hold. With 7,
// Sunday, as the first day, they are Friday and Saturday instead of the weekend.
TEST_F(CalendarPaint, SundayFirstMakesFridayAndSaturdayTheHalfCells) {
    SetFirstDayOfWeek(7);
    Show(VIEW_WEEK, Day(2026, 12, 30));
    PaintAt(800, 520);
    // The week of Wednesday 30 December starts on Sunday the 27th.
    EXPECT_EQ(Window().Layout().CellTable[5][kWholeDayCell].date, At(2027, 1, 1));
    EXPECT_EQ(Window().Layout().CellTable[6][kWholeDayCell].date, At(2027, 1, 2));
}

// This February has 28 days and starts in the first column, so it fills exactly four rows. The
// grid's other rows must get no week number.
TEST_F(CalendarPaint, MonthStartingOnTheFirstDayOfTheWeekHasFourRowsOfWeekNumbers) {
    // 1 February 1999 is a Monday.
    Show(VIEW_MONTH, Day(1999, 2, 10));
    uitests::RecordingContext context = PaintAt(800, 520);
    EXPECT_EQ(Window().Layout().FirstDayIndex, 0);
    int weekNumbers = 0;
    for (const std::string& text : Texts(*context.surface)) {
        // Counts a text as a week number if it has three characters and ends in a full stop, so a
        // change of that format would break the count.
        weekNumbers += text.size() == 3 && text.back() == '.' ? 1 : 0;
    }
    EXPECT_EQ(weekNumbers, 4);
}

TEST_F(CalendarPaint, SundayFirstMonthHeaderStartsWithSundayInTheHolidayColour) {
    SetFirstDayOfWeek(7);
    Show(VIEW_MONTH, Day(2026, 12, 10));
    uitests::RecordingContext context = PaintAt(800, 520);
    const auto sunday = context.surface->TextsContaining("So");
    const auto monday = context.surface->TextsContaining("Mo");
    // front() on an empty list is undefined, so the test stops here if either weekday name was not
    // drawn.
    ASSERT_FALSE(sunday.empty());
    ASSERT_FALSE(monday.empty());
    EXPECT_LT(sunday.front().rect.left, monday.front().rect.left);
    EXPECT_EQ(sunday.front().color, FarbTabelle[FARB_PUBLIC_HOLIDAYS].colour);
}

TEST_F(CalendarPaint, YearViewCrossesTheMarksOfFinishedAppointments) {
    Add(Appointment(At(2027, 3, 10, 9, 0), 10, 0, "Offen"));
    Add(Appointment(At(2027, 3, 10, 11, 0), 12, 0, "Erledigt", TF_DONE | TF_MANUAL_DONE));
    Show(VIEW_YEAR, Day(2027, 3, 10));
    uitests::RecordingContext context = PaintAt(1600, 800);
    // The year view indexes its rectangles by day of the year from 0, unlike the week view: 10
    // March 2027 is day 69 and so has index 68.
    const platform::Rect& box =
        Window().Layout().DayRects[static_cast<std::size_t>(DayOfYear(2027, 3, 10) - 1)];
    int diagonals = 0;
    for (const auto& line : context.surface->CallsOf(Op::Line)) {
        const bool inBox = line.points[0].x >= box.left && line.points[1].x <= box.right + 1 &&
                           line.points[0].y > box.top && line.points[1].y < box.bottom + 1;
        // A line counts as diagonal only if both coordinates change, which leaves out frames and
        // other straight strokes. One is expected, for the finished appointment; the open one on
        // the same day adds none.
        diagonals +=
            inBox && line.points[0].x != line.points[1].x && line.points[0].y != line.points[1].y ? 1 : 0;
    }
    EXPECT_EQ(diagonals, 1);
}

// 27 December 2026 is a Sunday, a day with a colour of its own on screen, so the test would notice
// a heading that ignored the print setting. The grid is drawn directly, without Show or PaintAt.
TEST_F(CalendarPaint, BlackAndWhitePaperPrintsEveryTextInBlack) {
    Add(Appointment(At(2026, 12, 27, 9, 0), 10, 0, "Termin"));
    Window().PrintSettings.Colored = 0;
    uitests::RecordingContext context(4000, 5000, 600);
    Window().DrawDayGrid(*context.dc, 0, 0, 1400, 3000, 100, At(2026, 12, 27), ZM_PAPER_DAY);
    const auto texts = context.surface->CallsOf(Op::Text);
    ASSERT_FALSE(texts.empty());
    for (const auto& text : texts) {
        EXPECT_EQ(text.color, platform::Rgb(0, 0, 0)) << text.text;
    }
    // A grid narrower than 1500 units on paper shows the short weekday name.
    EXPECT_TRUE(Contains(Texts(*context.surface), "So"));
    EXPECT_FALSE(Contains(Texts(*context.surface), "Sonntag"));
    EXPECT_TRUE(context.dc->OnlyStockObjectsSelected());
    EXPECT_EQ(context.dc->LiveObjectCount(), 0u);
}

TEST_F(CalendarPaint, SlotsPastMidnightStandForNoTime) {
    // 810 minutes is 13:30. Slot 20 is 600 minutes later, at 23:30, and slot 21 would be minute
    // 1440, which belongs to the next day and therefore gets no date.
    StartPM = 810;
    StepPM = 30;
    Show(VIEW_DAY, Day(2026, 12, 28));
    PaintAt(800, 520);
    EXPECT_EQ(Window().Layout().CellTable[1][20].date, At(2026, 12, 28, 23, 30));
    EXPECT_EQ(Window().Layout().CellTable[1][21].date.year, 0) << "24:00 is no time of the day";
}

TEST_F(CalendarPaint, WeekAndMonthLayoutsFollowTheClientSize) {
    Show(VIEW_WEEK, Day(2026, 12, 30));
    PaintAt(800, 520);
    // Margin 28 at this height: x0 = 9, y0 = 33, K = (800 - 9 + 1 - 9) / 2, J = ((520 - 33 + 1) - 9) / 3.
    EXPECT_EQ(Window().Layout().ContentRect, (platform::Rect{9, 33, 9 + 2 * 391, 33 + 3 * 159}));
    EXPECT_EQ(Window().Layout().ColumnWidth, 391);
    EXPECT_EQ(Window().Layout().RowHeight, 159);
    EXPECT_EQ(Window().Layout().HalfRowHeight, 79);
    // The sixth cell of the two by three grid is split between the last two days. The upper half
    // gets 159 / 2 = 79 and the lower one the remaining 80, so the odd unit goes to the bottom and
    // the halves leave no gap.
    const CalendarCell& lowerHalf = Window().Layout().CellTable[6][kWholeDayCell];
    EXPECT_EQ(lowerHalf.x, 9 + 391);
    EXPECT_EQ(lowerHalf.y, 33 - 1 + 3 * 159 - 79);
    EXPECT_EQ(lowerHalf.height, 159 - 79);

    Show(VIEW_MONTH, Day(2026, 12, 30));
    PaintAt(800, 520);
    // "22." is 30 wide in the recorder's 20-unit cell font: x0 = 33, y0 = 2m = 56.
    EXPECT_EQ(Window().Layout().ContentRect, (platform::Rect{33, 56, 33 + 7 * 109, 56 + 6 * 76}));
    EXPECT_EQ(Window().Layout().FirstDayIndex, 1) << "1 December 2026 is a Tuesday";
    // The table row equals the position in the grid, so with a first day index of 1 the first of
    // the month is in row 1, one column width from the left edge.
    const CalendarCell& first = Window().Layout().CellTable[1][kWholeDayCell];
    EXPECT_EQ(first.date, At(2026, 12, 1));
    EXPECT_EQ(first.x, 33 + 109);
    EXPECT_EQ(first.y, 56 - 1);
}

// Each table row holds one day: its line cells and the whole-day cell that encloses them. The
// lines must have that day's date and left edge and stay within its height.
TEST_F(CalendarPaint, LineCellsStayInsideTheirDay) {
    for (int day = 1; day <= 31; ++day) {
        // Gives the days between zero and four appointments: the 4th gets four, from 8:00 to
        // 11:00, and the 5th none. That covers empty and partly filled rows.
        for (int hour = 8; hour < 8 + day % 5; ++hour) {
            Add(Appointment(At(2026, 12, day, hour, 0), hour + 1, 0, "Termin"));
        }
    }
    for (int mode : {VIEW_WEEK, VIEW_MONTH}) {
        Show(mode, Day(2026, 12, 16));
        PaintAt(1000, 800);
        for (const CellRow& row : Window().Layout().CellTable) {
            const CalendarCell& day = row[kWholeDayCell];
            for (int i = 0; i < kLineCells; ++i) {
                const CalendarCell& line = row[static_cast<std::size_t>(i)];
                if (line.record == kNoRecordId) {
                    continue;
                }
                EXPECT_EQ(line.date.day, day.date.day) << "mode " << mode;
                EXPECT_GE(line.y, day.y);
                EXPECT_LE(line.y + line.height, day.y + day.height) << "mode " << mode;
                EXPECT_EQ(line.x, day.x);
            }
        }
    }
}

TEST_F(CalendarPaint, HiddenCategoriesAreNotDrawn) {
    TerminSatz hidden = Appointment(At(2027, 1, 5, 9, 0), 10, 0, "Geheim");
    // The category number sits in the upper flag bits, from TF_CATEGORY_SHIFT on. The assignment
    // replaces all flags of the record.
    hidden.flags = static_cast<std::uint16_t>(3 << TF_CATEGORY_SHIFT);
    Add(hidden);
    Add(Appointment(At(2027, 1, 5, 11, 0), 12, 0, "Sichtbar"));
    // Each category has one bit in the mask. Clearing bit 3 hides category 3 and leaves the others
    // on; the cast brings the widened result back to 16 bits.
    Optionen.ActiveCategories = static_cast<std::uint16_t>(~(1u << 3));
    for (int mode : {VIEW_DAY, VIEW_WEEK, VIEW_MONTH}) {
        Show(mode, Day(2027, 1, 5));
        uitests::RecordingContext context = PaintAt(1000, 800);
        EXPECT_TRUE(context.surface->TextsContaining("Geheim").empty()) << "mode " << mode;
        EXPECT_FALSE(context.surface->TextsContaining("Sicht").empty()) << "mode " << mode;
    }
}

TEST_F(CalendarPaint, TodayAndPublicHolidaysAreMarked) {
    // Has to come before LoadHolidayTable, which looks for its file in the program directory.
    testsupport::ProgramDirectoryGuard program(uitests::BinaryDirectory());
    ASSERT_TRUE(LoadHolidayTable()) << "the distribution's KALVENTO.FTD is built beside the program";
    Show(VIEW_WEEK, Day(2026, 12, 24));
    uitests::RecordingContext context = PaintAt(1200, 800);
    // Today, Saturday 26 December, is filled with the colour of today.
    bool todayFilled = false;
    for (const auto& fill : context.surface->CallsOf(Op::Fill)) {
        // Colour alone would not prove which day was filled, so the corner is compared too. The
        // week view indexes by day of month, which makes 26 the entry for today.
        todayFilled = todayFilled || (fill.color == FarbTabelle[FARB_BACKGROUND_TODAY].colour &&
                                      fill.rect.left == Window().Layout().DayRects[26].left + 0 &&
                                      fill.rect.top == Window().Layout().DayRects[26].top);
    }
    EXPECT_TRUE(todayFilled);
    const auto christmas = context.surface->TextsContaining("25 ");
    ASSERT_FALSE(christmas.empty());
    EXPECT_EQ(christmas.front().color, FarbTabelle[FARB_PUBLIC_HOLIDAYS].colour);
    EXPECT_FALSE(context.surface->TextsContaining("Weihnachtstag").empty());
    // Monday the 21st is an ordinary working day in the same week and shows that the holiday
    // colour is not used for every date.
    const auto monday = context.surface->TextsContaining("21 ");
    ASSERT_FALSE(monday.empty());
    EXPECT_EQ(monday.front().color, FarbTabelle[FARB_WEEK_DAYS].colour);
    // The holiday table is global and outlasts the test, so it is emptied and the holidays of 2026
    // are computed again without the loaded entries.
    FeiertagTabelle = FeiertagTabelleTyp{};
    ComputeHolidays(2026, true);
}
