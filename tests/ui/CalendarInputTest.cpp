/*
 * Tests the calendar window's input, from typed in-place text through clicks, drags and keys to
 * real Qt events on the widget. Painting fills the window's Layout with cells and day rectangles,
 * and the tests take their mouse points from there, so a view has to be painted before it is
 * clicked and again after records have moved. A press opens the in-place editor or starts a drag;
 * the release decides whether something moves, and Enter, Escape or leaving the day closes the
 * edit. Most tests call the handlers directly on a window that was never created, and the last two
 * send events through real widgets.
 */
#include "tests/ui/CalendarFixture.h"

#include "calendar/CommandIds.h"
#include "calendar/DateArithmetic.h"
#include "calendar/FrameLink.h"
#include "platform/Charset.h"
#include "platform/Cursor.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "ui/ClsDayWindow.h"
#include "ui/ClsDecoratedFrame.h"
#include "ui/DateienFiles.h"
#include "ui/InPlaceText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using platform::Point;
using platform::RecordingSurface;
using platform::Rect;
using uitests::Appointment;
using uitests::At;
using uitests::Day;

namespace {

Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

Point Centre(const CalendarCell& cell) {
    return {cell.x + cell.width / 2, cell.y + cell.height / 2};
}

class CalendarInput : public uitests::CalendarTest {
protected:
    // The window already exists, since the base class builds it, and draws into this recording
    // context from here on.
    CalendarInput() : context_(800, 520) { Window().SetWindowContextForTests(context_.dc.get()); }

    void Paint() {
        context_.surface->Clear();
        Window().PaintView(*context_.dc, Rect{0, 0, 800, 520});
    }

    // The first painted cell of the given time that holds the record at that position (kNoRecord: a free
    // line).
    std::optional<CalendarCell> CellAt(const DatumZeit& time, RecordPos position = kNoRecord) const {
        // Cells hold identities, not positions, so the position is translated first. It refers to
        // the store as it is now, which must match the last Paint.
        const RecordId record = position == kNoRecord ? kNoRecordId : TerminListe.At(position).Identity();
        for (const CellRow& row : const_cast<CalendarInput*>(this)->Window().Layout().CellTable) {
            for (int i = 0; i < kLineCells; ++i) {
                const CalendarCell& cell = row[static_cast<std::size_t>(i)];
                // Cells without width were not painted and are passed over. The match is returned
                // as a copy, so it survives a later Paint but then shows the old place.
                if (cell.width > 0 && cell.date == time && cell.record == record) {
                    return cell;
                }
            }
        }
        return std::nullopt;
    }

    // Enter or Escape typed in the open editor, as the window then receives it. The window is not created
    // here, so the message the editor posts is handed over directly.
    void TypeKey(unsigned character) {
        ASSERT_TRUE(Window().InPlaceEditor());
        EXPECT_TRUE(Window().InPlaceEditor()->EvChar(character));
        Window().HandleMessage(UM_EDIT_DONE, character, 0);
    }

    // Selecting from 0 to -1 marks the whole text, so the new text replaces it. Tests that call
    // ReplaceSelection directly insert at the caret instead.
    void Type(const std::string& text) {
        ASSERT_TRUE(Window().InPlaceEditor());
        Window().InPlaceEditor()->SetSelection(0, -1);
        Window().InPlaceEditor()->ReplaceSelection(text);
    }

    // The button is part of the key state at the press but not at the release, as Windows reports
    // it.
    void Click(Point point, unsigned keys = 0) {
        Window().EvLButtonDown(keys | platform::MK_LBUTTON, point);
        Window().EvLButtonUp(keys, point);
    }

    // No mouse moves are sent in between, and the given keys are held at the release only. Whether
    // a drop copies or moves is thus decided when the button goes up.
    void Drag(Point from, Point to, unsigned keys) {
        Window().EvLButtonDown(platform::MK_LBUTTON, from);
        Window().EvLButtonUp(keys, to);
    }

    // Bottom right: outside every cell of the day view.
    static Point PointOfNoCell() { return {799, 519}; }

    uitests::RecordingContext context_;
};

} // namespace

