/*
 * Translates a point in the calendar window into a day, an appointment or a time slot, using the
 * geometry in layout_. DayAtPoint picks the test for the current view: week and month days are
 * computed from row and column sizes, while year days, entries and times are searched for in the
 * stored rectangles and cells. A hit in the week or year view also moves DisplayDate, so a caller
 * that needs the old date must copy it first. MoveSelectionFrameToDay goes the other way, from a
 * day to its rectangle.
 */
#include "calendar/DateArithmetic.h"
#include "ui/ClsMainWindow.h"

using platform::Point;
using platform::Rect;

namespace {

// Edges belong to the rectangle.
bool Contains(const Rect& r, Point p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

bool Contains(const CalendarCell& cell, Point p) {
    return p.x >= cell.x && p.x <= cell.x + cell.width && p.y >= cell.y && p.y <= cell.y + cell.height;
}

// Cells and day rectangles that the last paint did not fill are all zero.
bool IsPainted(const CalendarCell& cell) {
    // Contains counts edges as inside, so an all-zero cell would claim the point 0,0; this test
    // keeps such cells out.
    return cell.width > 0 || cell.height > 0;
}

bool IsPainted(const Rect& r) {
    return r.right > r.left || r.bottom > r.top;
}

} // namespace

// The meaning of the result depends on the view: the day of the month in the day, week and month
// views, but a zero-based day of the year in the year view. -1 means that no day was hit.
int ClsMainWindow::DayAtPoint(Point point) {
    if (!Contains(layout_.ContentRect, point)) {
        return -1;
    }
    switch (DisplayMode) {
    case VIEW_DAY:
        return DisplayDate.day;
    case VIEW_WEEK:
        return WeekDayAtPoint(point);
    case VIEW_MONTH:
        return MonthDayAtPoint(point);
    default:
        return YearDayAtPoint(point);
    }
}

// The left column holds the week's first three days, the right one the fourth and fifth in full rows and
// the sixth and seventh in half rows.
int ClsMainWindow::WeekDayAtPoint(Point point) {
    if (layout_.RowHeight <= 0) {
        return -1;
    }
    const int top = layout_.ContentRect.top;
    int position = -1;
    if (point.x < layout_.ContentRect.left + layout_.ColumnWidth) {
        position = (point.y - top) / layout_.RowHeight;
    } else if (point.y < top + layout_.RowHeight) {
        position = 3;
    } else if (point.y < top + 2 * layout_.RowHeight) {
        position = 4;
    } else if (point.y < top + 2 * layout_.RowHeight + layout_.HalfRowHeight) {
        position = 5;
    } else if (point.y < top + 2 * layout_.RowHeight + 2 * layout_.HalfRowHeight) {
        position = 6;
    }
    if (position < 0 || position > 6) {
        return -1;
    }
    const Datum& d = DisplayDate;
    // Steps back to the first day of the week: day 100 of the year on weekday 3 gives 100 - 2 =
    // 98, and position 6 then gives day 104.
    const int first =
        DayOfYear(d.year, d.month, d.day) - (DayOfWeek(d.year, d.month, d.day, Optionen.FirstDayOfWeek) - 1);
    DisplayDate = DayOfYearToDate(d.year, first + position);
    return DisplayDate.day;
}

int ClsMainWindow::MonthDayAtPoint(Point point) const {
    if (layout_.RowHeight <= 0 || layout_.ColumnWidth <= 0) {
        return -1;
    }
    const int row = (point.y - layout_.ContentRect.top) / layout_.RowHeight;
    const int column = (point.x - layout_.ContentRect.left) / layout_.ColumnWidth;
    const int firstWeekday = DayOfWeek(DisplayDate.year, DisplayDate.month, 1, Optionen.FirstDayOfWeek);
    // With the 1st on weekday 3, row 0 and column 2 give 0 + 2 - 3 + 2 = 1; the blank fields
    // before it come out below 1 and give -1.
    const int day = row * 7 + column - firstWeekday + 2;
    return day < 1 || day > DaysInMonth(DisplayDate.year, DisplayDate.month) ? -1 : day;
}

int ClsMainWindow::YearDayAtPoint(Point point) {
    const int days = DayOfYear(DisplayDate.year, 12, 31);
    for (int index = 0; index < days && index < kDayRectCount; ++index) {
        const Rect& r = layout_.DayRects[static_cast<std::size_t>(index)];
        if (IsPainted(r) && Contains(r, point)) {
            DisplayDate = DayOfYearToDate(DisplayDate.year, index + 1);
            return index;
        }
    }
    return -1;
}

// A rect.right of 0 tells the caller that the line is not to be edited; after a hit the other
// sides still describe the line. An empty line can be editable and yet give kNoRecordId, which is
// how a new appointment starts.
RecordId ClsMainWindow::EntryAtPoint(Point point, Rect& rect, bool editable) const {
    bool editableFound = false;
    RecordId found = kNoRecordId;
    for (const CellRow& row : layout_.CellTable) {
        for (int index = 0; index < kCellsPerRow; ++index) {
            const CalendarCell& cell = row[static_cast<std::size_t>(index)];
            if (!IsPainted(cell) || !Contains(cell, point)) {
                continue;
            }
            rect = {cell.x + 1, cell.y, cell.x + layout_.ColumnWidth - 1,
                    cell.y + layout_.CellFontHeight - 1};
            editableFound = editable && index < kLineCells;
            found = cell.record;
            break;
        }
        if (editableFound || found != kNoRecordId) {
            break;
        }
    }
    if (!editableFound) {
        rect.right = 0;
    }
    return found;
}

std::optional<DatumZeit> ClsMainWindow::EntryTimeAtPoint(Point point) const {
    for (const CellRow& row : layout_.CellTable) {
        for (const CalendarCell& cell : row) {
            if (IsPainted(cell) && cell.date.year > 0 && Contains(cell, point)) {
                return cell.date;
            }
        }
    }
    return std::nullopt;
}

const Rect* ClsMainWindow::DayRect(int index) const {
    if (index < 0 || index >= kDayRectCount) {
        return nullptr;
    }
    return &layout_.DayRects[static_cast<std::size_t>(index)];
}

void ClsMainWindow::MoveSelectionFrameToDay(int day) {
    const bool byDay = DisplayMode == VIEW_WEEK || DisplayMode == VIEW_YEAR;
    // Week and year days index DayRects directly. The other views count from the rectangle of day
    // 1, so a FirstDayIndex of 2 and day 5 give rectangle 6.
    const Rect* rect = DayRect(byDay ? day : layout_.FirstDayIndex + day - 1);
    if (rect != nullptr) {
        DrawOnWindow([this, rect](platform::DeviceContext& dc) { DrawSelectionFrame(dc, rect); });
    }
}
