/*
 * Turns mouse and key input on the calendar into selecting days, editing appointment text in place
 * and dragging appointments to another time. A left press notes pressedAppointment_ and may both
 * open the editor and start a drag; the release decides by distance between a drop and a plain
 * selection. Typed text passes through EndInPlaceEdit and StoreInPlaceText, and new or changed
 * records reach the store through StoreAppointment. Appointments are remembered by RecordId and
 * looked up again, because message boxes run loops in which the store can change. EndInPlaceEdit
 * leaves the editor open when it refuses the text, which EvLButtonDown checks before it takes a
 * new press.
 */
#include "calendar/CommandIds.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/FrameLink.h"
#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "platform/Cursor.h"
#include "platform/MessageBox.h"
#include "ui/AppointmentLookup.h"
#include "ui/ClsMainWindow.h"
#include "ui/ClsTerminDlg.h"
#include "ui/InPlaceText.h"
#include "ui/StartupGlobals.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using platform::Point;
using platform::Rect;

namespace {

constexpr unsigned IDC_DRAG_MOVE = 4226;
constexpr unsigned IDC_DRAG_COPY = 4227;
constexpr int kEditorHeight = 24;
constexpr int kEditorTextLimit = 64;
constexpr std::size_t kEditedTextLength = 63;
constexpr int kDragDistance = 4;
constexpr int kMinutesPerDay = static_cast<int>(MINUTES_PER_DAY);

bool SameDay(const DatumZeit& a, const DatumZeit& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// "%2d:%02d": a blank before hours below 10.
std::string FormatTime(int hour, int minute) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d:%02d", hour, minute);
    return text;
}

// Negative parts count as zero. 1 day, 2 hours and 30 minutes give 1440 + 120 + 30 = 1590.
int LeadMinutes() {
    const auto part = [](std::int16_t value) { return std::max<int>(value, 0); };
    return part(Optionen.DefaultAlarmtimeDay) * kMinutesPerDay + part(Optionen.DefaultAlarmtimeHour) * 60 +
           part(Optionen.DefaultAlarmtimeMinute);
}

DatumZeit MoveBy(const DatumZeit& moment, MinuteCount delta) {
    return MinutesToDateTime(DateTimeToMinutes(moment) + delta);
}

// A series head's end date holds the series step: only its end time follows the move.
void MoveSeriesEndTime(DatumZeit& end, MinuteCount delta) {
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again. 0:30 moved by -60 gives -30, then 1410, which is 23:30; 23:30 moved by 60 wraps
    // to 0:30.
    const MinuteCount minutes =
        ((end.hour * 60 + end.minute + delta) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
    end.hour = static_cast<std::uint8_t>(minutes / 60);
    end.minute = static_cast<std::uint8_t>(minutes % 60);
}

// Positions run from 1 to 7 in the two-column week layout. Left and right both switch the column:
// 2 goes to 5 and back, while 7 goes to 3, as the left column has no fourth day. Up from 1 wraps
// to 7 and down from 7 to 1.
int WeekStep(unsigned key, int position) {
    switch (key) {
    case platform::VK_LEFT:
    case platform::VK_RIGHT:
        return position <= 3 ? 3 : position == 7 ? -4 : -3;
    case platform::VK_UP:
        return position == 1 ? 6 : -1;
    case platform::VK_DOWN:
        return position == 7 ? -6 : 1;
    default:
        return 0;
    }
}

// Up and down wrap to the same weekday at the other end of the month.
int MonthStep(unsigned key, int day, int daysInMonth) {
    int step = 0;
    switch (key) {
    case platform::VK_LEFT:
        return -1;
    case platform::VK_RIGHT:
        return 1;
    case platform::VK_UP:
        if (day > 7) {
            return -7;
        }
        // Day 3 of a 31-day month has no week above, so the step grows to 28 and lands on day 31.
        while (day + step + 7 <= daysInMonth) {
            step += 7;
        }
        return step;
    case platform::VK_DOWN:
        if (day + 7 <= daysInMonth) {
            return 7;
        }
        // The reverse wrap: day 30 steps back by 28 to day 2.
        while (day + step - 7 >= 1) {
            step -= 7;
        }
        return step;
    default:
        return 0;
    }
}

int YearStep(unsigned key) {
    switch (key) {
    case platform::VK_LEFT:
        return -7;
    case platform::VK_RIGHT:
        return 7;
    case platform::VK_UP:
        return -1;
    case platform::VK_DOWN:
        return 1;
    default:
        return 0;
    }
}

// The day view and keys other than the arrows give 0, so MoveSelectionByKey can be called with any
// key and then leaves the date as it is.
int KeyStepDays(unsigned key, int mode, const Datum& date) {
    switch (mode) {
    case VIEW_WEEK:
        return WeekStep(key, DayOfWeek(date.year, date.month, date.day, Optionen.FirstDayOfWeek));
    case VIEW_MONTH:
        return MonthStep(key, date.day, DaysInMonth(date.year, date.month));
    case VIEW_YEAR:
        return YearStep(key);
    default:
        return 0;
    }
}

} // namespace

platform::LResult ClsMainWindow::HandleMessage(unsigned message, platform::WParam wParam,
                                               platform::LParam lParam) {
    // The message carries the key that ended the edit in wParam, and EndInPlaceEdit decides by it
    // whether the text is stored.
    if (message == UM_EDIT_DONE) {
        EndInPlaceEdit(static_cast<int>(wParam), true);
        return 0;
    }
    return platform::Window::HandleMessage(message, wParam, lParam);
}

void ClsMainWindow::LoadDragCursor(unsigned id) {
    if (LangInstance != nullptr) {
        platform::SetCursor(platform::LoadCursor(*LangInstance, id));
    }
}

void ClsMainWindow::EvLButtonDown(unsigned, Point point) {
    buttonDown_ = true;
    // Copied before the hit test, because DayAtPoint moves DisplayDate in the week and year views.
    const Datum before = DisplayDate;
    const int day = DayAtPoint(point);
    SelectedDate = before;
    if (day == -1) {
        platform::MessageBeep(0);
        return;
    }
    // The month view's hit test leaves DisplayDate alone, so the day is put in here. Datum is
    // filled in the order year, day, month, unlike DatumZeit, which takes year, month, day;
    // swapping them compiles without complaint.
    const Datum pressedDay = DisplayMode == VIEW_MONTH
                                 ? Datum{DisplayDate.year, static_cast<std::uint8_t>(day), DisplayDate.month}
                                 : DisplayDate;
    EndInPlaceEdit(13, true);
    // An editor that is still there means its text was refused. The press is given up, and with
    // buttonDown_ cleared the release does nothing either.
    if (editor_) {
        buttonDown_ = false;
        return;
    }
    pressedAppointment_ = EntryAtPoint(point, editRect_, true);
    // An appointment painted but gone since then is no appointment any more.
    const TerminSatz* pressed = TerminListe.Find(pressedAppointment_);
    if (pressed == nullptr) {
        pressedAppointment_ = kNoRecordId;
    }
    SetCapture();
    // EntryAtPoint sets the right side to 0 for a line that cannot be edited, so this covers
    // appointments and empty lines alike.
    if (editRect_.right != 0) {
        MoveSelectionFrameToDay(day);
        if (pressed != nullptr && (pressed->flags & TF_GENERATED) != 0) {
            // The capture goes before the message box, which needs the mouse for itself.
            ReleaseCapture();
            platform::ShowMessageBox(Handle(), LoadLangText(IDS_SERIES_NOT_EDITABLE),
                                     LoadLangText(IDS_ATTENTION), platform::MB_ICONEXCLAMATION);
            return;
        }
        editDate_ = pressedDay;
        OpenInPlaceEditor(point);
    }
    // An appointment in an editable line has its editor open and a drag begun at the same time;
    // the editor gets the focus only on release, in EvLButtonUp. An empty line cannot be dragged,
    // so its editor takes the focus at once.
    if (pressedAppointment_ != kNoRecordId) {
        pressPoint_ = point;
        dragging_ = true;
        LoadDragCursor(IDC_DRAG_MOVE);
    } else if (editor_) {
        editor_->SetFocus();
    }
}

// Builds the text in the form that is typed back in: an appointment from 9:05 to 10:30 gives "
// 9:05 - 10:30 " and its description. Times that the flags mark as absent are left out. An empty
// slot of the day view offers its own time, and any other place starts blank.
std::string ClsMainWindow::InPlaceStartText(Point point) const {
    if (const TerminSatz* pressed = TerminListe.Find(pressedAppointment_); pressed != nullptr) {
        const TerminSatz& record = *pressed;
        std::string text;
        if ((record.flags & TF_NO_TIME) == 0) {
            text += FormatTime(record.start.hour, record.start.minute) + " ";
        }
        if ((record.flags & TF_NO_END) == 0) {
            text += "- " + FormatTime(record.end.hour, record.end.minute) + " ";
        }
        return text + record.shortDescription;
    }
    if (DisplayMode == VIEW_DAY && point.y <= layout_.DayGridBottom) {
        if (const std::optional<DatumZeit> slot = EntryTimeAtPoint(point)) {
            return FormatTime(slot->hour, slot->minute);
        }
    }
    return {};
}

void ClsMainWindow::OpenInPlaceEditor(Point point) {
    const std::string text = InPlaceStartText(point);
    // Kept apart from pressedAppointment_, which the next press overwrites while the text still
    // belongs to this appointment.
    editedAppointment_ = pressedAppointment_;
    // Centres the editor on the line: with a font height of 16 it starts (24 - 16) / 2 = 4 pixels
    // higher.
    const int top = editRect_.top - (kEditorHeight - layout_.CellFontHeight) / 2;
    editor_ = std::make_unique<ClsEditTerm>(this, text,
                                            Rect{editRect_.left, top, editRect_.right, top + kEditorHeight});
    editor_->Create();
    editor_->LimitText(kEditorTextLimit);
    editor_->SetSelection(static_cast<int>(text.size()), -1);
}

// Closes the editor after storing its text if it was modified; key 27 drops the text instead.
// Refused text beeps and keeps the editor open with what was typed. Without an editor the call
// does nothing, so the mouse handlers make it unasked.
void ClsMainWindow::EndInPlaceEdit(int key, bool repaint) {
    if (!editor_) {
        return;
    }
    if (editor_->IsModified() && key != 27 &&
        !StoreInPlaceText(editor_->Text().substr(0, kEditedTextLength))) {
        platform::MessageBeep(0);
        return;
    }
    CloseInPlaceEditor();
    if (repaint) {
        Invalidate();
        UpdateWindow();
    }
}

// The keys go back to the calendar, not nowhere, when the editor that had them goes.
void ClsMainWindow::CloseInPlaceEditor() {
    // Asked before the reset, since afterwards there is no editor left to ask. The caller must
    // make sure that editor_ is set.
    const bool editorHadTheKeys = editor_->HasFocus();
    editor_.reset();
    editedAppointment_ = kNoRecordId;
    if (editorHadTheKeys) {
        SetFocus();
    }
}

// False when the text is refused. The text goes to the appointment it was typed on, wherever the store has
// moved it meanwhile; one that has gone is reported and the text dropped.
bool ClsMainWindow::StoreInPlaceText(const std::string& text) {
    TerminSatz record{};
    if (editedAppointment_ != kNoRecordId) {
        const TerminSatz* edited = FindAppointmentOrReport(editedAppointment_);
        if (edited == nullptr) {
            return true;
        }
        record = *edited;
    } else {
        // A new appointment starts in the default category, at midnight of the pressed day and
        // with its end equal to its start, until the parser fills in what was typed.
        record.flags =
            static_cast<std::uint16_t>((Optionen.DefaultLayer << TF_CATEGORY_SHIFT) & TF_CATEGORY_MASK);
        record.seriesId = TerminListe.NewSeriesId();
        record.start = DatumZeit{editDate_.year, editDate_.month, editDate_.day, 0, 0};
        record.end = record.start;
    }
    if (!text.empty() && !ParseInPlaceText(text, record)) {
        return false;
    }
    // A negative default day count switches this off and leaves the reminder as it was. Otherwise
    // the reminder follows the start, also for an edited appointment: 9:00 with a lead of 15
    // minutes gives 8:45.
    if (Optionen.DefaultAlarmtimeDay >= 0) {
        record.reminder = MoveBy(record.start, -LeadMinutes());
    }
    // Clearing the text of an existing appointment deletes it.
    if (text.empty()) {
        if (TerminListe.SetCursorTo(editedAppointment_)) {
            TerminListe.DeleteCurrent();
        }
        return true;
    }
    // When CheckOverlap returns true nothing is stored, yet the result is still true, so the
    // editor closes instead of staying open as it does for refused text.
    if (!TerminListe.CheckOverlap(record, editedAppointment_)) {
        StoreAppointment(editedAppointment_, record);
    }
    return true;
}

// Inserts a new appointment (kNoRecordId) or replaces the one of that identity; the overlap question before
// ran a loop, so one that has gone by now is reported.
void ClsMainWindow::StoreAppointment(RecordId replaced, const TerminSatz& record) {
    // The store counts as modified only when it accepted the insertion or replacement.
    if (replaced == kNoRecordId
            ? TerminListe.InsertSorted(record)
            : FindAppointmentOrReport(replaced) != nullptr && TerminListe.Replace(replaced, record)) {
        TerminListe.SetModified();
    }
}

void ClsMainWindow::EvLButtonUp(unsigned keys, Point point) {
    if (!buttonDown_) {
        return;
    }
    ReleaseCapture();
    if (editor_) {
        editor_->SetFocus();
    }
    if (dragging_) {
        // Cleared before the drop, which may ask the overlap question in a loop of its own; input
        // arriving there must not find a drag still running.
        dragging_ = false;
        platform::SetCursor(platform::ArrowCursor());
        // Movement below 4 pixels in both directions is a click with an unsteady hand and selects
        // the day instead.
        if (std::abs(point.x - pressPoint_.x) >= kDragDistance ||
            std::abs(point.y - pressPoint_.y) >= kDragDistance) {
            DropAppointment(keys, point);
            return;
        }
    }
    SelectDayAt(point);
}

// The pressed appointment moved to the target; nothing when the drop changes nothing.
std::optional<TerminSatz> ClsMainWindow::DroppedCopy(const TerminSatz& pressed, DatumZeit target) const {
    TerminSatz copy = pressed;
    if (CompareDateTime(target, copy.start) == 0) {
        return std::nullopt;
    }
    // Outside the day view a cell stands for a whole day: the date changes and the appointment
    // keeps its time, so a drop on its own day changes nothing.
    if (DisplayMode != VIEW_DAY) {
        if (SameDay(target, copy.start)) {
            return std::nullopt;
        }
        target.hour = copy.start.hour;
        target.minute = copy.start.minute;
    }
    // Taken before start is overwritten, as end and reminder shift by the same distance. An
    // appointment from 9:00 to 10:00 dropped two days later moves by 2880 minutes and still ends
    // at 10:00. A reminder with year 0 is not set and stays that way.
    const MinuteCount delta = DateTimeToMinutes(target) - DateTimeToMinutes(copy.start);
    if (copy.IsSeriesHead()) {
        MoveSeriesEndTime(copy.end, delta);
    } else if ((copy.flags & TF_NO_END) == 0) {
        copy.end = MoveBy(copy.end, delta);
    }
    if (copy.reminder.year > 0) {
        copy.reminder = MoveBy(copy.reminder, delta);
    }
    copy.start = target;
    if (DisplayMode == VIEW_DAY) {
        // In the day view the slot at 0:00 stands for an appointment without a time; a drop on
        // another slot gives it one.
        const bool midnight = target.hour == 0 && target.minute == 0;
        copy.flags =
            static_cast<std::uint16_t>(midnight ? copy.flags | TF_NO_TIME : copy.flags & ~TF_NO_TIME);
    }
    return copy;
}

void ClsMainWindow::DropAppointment(unsigned keys, Point point) {
    const std::optional<DatumZeit> target = EntryTimeAtPoint(point);
    const TerminSatz* pressed = TerminListe.Find(pressedAppointment_);
    if (!target || pressed == nullptr) {
        platform::MessageBeep(0);
        return;
    }
    std::optional<TerminSatz> copy = DroppedCopy(*pressed, *target);
    if (!copy) {
        return;
    }
    if (editor_) {
        // The text typed in place goes into the appointment first, so the move carries it.
        EndInPlaceEdit(13, false);
        // Storing the text may have replaced or deleted the record, so the old pointer and copy
        // are no longer used. The move is worked out again from the new start, and it may have
        // become none.
        pressed = TerminListe.Find(pressedAppointment_);
        copy = pressed != nullptr ? DroppedCopy(*pressed, *target) : std::nullopt;
        if (!copy) {
            platform::MessageBeep(0);
            return;
        }
    }
    // Control alone copies; held together with another key or button, it moves. The copy gets a
    // series identity of its own and is inserted, while a move replaces the pressed appointment.
    const bool copying = keys == platform::MK_CONTROL;
    if (copying) {
        copy->seriesId = TerminListe.NewSeriesId();
    }
    StoreAppointment(copying ? kNoRecordId : pressedAppointment_, *copy);
    RepaintView(false);
}

void ClsMainWindow::SelectDayAt(Point point) {
    const int day = DayAtPoint(point);
    if (day == -1) {
        return;
    }
    MoveSelectionFrameToDay(day);
    // In the year view day is an index into the year, not a day of the month, and DayAtPoint has
    // already set DisplayDate.
    if (DisplayMode != VIEW_YEAR) {
        DisplayDate.day = static_cast<std::uint8_t>(day);
    }
    SelectedDate = DisplayDate;
}

void ClsMainWindow::EvLButtonDblClk(unsigned, Point point) {
    const int day = DayAtPoint(point);
    if (day == -1) {
        platform::MessageBeep(0);
        return;
    }
    if (DisplayMode == VIEW_YEAR) {
        // The index counts from 0 and the day of the year from 1: index 31 becomes day 32, the 1st
        // of February.
        SelectedDate = DayOfYearToDate(SelectedDate.year, day + 1);
    }
    const std::uint8_t dayOfMonth =
        DisplayMode == VIEW_YEAR ? SelectedDate.day : static_cast<std::uint8_t>(day);
    if (RunDayEditor(Datum{SelectedDate.year, dayOfMonth, SelectedDate.month})) {
        RepaintView(true);
    }
}

void ClsMainWindow::EvRButtonDown(unsigned, Point point) {
    if (dragging_) {
        platform::MessageBeep(0);
        return;
    }
    EndInPlaceEdit(13, true);
    const int day = DayAtPoint(point);
    if (day == -1) {
        return;
    }
    MoveSelectionFrameToDay(day);
    Rect line{};
    pressedAppointment_ = DisplayMode == VIEW_YEAR ? kNoRecordId : EntryAtPoint(point, line, false);
    if (pressedAppointment_ != kNoRecordId) {
        // The hit test clears the right side of a line that is not to be edited; the inversion needs it.
        line.right = line.left + layout_.ColumnWidth - 2;
        // Inverting twice restores the pixels, so the same call marks the line before the menu and
        // unmarks it afterwards; both must use the same rectangle.
        const auto invert = [&line](platform::DeviceContext& dc) { dc.InvertRect(line); };
        DrawOnWindow(invert);
        TrackAppointmentMenu(ClientToScreen(point), pressedAppointment_);
        DrawOnWindow(invert);
        return;
    }
    SelectedDate = DisplayMode == VIEW_YEAR
                       ? DayOfYearToDate(DisplayDate.year, day + 1)
                       : Datum{DisplayDate.year, static_cast<std::uint8_t>(day), DisplayDate.month};
    OpenDayPopup(SelectedDate);
}

void ClsMainWindow::EvKeyDown(unsigned key, unsigned, unsigned) {
    switch (key) {
    case platform::VK_RETURN:
        if (RunDayEditor(SelectedDate)) {
            RepaintView(true);
        }
        return;
    // Changes the cursor during a drag and nothing more; whether the drop copies is decided by the
    // keys passed with the button release.
    case platform::VK_CONTROL:
        if (dragging_) {
            LoadDragCursor(IDC_DRAG_COPY);
        }
        return;
    case platform::VK_PRIOR:
        platform::PostMessage(FrameHwnd, platform::WM_COMMAND, CM_GOTO_PREVIOUS, 0);
        return;
    case platform::VK_NEXT:
        platform::PostMessage(FrameHwnd, platform::WM_COMMAND, CM_GOTO_NEXT, 0);
        return;
    default:
        MoveSelectionByKey(key);
    }
}

void ClsMainWindow::EvKeyUp(unsigned key, unsigned, unsigned) {
    if (key == platform::VK_CONTROL && dragging_) {
        LoadDragCursor(IDC_DRAG_MOVE);
    }
}

// Only SelectedDate and the frame move. A day outside the shown month or year keeps the frame where it was.
void ClsMainWindow::MoveSelectionByKey(unsigned key) {
    const int step = KeyStepDays(key, DisplayMode, SelectedDate);
    // Going through minutes carries the step over the ends of months and years: one day after 31
    // January is 1 February.
    SelectedDate =
        MinutesToDate(DateToMinutes(SelectedDate) + static_cast<MinuteCount>(step) * MINUTES_PER_DAY);
    const bool shownYear = SelectedDate.year == DisplayDate.year;
    const bool shownMonth = shownYear && SelectedDate.month == DisplayDate.month;
    switch (DisplayMode) {
    case VIEW_YEAR:
        if (shownYear) {
            // The year view's rectangles count from 0, so 1 January is index 0.
            MoveSelectionFrameToDay(DayOfYear(SelectedDate.year, SelectedDate.month, SelectedDate.day) - 1);
        }
        break;
    case VIEW_MONTH:
        if (shownMonth) {
            MoveSelectionFrameToDay(SelectedDate.day);
        }
        break;
    default:
        MoveSelectionFrameToDay(SelectedDate.day);
    }
}

// True asks the caller to repaint. Without the language module the dialog cannot be built, and
// nothing happens.
bool ClsMainWindow::RunDayEditor(const Datum& day) {
    if (LangModule == nullptr) {
        return false;
    }
    ClsTerminDlg editor(this, *LangModule, day.year, day.month, day.day);
    return editor.Execute() != 0;
}