// A missing end time sets TF_NO_END and keeps the old end, and a missing start sets TF_NO_TIME as
// well. An hour without minutes keeps the old minutes, so "9-10" on 8:07 gives 9:07 to 10:07. One
// blank after the times is swallowed, and a second belongs to the description.
TEST(InPlaceText, TypedLinesGiveTimesFlagsAndDescription) {
    struct Case {
        const char* text;
        bool accepted;
        int startHour, startMinute, endHour, endMinute;
        std::uint16_t flags;
        const char* description;
    };
    // The record starts with 8:07 - 8:07 and both flags set, so kept minutes and cleared flags show.
    const Case cases[] = {
        {"9:30 - 10:00 Sitzung", true, 9, 30, 10, 0, 0, "Sitzung"},
        {"9:30 Sitzung", true, 9, 30, 8, 7, TF_NO_END, "Sitzung"},
        {"Sitzung", true, 8, 7, 8, 7, TF_NO_TIME | TF_NO_END, "Sitzung"},
        {"9-10 Sitzung", true, 9, 7, 10, 7, 0, "Sitzung"},
        {"9:30 10:00 Sitzung", true, 9, 30, 10, 0, 0, "Sitzung"},
        {"  9:30-10:00x", true, 9, 30, 10, 0, 0, "x"},
        {"23:59 - 0:00  two blanks", true, 23, 59, 0, 0, 0, " two blanks"},
        {"24:00 x", false, 0, 0, 0, 0, 0, ""},
        {"9:60 x", false, 0, 0, 0, 0, 0, ""},
        {"9 - 25 x", false, 0, 0, 0, 0, 0, ""},
        {"9 - 10:60 x", false, 0, 0, 0, 0, 0, ""},
        {"256 x", false, 0, 0, 0, 0, 0, ""},
        {"65545:00 x", false, 0, 0, 0, 0, 0, ""},
        {"9:99999999999999999999 x", false, 0, 0, 0, 0, 0, ""},
    };
    // Among the refused texts are numbers that would look valid if cut to a small type: 256
    // becomes 0 in eight bits, and 65545 becomes 9 in sixteen. They must be refused by their full
    // value.
    for (const Case& c : cases) {
        TerminSatz record = Appointment(At(2026, 3, 3, 8, 7), 8, 7, "old", TF_NO_TIME | TF_NO_END);
        ASSERT_EQ(ParseInPlaceText(c.text, record), c.accepted) << c.text;
        // A refused text is checked for the refusal alone; what it leaves in the record is not
        // compared.
        if (!c.accepted) {
            continue;
        }
        EXPECT_EQ(record.start, At(2026, 3, 3, c.startHour, c.startMinute)) << c.text;
        EXPECT_EQ(record.end.hour, c.endHour) << c.text;
        EXPECT_EQ(record.end.minute, c.endMinute) << c.text;
        EXPECT_EQ(record.flags, c.flags) << c.text;
        EXPECT_STREQ(record.shortDescription, c.description) << c.text;
    }
}

// A text that is too long is still accepted, and its tail is dropped.
TEST(InPlaceText, DescriptionIsCutToFortyNineCharacters) {
    TerminSatz record;
    const std::string longText(70, 'y');
    ASSERT_TRUE(ParseInPlaceText("9:00 " + longText, record));
    EXPECT_EQ(std::string(record.shortDescription), std::string(49, 'y'));
}

// The week stands in two columns, Monday to Wednesday on the left and Thursday to Sunday on the
// right, where Saturday and Sunday share the third row. The left, top and right edges of the
// content belong to it, and one pixel further out gives -1.
TEST_F(CalendarInput, WeekViewHitTestFollowsTheColumnsEdgesIncluded) {
    Show(VIEW_WEEK, Day(2026, 12, 30)); // Monday 28 December to Sunday 3 January
    Paint();
    ClsMainWindow& w = Window();
    const Rect content = w.Layout().ContentRect;
    const int left = content.left;
    const int right = content.left + w.Layout().ColumnWidth;
    const int top = content.top;
    const int j = w.Layout().RowHeight;
    const int b = w.Layout().HalfRowHeight;
    struct Case {
        Point point;
        int day;
        Datum display;
    };
    const Case cases[] = {
        {{left, top}, 28, Day(2026, 12, 28)},
        {{left, top + j - 1}, 28, Day(2026, 12, 28)},
        {{left, top + j}, 29, Day(2026, 12, 29)},
        {{left, top + 2 * j + 1}, 30, Day(2026, 12, 30)},
        {{right, top}, 31, Day(2026, 12, 31)},
        {{right, top + j}, 1, Day(2027, 1, 1)},
        {{right, top + 2 * j}, 2, Day(2027, 1, 2)},
        {{content.right, top + 2 * j + b}, 3, Day(2027, 1, 3)},
        {{left - 1, top}, -1, Day(2026, 12, 30)},
        {{left, top - 1}, -1, Day(2026, 12, 30)},
        {{content.right + 1, top}, -1, Day(2026, 12, 30)},
    };
    for (const Case& c : cases) {
        // A hit sets DisplayDate to the day found, with the right month and year: the 1 lies in
        // January 2027. Without the reset the next case would start from that date, and a miss
        // could not be seen to leave it alone.
        w.DisplayDate = Day(2026, 12, 30);
        EXPECT_EQ(w.DayAtPoint(c.point), c.day) << c.point.x << "," << c.point.y;
        EXPECT_EQ(w.DisplayDate, c.display) << c.point.x << "," << c.point.y;
    }
}

