/*
 * Shows an appointment's start date and time for editing and, on OK, writes a shifted copy back to
 * the store. Only the record's identity is kept between opening and OK, so the record is looked up
 * afresh each time. The typed fields are parsed first. The distance in minutes between old and new
 * start then drives the end and the reminder, and one Replace call stores the result.
 */
#include "ui/ClsVerschiebenDlg.h"

#include "calendar/Benutzer.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"
#include "ui/AppointmentLookup.h"
#include "ui/PaddedDateText.h"

#include <cstdio>
#include <string>

using namespace idc::Move;

namespace {

constexpr int kMaxFieldLength = 19;
constexpr int kMinutesPerHour = 60;

// Gives an empty text for an appointment without a time. ParseTypedTime reads that back as none,
// so an untouched field keeps TF_NO_TIME set.
std::string TimeText(const TerminSatz& record) {
    if ((record.flags & TF_NO_TIME) != 0) {
        return {};
    }
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", record.start.hour, record.start.minute);
    return text;
}

bool IsTimeSeparator(char c) {
    return c == '.' || c == ':' || c == '-';
}

// The end of a yearly series holds its step, so only the end's time of day moves.
void MoveEndTimeOfDay(DatumZeit& end, MinuteCount delta) {
    // The remainder takes the sign of the dividend, so moving back past midnight gives a negative
    // value that needs a day added. An end of 0:30 with a delta of -60 gives -30, then 1410, which
    // is 23:30.
    const MinuteCount minutes = (end.hour * kMinutesPerHour + end.minute + delta) % MINUTES_PER_DAY;
    const MinuteCount ofDay = minutes < 0 ? minutes + MINUTES_PER_DAY : minutes;
    end.hour = static_cast<std::uint8_t>(ofDay / kMinutesPerHour);
    end.minute = static_cast<std::uint8_t>(ofDay % kMinutesPerHour);
}

// TF_YEARLY is tested first, so it wins when both flags are set. Without an end, the date follows
// the new start and the end's time of day stays as copied; otherwise the whole end shifts by
// delta.
void MoveEnd(TerminSatz& moved, const TerminSatz& old, MinuteCount delta) {
    if ((old.flags & TF_YEARLY) != 0) {
        MoveEndTimeOfDay(moved.end, delta);
    } else if ((old.flags & TF_NO_END) != 0) {
        moved.end.year = moved.start.year;
        moved.end.month = moved.start.month;
        moved.end.day = moved.start.day;
    } else {
        moved.end = MinutesToDateTime(DateTimeToMinutes(old.end) + delta);
    }
}

} // namespace

std::optional<TypedTime> ParseTypedTime(std::string_view text) {
    if (text.empty()) {
        return TypedTime{0, 0, true};
    }
    int parts[2] = {0, 0};
    int part = 0;
    int digits = 0;
    for (const char c : text) {
        if (IsTimeSeparator(c)) {
            if (++part > 1) {
                break;
            }
            // The digit count restarts for the minutes, as each part may have at most two digits:
            // "9.05" gives 9 and 5, while "123" is refused.
            digits = 0;
        } else if (c >= '0' && c <= '9' && ++digits <= 2) {
            parts[part] = parts[part] * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    const auto [hour, minute] = parts;
    if (hour > 24 || minute > 59 || (hour == 24 && minute != 0)) {
        return std::nullopt;
    }
    return TypedTime{hour, minute, false};
}

ClsVerschiebenDlg::ClsVerschiebenDlg(platform::Window* parent, const platform::Module& module,
                                     RecordId appointment)
    : Dialog(parent, module, IDD_MOVE), appointment_(appointment) {}

void ClsVerschiebenDlg::SetupWindow() {
    Dialog::SetupWindow();
    if (const TerminSatz* record = TerminListe.Find(appointment_); record != nullptr) {
        SetItemText(kDateEdit, PaddedDateText(record->start));
        SetItemText(kTimeEdit, TimeText(*record));
    }
}

void ClsVerschiebenDlg::CmOk() {
    const Datum date = ParseDate(GetItemText(kDateEdit, kMaxFieldLength), CurrentUser.dateSeparator, false);
    if (date.year < 0) {
        platform::ShowMessageBox(platform::kNoWindow, LoadLangText(IDS_WRONG_DATE),
                                 std::string(LoadLangText(IDS_MOVE_CAPTION)),
                                 platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION);
        EndDialog(0);
        return;
    }
    const std::optional<TypedTime> time = ParseTypedTime(GetItemText(kTimeEdit, kMaxFieldLength));
    if (!time) {
        ShowErrorText(IDS_WRONG_TIME);
        return;
    }
    const TerminSatz* found = FindAppointmentOrReport(appointment_);
    if (found == nullptr) {
        EndDialog(2);
        return;
    }
    const TerminSatz old = *found;
    TerminSatz moved = old;
    moved.start = DatumZeit{date.year, date.month, date.day, static_cast<std::uint8_t>(time->hour),
                            static_cast<std::uint8_t>(time->minute)};
    moved.flags = static_cast<std::uint16_t>(time->none ? old.flags | TF_NO_TIME : old.flags & ~TF_NO_TIME);
    // Must follow the assignment of the new start. From 10:00 to 14:00 on the next day gives 1440
    // + 240 = 1680 minutes, so a reminder at 9:45 lands at 13:45 on that next day.
    const MinuteCount delta = DateTimeToMinutes(moved.start) - DateTimeToMinutes(old.start);
    MoveEnd(moved, old, delta);
    // A reminder whose year is not above 0 stays as it is, without any date arithmetic.
    if (old.reminder.year > 0) {
        moved.reminder = MinutesToDateTime(DateTimeToMinutes(old.reminder) + delta);
        // A yearly series rebuilds its reminders from the template when loaded.
        if (old.IsSeriesHead()) {
            moved.reminderTemplate = moved.reminder;
        }
    }
    // Without room for the moved copy the old record stays.
    TerminListe.Replace(appointment_, moved);
    EndDialog(1);
}