TEST_F(CalendarInput, MonthAndYearViewsMapEveryPaintedDayBackToItself) {
    Show(VIEW_MONTH, Day(2026, 2, 10));
    Paint();
    // DayRects covers the whole month grid, so day 1 stands at FirstDayIndex and day n at n - 1
    // places after it.
    for (int day = 1; day <= 28; ++day) {
        const Rect& r =
            Window().Layout().DayRects[static_cast<std::size_t>(Window().Layout().FirstDayIndex + day - 1)];
        EXPECT_EQ(Window().DayAtPoint(Centre(r)), day);
    }
    EXPECT_EQ(Window().DisplayDate, Day(2026, 2, 10));
    // The cell before the first: January's last day, shown but not selectable.
    const Rect& before =
        Window().Layout().DayRects[static_cast<std::size_t>(Window().Layout().FirstDayIndex - 1)];
    if (Window().Layout().FirstDayIndex > 0) {
        EXPECT_EQ(Window().DayAtPoint(Centre(before)), -1);
    }

    // In the year view a hit returns the day's index counted from 0, so index 0 is 1 January. The
    // leap year 2024 brings the indexes up to 365.
    Show(VIEW_YEAR, Day(2024, 6, 1));
    Paint();
    for (int index = 0; index < 366; ++index) {
        // Every hit changes DisplayDate, so it is put back to show that the next one really sets
        // it.
        Window().DisplayDate = Day(2024, 6, 1);
        ASSERT_EQ(Window().DayAtPoint(Centre(Window().Layout().DayRects[static_cast<std::size_t>(index)])),
                  index);
        EXPECT_EQ(Window().DisplayDate, DayOfYearToDate(2024, index + 1));
    }
}

TEST_F(CalendarInput, EntryHitTestsFindTheLineItsAppointmentAndItsTime) {
    Show(VIEW_DAY, Day(2026, 3, 3));
    Add(Appointment(At(2026, 3, 3, 9, 0), 10, 0, "Sitzung"));
    Paint();
    const auto busy = CellAt(At(2026, 3, 3, 9, 0), 0);
    const auto free = CellAt(At(2026, 3, 3, 11, 0));
    ASSERT_TRUE(busy && free);
    Rect rect{};
    // The point lies on the cell's lower edge, which still counts as a hit. The returned rectangle
    // spans the column less one pixel on either side, not just the cell.
    EXPECT_EQ(Window().EntryAtPoint({busy->x, busy->y + busy->height}, rect, true),
              TerminListe.At(0).Identity());
    EXPECT_EQ(rect, (Rect{busy->x + 1, busy->y, busy->x + Window().Layout().ColumnWidth - 1,
                          busy->y + Window().Layout().CellFontHeight - 1}));
    // On a free line the last argument decides about the rectangle: with true it is filled
    // although there is no appointment, with false it comes back with a right edge of 0.
    EXPECT_EQ(Window().EntryAtPoint(Centre(*free), rect, true), kNoRecordId);
    EXPECT_NE(rect.right, 0);
    EXPECT_EQ(Window().EntryAtPoint(Centre(*free), rect, false), kNoRecordId);
    EXPECT_EQ(rect.right, 0);
    EXPECT_EQ(Window().EntryTimeAtPoint(Centre(*free)), At(2026, 3, 3, 11, 0));
    EXPECT_EQ(Window().EntryTimeAtPoint({-5, -5}), std::nullopt);
}

TEST_F(CalendarInput, FreeSlotOfTheDayViewOpensWithItsTimeAndStoresATypedWord) {
    Show(VIEW_DAY, Day(2026, 3, 3));
    Paint();
    const auto slot = CellAt(At(2026, 3, 3, 9, 30));
    ASSERT_TRUE(slot);
    Click(Centre(*slot));
    ASSERT_TRUE(Window().IsEditing());
    // The editor opens with the slot's time padded to two places and the caret behind it, so the
    // typed word is appended.
    EXPECT_EQ(Window().InPlaceEditor()->Text(), " 9:30");
    Window().InPlaceEditor()->ReplaceSelection(" Sitzung");
    TypeKey(13);
    EXPECT_FALSE(Window().IsEditing());
    ASSERT_EQ(TerminListe.Count(), 1);
    const TerminSatz& stored = TerminListe.At(0);
    EXPECT_EQ(stored.start, At(2026, 3, 3, 9, 30));
    // The text gives a start but no end, so TF_NO_END alone is set.
    EXPECT_EQ(stored.flags & (TF_NO_END | TF_NO_TIME), TF_NO_END);
    EXPECT_STREQ(stored.shortDescription, "Sitzung");
    // Even a single appointment gets a series number when it is stored. A reminder year of 0 means
    // that none is set.
    EXPECT_NE(stored.seriesId, 0);
    EXPECT_EQ(stored.reminder.year, 0);
}

// One appointment goes through the ways an edit can end: Escape discards, Enter on unchanged text
// keeps, a wrong time is refused with the editor left open, a valid one is stored, and an empty
// text deletes.
TEST_F(CalendarInput, EditorLifecycleKeepsDiscardsRefusesAndDeletes) {
    Show(VIEW_DAY, Day(2026, 3, 3));
    Add(Appointment(At(2026, 3, 3, 9, 0), 10, 0, "Sitzung"));
    Paint();
    const Point line = Centre(*CellAt(At(2026, 3, 3, 9, 0), 0));

    Click(line);
    EXPECT_EQ(Window().InPlaceEditor()->Text(), " 9:00 - 10:00 Sitzung");
    Type("11:00 anders");
    TypeKey(27);
    EXPECT_STREQ(TerminListe.At(0).shortDescription, "Sitzung");

    // The default lead time of 15 minutes is set only now, so that the next steps can tell an
    // unchanged entry, which keeps its missing reminder, from a changed one.
    Optionen.DefaultAlarmtimeDay = 0;
    Optionen.DefaultAlarmtimeHour = 0;
    Optionen.DefaultAlarmtimeMinute = 15;
    Click(line);
    TypeKey(13); // unchanged: the reminder is not recomputed
    EXPECT_EQ(TerminListe.At(0).reminder.year, 0);

    Click(line);
    const int beeps = platform::BeepCountForTests();
    Type("24:00 x");
    TypeKey(13);
    // The refusal beeps once and keeps both editor and text, so the user can correct the entry.
    EXPECT_EQ(platform::BeepCountForTests(), beeps + 1);
    EXPECT_TRUE(Window().IsEditing());
    EXPECT_EQ(Window().InPlaceEditor()->Text(), "24:00 x");
    Type("10:00 x");
    TypeKey(13);
    ASSERT_EQ(TerminListe.Count(), 1);
    EXPECT_EQ(TerminListe.At(0).start, At(2026, 3, 3, 10, 0));
    // The changed start brings a new reminder: 10:00 less 15 minutes is 9:45.
    EXPECT_EQ(TerminListe.At(0).reminder, At(2026, 3, 3, 9, 45));

    // The appointment now stands in the 10:00 line, so the cells have to be painted anew before it
    // can be clicked there.
    Paint();
    Click(Centre(*CellAt(At(2026, 3, 3, 10, 0), 0)));
    Type("");
    TypeKey(13);
    EXPECT_EQ(TerminListe.Count(), 0);
}

TEST_F(CalendarInput, TextTypedInTheWeekViewStaysOnItsDayWhenAnotherDayIsPressed) {
    Show(VIEW_WEEK, Day(2026, 12, 30));
    Paint();
    // In the week view DayRects is indexed by the day of the month, so 28 is the Monday and 31 the
    // Thursday.
    const Rect monday = Window().Layout().DayRects[28];
    Click(Centre(monday));
    ASSERT_TRUE(Window().IsEditing());
    Type("9:00 Montag");
    // The press on Thursday closes Monday's editor first. Its text must be stored under the 28th,
    // although the pressed day is already another.
    Window().EvLButtonDown(platform::MK_LBUTTON, Centre(Window().Layout().DayRects[31]));
    ASSERT_EQ(TerminListe.Count(), 1);
    EXPECT_EQ(TerminListe.At(0).start, At(2026, 12, 28, 9, 0));

    // This goes into the editor that the press on Thursday opened. Paging on to the next week must
    // store it under the 31st before the view changes.
    Type("10:00 Neujahr");
    Window().CmGotoNext();
    ASSERT_EQ(TerminListe.Count(), 2);
    EXPECT_EQ(TerminListe.At(1).start, At(2026, 12, 31, 10, 0));
}

TEST_F(CalendarInput, DragsMoveCopyOrChangeNothing) {
    struct Case {
        const char* name;
        unsigned keys;
        bool ownDay;
        int count;
        DatumZeit first;
    };
    // Ctrl alone copies, and with Shift added the drop moves again. In the last case the drop
    // lands on another appointment of the same day, which changes nothing, so both records remain.
    const Case cases[] = {
        {"move", 0, false, 1, At(2026, 4, 3, 9, 0)},
        {"ctrl copies", platform::MK_CONTROL, false, 2, At(2026, 3, 3, 9, 0)},
        {"ctrl and shift move", platform::MK_CONTROL | platform::MK_SHIFT, false, 1, At(2026, 4, 3, 9, 0)},
        {"own day", 0, true, 2, At(2026, 3, 3, 9, 0)},
    };
    for (const Case& c : cases) {
        // The store is shared by the rounds, so each starts with an empty one.
        TerminListe.InitEmpty();
        Show(VIEW_MONTH, Day(2026, 3, 1));
        TerminSatz record = Appointment(At(2026, 3, 3, 9, 0), 10, 30, "Sitzung");
        record.reminder = At(2026, 3, 3, 8, 0);
        Add(record);
        if (c.ownDay) {
            Add(Appointment(At(2026, 3, 3, 11, 0), 12, 0, "Zweiter"));
        }
        Paint();
        const auto from = CellAt(At(2026, 3, 3, 9, 0), 0);
        ASSERT_TRUE(from) << c.name;
        // 3 April, shown after the month's end.
        const Rect& april = Window().Layout().DayRects[static_cast<std::size_t>(
            Window().Layout().FirstDayIndex + 31 + 3 - 1)];
        // The drop points differ by case: the line of the second appointment, or a spot just
        // inside the lower left corner of 3 April.
        const Point to =
            c.ownDay ? Centre(*CellAt(At(2026, 3, 3, 11, 0), 1)) : Point{april.left + 3, april.bottom - 2};
        Drag(Centre(*from), to, c.keys);
        // A drop that moves nothing is no drag: the editor the press opened stays.
        EXPECT_EQ(Window().IsEditing(), c.ownDay) << c.name;
        ASSERT_EQ(TerminListe.Count(), c.count) << c.name;
        // After a copy the original of March still sorts first. After a move the one record left
        // is the one in April.
        EXPECT_EQ(TerminListe.At(0).start, c.first) << c.name;
        // The moved or copied record has the later date and therefore stands last. Its end and
        // reminder must move by the same month, keeping 10:30 and 8:00.
        const TerminSatz& moved = TerminListe.At(c.count - 1);
        if (!c.ownDay) {
            EXPECT_EQ(moved.start, At(2026, 4, 3, 9, 0)) << c.name;
            EXPECT_EQ(moved.end, At(2026, 4, 3, 10, 30)) << c.name;
            EXPECT_EQ(moved.reminder, At(2026, 4, 3, 8, 0)) << c.name;
            EXPECT_STREQ(moved.shortDescription, "Sitzung") << c.name;
        }
    }
}

TEST_F(CalendarInput, DropOutsideEveryCellBeepsAndShortMovesOnlySelect) {
    Show(VIEW_DAY, Day(2026, 3, 3));
    Add(Appointment(At(2026, 3, 3, 9, 0), 10, 0, "Sitzung"));
    Paint();
    const Point line = Centre(*CellAt(At(2026, 3, 3, 9, 0), 0));
    const int beeps = platform::BeepCountForTests();
    // A drop outside every cell beeps and leaves the appointment where it was.
    Drag(line, PointOfNoCell(), 0);
    EXPECT_EQ(platform::BeepCountForTests(), beeps + 1);
    EXPECT_EQ(TerminListe.At(0).start, At(2026, 3, 3, 9, 0));

    // Three pixels each way are too few for a drag, so the release counts as a click and the
    // editor stays open.
    Drag(line, {line.x + 3, line.y + 3}, 0);
    EXPECT_TRUE(Window().IsEditing());
    EXPECT_EQ(TerminListe.At(0).start, At(2026, 3, 3, 9, 0));
    // Closes the editor, so the following press starts from a window that isn't editing.
    TypeKey(27);

    Drag(line, Centre(*CellAt(At(2026, 3, 3, 14, 0))), 0);
    EXPECT_EQ(TerminListe.At(0).start, At(2026, 3, 3, 14, 0));
    // The length of one hour is kept: 9:00 to 10:00 becomes 14:00 to 15:00.
    EXPECT_EQ(TerminListe.At(0).end, At(2026, 3, 3, 15, 0));
}

TEST_F(CalendarInput, DayViewDropsTakeTheSlotTimeAndKeepASeriesStep) {
    Show(VIEW_DAY, Day(2026, 3, 3));
    TerminSatz head = Appointment(At(2026, 3, 3, 9, 0), 10, 0, "Jahrestag", TF_YEARLY);
    head.end = At(1, 0, 0, 10, 0); // one year's step
    Add(head);
    Paint();
    Drag(Centre(*CellAt(At(2026, 3, 3, 9, 0), 0)), Centre(*CellAt(At(2026, 3, 3, 14, 30))), 0);
    ASSERT_EQ(TerminListe.Count(), 1);
    EXPECT_EQ(TerminListe.At(0).start, At(2026, 3, 3, 14, 30));
    // The end's time moves with the start, from 10:00 to 15:30, while the year of 1 stays, since
    // it is the step and no date.
    EXPECT_EQ(TerminListe.At(0).end, At(1, 0, 0, 15, 30));

    Paint();
    // A drop on the line of 0:00 turns the appointment into one without a time.
    Drag(Centre(*CellAt(At(2026, 3, 3, 14, 30), 0)), Centre(*CellAt(At(2026, 3, 3, 0, 0))), 0);
    EXPECT_EQ(TerminListe.At(0).start, At(2026, 3, 3, 0, 0));
    EXPECT_NE(TerminListe.At(0).flags & TF_NO_TIME, 0);
}

TEST_F(CalendarInput, DragShowsTheMoveCursorAndCtrlTheCopyCursor) {
    Show(VIEW_DAY, Day(2026, 3, 3));
    Add(Appointment(At(2026, 3, 3, 9, 0), 10, 0, "Sitzung"));
    Paint();
    const platform::CursorHandle move = platform::LoadCursor(*LangInstance, 4226);
    const platform::CursorHandle copy = platform::LoadCursor(*LangInstance, 4227);
    // Were both cursors missing, the comparisons below would hold without proving anything.
    ASSERT_NE(move, platform::kNoCursor);
    ASSERT_NE(copy, platform::kNoCursor);
    Window().EvLButtonDown(platform::MK_LBUTTON, Centre(*CellAt(At(2026, 3, 3, 9, 0), 0)));
    EXPECT_EQ(platform::CurrentCursor(), move);
    // Ctrl changes the cursor while the drag is running, without any mouse movement, and letting
    // it go brings the move cursor back.
    Window().EvKeyDown(platform::VK_CONTROL, 1, 0);
    EXPECT_EQ(platform::CurrentCursor(), copy);
    Window().EvKeyUp(platform::VK_CONTROL, 1, 0);
    EXPECT_EQ(platform::CurrentCursor(), move);
    const int beeps = platform::BeepCountForTests();
    // A right click during a drag is answered with a beep.
    Window().EvRButtonDown(platform::MK_RBUTTON, {0, 0});
    EXPECT_EQ(platform::BeepCountForTests(), beeps + 1);
    // Ending the drag restores the arrow, even where the drop itself is not possible.
    Window().EvLButtonUp(0, PointOfNoCell());
    EXPECT_EQ(platform::CurrentCursor(), platform::ArrowCursor());
}

TEST_F(CalendarInput, RightClickOnAnAppointmentInvertsItsLineAndBack) {
    Show(VIEW_DAY, Day(2026, 3, 3));
    Add(Appointment(At(2026, 3, 3, 9, 0), 10, 0, "Sitzung"));
    Paint();
    const CalendarCell line = *CellAt(At(2026, 3, 3, 9, 0), 0);
    // Clears the calls made by painting, so that only those of the right click are counted.
    context_.surface->Clear();
    std::size_t invertedWhileOpen = 0;
    // The callback runs while the menu is open and returns 0 for no choice. One inversion by then
    // shows that the line is marked during the menu; the second, on the same rectangle, restores
    // it afterwards.
    platform::PopupMenuDriver menus([&](const platform::PopupMenu&, Point) {
        invertedWhileOpen = context_.surface->CallsOf(RecordingSurface::Op::Invert).size();
        return 0u;
    });
    Window().EvRButtonDown(platform::MK_RBUTTON, Centre(line));
    EXPECT_EQ(menus.Tracked(), 1);
    EXPECT_EQ(invertedWhileOpen, 1U);
    const auto inverted = context_.surface->CallsOf(RecordingSurface::Op::Invert);
    ASSERT_EQ(inverted.size(), 2U);
    const Rect expected{line.x + 1, line.y, line.x + Window().Layout().ColumnWidth - 1,
                        line.y + Window().Layout().CellFontHeight - 1};
    EXPECT_EQ(inverted[0].rect, expected);
    EXPECT_EQ(inverted[1].rect, expected);
}

// A generated occurrence can't be edited or dragged by itself. The press shows the warning and
// must leave neither an editor nor a drag behind.
TEST_F(CalendarInput, PressOnAGeneratedSeriesOccurrenceOnlyWarns) {
    Show(VIEW_DAY, Day(2026, 3, 3));
    Add(Appointment(At(2026, 3, 3, 9, 0), 10, 0, "Geburtstag", TF_YEARLY | TF_GENERATED));
    Paint();
    const auto line = CellAt(At(2026, 3, 3, 9, 0), 0);
    ASSERT_TRUE(line);
    {
        testsupport::StrictMessageBoxScript boxes;
        boxes.Expect(
            "Dieser Termin ist ein 'immer'-Termin und kann daher nicht auf diese Art bearbeitet werden.",
            "Achtung!", platform::IDOK, platform::MB_ICONEXCLAMATION);
        Window().EvLButtonDown(platform::MK_LBUTTON, Centre(*line));
    }
    EXPECT_FALSE(Window().IsEditing());
    EXPECT_FALSE(Window().IsDragging());
}

// In the week view Left and Right change the column within a row, so Monday goes to Thursday, and
// Up and Down wrap round the week. In the month view Up and Down wrap within the month on the same
// weekday: from Saturday the 3rd up to Saturday the 31st. In the year view Down is one day and
// Right is seven. The day view and other keys change nothing.
TEST_F(CalendarInput, ArrowKeysMoveOnlyTheSelectedDate) {
    struct Case {
        int mode;
        int firstDay;
        Datum selected;
        unsigned key;
        Datum expected;
    };
    const Case cases[] = {
        {VIEW_WEEK, 1, Day(2026, 12, 28), platform::VK_LEFT, Day(2026, 12, 31)},
        {VIEW_WEEK, 1, Day(2027, 1, 3), platform::VK_LEFT, Day(2026, 12, 30)},
        {VIEW_WEEK, 1, Day(2026, 12, 28), platform::VK_UP, Day(2027, 1, 3)},
        {VIEW_WEEK, 1, Day(2027, 1, 3), platform::VK_DOWN, Day(2026, 12, 28)},
        {VIEW_WEEK, 7, Day(2026, 12, 27), platform::VK_RIGHT, Day(2026, 12, 30)},
        {VIEW_MONTH, 1, Day(2026, 1, 3), platform::VK_UP, Day(2026, 1, 31)},
        {VIEW_MONTH, 1, Day(2026, 1, 30), platform::VK_DOWN, Day(2026, 1, 2)},
        {VIEW_MONTH, 1, Day(2026, 1, 31), platform::VK_RIGHT, Day(2026, 2, 1)},
        {VIEW_MONTH, 1, Day(2026, 1, 20), platform::VK_DOWN, Day(2026, 1, 27)},
        {VIEW_YEAR, 1, Day(2026, 1, 31), platform::VK_DOWN, Day(2026, 2, 1)},
        {VIEW_YEAR, 1, Day(2026, 1, 31), platform::VK_RIGHT, Day(2026, 2, 7)},
        {VIEW_DAY, 1, Day(2026, 1, 31), platform::VK_RIGHT, Day(2026, 1, 31)},
        {VIEW_MONTH, 1, Day(2026, 1, 31), 'A', Day(2026, 1, 31)},
    };
    for (const Case& c : cases) {
        // Set before painting, because the first day decides where the days stand. With Sunday
        // first, Right leads from Sunday the 27th to Wednesday the 30th.
        SetFirstDayOfWeek(c.firstDay);
        Show(c.mode, c.selected);
        SelectedDate = c.selected;
        Paint();
        context_.surface->Clear();
        Window().EvKeyDown(c.key, 1, 0);
        EXPECT_EQ(SelectedDate, c.expected) << c.mode << " " << c.key << " " << int(c.selected.day);
        // The keys move the selection alone; the view does not page along, even when the selection
        // leaves its month.
        EXPECT_EQ(Window().DisplayDate, c.selected);
    }
}

TEST_F(CalendarInput, PageKeysAskTheFrameForThePreviousAndNextPeriod) {
    // Stands in for the frame window and notes the commands it receives.
    struct CommandRecorder : platform::MessageTarget {
        platform::LResult HandleMessage(unsigned message, platform::WParam wParam,
                                        platform::LParam) override {
            if (message == platform::WM_COMMAND) {
                commands.push_back(static_cast<unsigned>(wParam));
            }
            return 0;
        }
        std::vector<unsigned> commands;
    } frame;
    FrameHwnd = platform::RegisterMessageTarget(&frame);
    Window().EvKeyDown(platform::VK_PRIOR, 1, 0);
    Window().EvKeyDown(platform::VK_NEXT, 1, 0);
    // The commands are posted, not sent, so nothing arrives until the queue is delivered.
    EXPECT_TRUE(frame.commands.empty());
    platform::DeliverPostedMessages();
    EXPECT_EQ(frame.commands, (std::vector<unsigned>{CM_GOTO_PREVIOUS, CM_GOTO_NEXT}));
    // The recorder is a local object, so the global handle must not refer to it after this test.
    platform::UnregisterMessageTarget(FrameHwnd);
    FrameHwnd = platform::kNoWindow;
}

TEST_F(CalendarInput, SelectionFrameFollowsTheKeysAndStaysInsideTheShownMonth) {
    Optionen.Look3D = 0;
    Show(VIEW_MONTH, Day(2026, 1, 30));
    SelectedDate = Day(2026, 1, 30);
    Paint();
    context_.surface->Clear();
    Window().EvKeyDown(platform::VK_RIGHT, 1, 0);
    const Rect target =
        Window().Layout().DayRects[static_cast<std::size_t>(Window().Layout().FirstDayIndex + 31 - 1)];
    bool magentaAtTarget = false;
    // The frame of the selection is drawn with magenta lines, and one of them has to start at the
    // lower left corner of the 31st.
    for (const auto& call : context_.surface->CallsOf(RecordingSurface::Op::Line)) {
        magentaAtTarget |=
            call.color == platform::Rgb(255, 0, 255) && call.points[0] == Point{target.left, target.bottom};
    }
    EXPECT_TRUE(magentaAtTarget);
    context_.surface->Clear();
    Window().EvKeyDown(platform::VK_RIGHT, 1, 0);
    EXPECT_EQ(SelectedDate, Day(2026, 2, 1));
    // The 1st of February is selected but lies outside the January shown, so nothing at all may be
    // drawn.
    EXPECT_TRUE(context_.surface->Calls().empty());
}

TEST_F(CalendarInput, RightClickOnAFreePartSelectsTheDayOfTheRightMonth) {
    Show(VIEW_WEEK, Day(2026, 12, 30));
    Paint();
    // The index 2 is the Saturday of the week shown. It belongs to January 2027 although the
    // displayed date lies in December, and the popup must be opened for that same day.
    Window().EvRButtonDown(platform::MK_RBUTTON, Centre(Window().Layout().DayRects[2]));
    EXPECT_EQ(SelectedDate, Day(2027, 1, 2));
    ASSERT_TRUE(Window().DayPopup);
    EXPECT_EQ(Window().DayPopup->Day(), At(2027, 1, 2));
    const int beeps = platform::BeepCountForTests();
    Window().EvLButtonDblClk(platform::MK_LBUTTON, {-1, -1});
    EXPECT_EQ(platform::BeepCountForTests(), beeps + 1);
}

// Goes through the created widget instead of calling the handlers, so it also covers the way from
// Qt events to the window.
TEST_F(CalendarInput, RealMouseClicksOnTheWidgetSelectADay) {
    testsupport::ProgramDirectoryGuard programDirectory;
    {
        testsupport::StrictMessageBoxScript boxes;
        // Creating the window reads the holiday file, which is missing in this program directory,
        // so the message has to be expected.
        boxes.Expect(platform::Utf8ToCp1252("Datei KALVENTO.FTD (Informationen über Feiertage) konnte nicht "
                                            "geöffnet werden!"),
                     "Fehler", platform::IDOK);
        Window().SetWindowContextForTests(nullptr);
        Show(VIEW_MONTH, Day(2026, 3, 1));
        Window().Create();
    }
    QWidget* widget = Window().Widget();
    ASSERT_NE(widget, nullptr);
    widget->resize(800, 520);
    widget->show();
    // Grabbing the widget forces a paint, which fills the rectangles the click point is taken
    // from.
    widget->grab();
    const Point day = Centre(
        Window().Layout().DayRects[static_cast<std::size_t>(Window().Layout().FirstDayIndex + 17 - 1)]);
    const QPointF at(day.x, day.y);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The mouse is captured from press to release, so a release outside the widget would still
    // reach the window.
    EXPECT_TRUE(Window().HasCapture());
    QApplication::sendEvent(widget, &release);
    EXPECT_FALSE(Window().HasCapture());
    EXPECT_EQ(SelectedDate, Day(2026, 3, 17));
    EXPECT_EQ(Window().DisplayDate, Day(2026, 3, 17));
    ASSERT_TRUE(Window().IsEditing());
    EXPECT_TRUE(Window().InPlaceEditor()->Widget()->isVisible());
    EXPECT_EQ(Window().InPlaceEditor()->Widget()->parentWidget(), widget);

    Window().InPlaceEditor()->ReplaceSelection("9:00 x");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(Window().InPlaceEditor()->Widget(), &enter);
    // Enter merely posts a message, so the editor is still open here. It closes and stores when
    // the message is delivered.
    EXPECT_TRUE(Window().IsEditing());
    platform::DeliverPostedMessages();
    EXPECT_FALSE(Window().IsEditing());
    ASSERT_EQ(TerminListe.Count(), 1);
    EXPECT_EQ(TerminListe.At(0).start, At(2026, 3, 17, 9, 0));
    widget->hide();
}

// In the frame, as the user has it: the keys that follow an in-place entry reach the calendar.
TEST_F(CalendarInput, AfterAnInPlaceEntryTheKeysGoToTheCalendarAgain) {
    testsupport::ProgramDirectoryGuard programDirectory(uitests::BinaryDirectory());
    DateienFiles files;
    Window().SetWindowContextForTests(nullptr);
    Show(VIEW_MONTH, Day(2026, 3, 1));
    ClsDecoratedFrame frame("Kalvento", &Window(), files);
    frame.Create();
    QWidget* top = frame.Widget();
    top->resize(900, 600);
    top->show();
    // The widget must belong to the active window, or the focus checks below would find no focus
    // widget.
    QApplication::setActiveWindow(top);
    top->grab();
    QWidget* calendar = Window().Widget();
    const Point day = Centre(
        Window().Layout().DayRects[static_cast<std::size_t>(Window().Layout().FirstDayIndex + 17 - 1)]);
    const QPointF at(day.x, day.y);
    QMouseEvent press(QEvent::MouseButtonPress, at, calendar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, calendar->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(calendar, &press);
    QApplication::sendEvent(calendar, &release);
    ASSERT_TRUE(Window().IsEditing());
    ASSERT_EQ(QApplication::focusWidget(), Window().InPlaceEditor()->Widget());
    const auto pressKey = [](Qt::Key key, const QString& text) {
        // The key goes to whatever has the focus at the press, as a real one would, and the
        // release goes to the same widget. Posted messages are delivered afterwards, because the
        // editor closes by one.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "no window takes the keys";
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(focused, &down);
        QApplication::sendEvent(focused, &up);
        platform::DeliverPostedMessages();
    };
    // Enter stores the entry and Escape discards it, and after both the focus must be back on the
    // calendar. Hence one stored appointment at the end of the two rounds.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        Window().InPlaceEditor()->ReplaceSelection("9:00 x");
        pressKey(key, key == Qt::Key_Return ? "\r" : "\x1b");
        EXPECT_FALSE(Window().IsEditing());
        EXPECT_EQ(QApplication::focusWidget(), calendar);
        const Datum before = SelectedDate;
        // The focus alone could mislead, so an arrow key shows that the calendar really acts on
        // input: the selection goes from the 17th to the 18th.
        pressKey(Qt::Key_Right, "");
        EXPECT_EQ(SelectedDate.day, before.day + 1) << "after key " << key;
        // Selects the 17th again and reopens the editor for the next round.
        QApplication::sendEvent(calendar, &press);
        QApplication::sendEvent(calendar, &release);
        ASSERT_TRUE(Window().IsEditing());
    }
    EXPECT_EQ(TerminListe.Count(), 1);
    top->hide();
}
