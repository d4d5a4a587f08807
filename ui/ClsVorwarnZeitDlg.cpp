/*
 * Replaces the reminder of one stored appointment by a lead time typed in days, hours and minutes.
 * Dates are turned into minute counts, the lead is subtracted from the start, and the result is
 * turned back into a date. The dialog holds only the appointment's identity, so both SetupWindow
 * and OK look the record up. OK writes straight into the stored record, and only after all checks
 * have passed.
 */
#include "ui/ClsVorwarnZeitDlg.h"

#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "calendar/SettingValues.h"
#include "language/ResourceIds.h"
#include "ui/AppointmentLookup.h"

#include <algorithm>
#include <string>

using namespace idc::LeadTime;

namespace {

constexpr int kMaxFieldLength = 11;
constexpr MinuteCount kMinutesPerHour = 60;

// The language text with its number placeholder filled in; the text is never used as a format.
std::string WithNumber(unsigned textNumber, MinuteCount value) {
    std::string text = LoadLangText(textNumber);
    const std::string number = std::to_string(value);
    const std::size_t place = text.find("%ld");
    // A text without the placeholder gets the number in front: 3 and "Tage" give "3 Tage".
    return place == std::string::npos ? number + " " + text : text.replace(place, 3, number);
}

MinuteCount EarliestMinute() {
    return DateTimeToMinutes(DatumZeit{1800, 1, 1, 0, 0});
}

} // namespace

ClsVorwarnZeitDlg::ClsVorwarnZeitDlg(platform::Window* parent, const platform::Module& module,
                                     RecordId appointment)
    : Dialog(parent, module, IDD_LEAD_TIME), appointment_(appointment) {}

void ClsVorwarnZeitDlg::SetupWindow() {
    Dialog::SetupWindow();
    if (const TerminSatz* appointment = TerminListe.Find(appointment_); appointment != nullptr) {
        ShowOldLeadTime(*appointment);
        OfferTimeUntilStart(*appointment);
    }
}

void ClsVorwarnZeitDlg::ShowOldLeadTime(const TerminSatz& appointment) {
    // A year of 0 or less means no reminder, and the word then stands in the days field alone.
    if (appointment.reminder.year <= 0) {
        SetItemText(kOldDays, "Keine");
        return;
    }
    // A reminder later than the start counts as a lead of 0.
    const MinuteCount lead = std::max<MinuteCount>(
        DateTimeToMinutes(appointment.start) - DateTimeToMinutes(appointment.reminder), 0);
    SetItemText(kOldDays, WithNumber(IDS_LEAD_DAYS, lead / MINUTES_PER_DAY));
    // A lead of 1505 minutes shows as 1 day, 1 hour and 5 minutes.
    SetItemText(kOldHours, WithNumber(IDS_LEAD_HOURS, lead % MINUTES_PER_DAY / kMinutesPerHour));
    SetItemText(kOldMinutes, WithNumber(IDS_LEAD_MINUTES, lead % kMinutesPerHour));
}

// At most the longest lead that OK accepts, so that the offer itself is never refused.
void ClsVorwarnZeitDlg::OfferTimeUntilStart(const TerminSatz& appointment) {
    // One minute short of 1000 days, which is 999 days, 23 hours and 59 minutes: the upper bounds
    // of the three fields in CmOk.
    constexpr MinuteCount longestLead = (kMaxLeadDays + 1) * MINUTES_PER_DAY - 1;
    // An appointment that has already started is offered 0.
    const MinuteCount left = std::clamp<MinuteCount>(
        DateTimeToMinutes(appointment.start) - DateTimeToMinutes(Now), 0, longestLead);
    SetItemText(kNewDays, std::to_string(left / MINUTES_PER_DAY));
    SetItemText(kNewHours, std::to_string(left % MINUTES_PER_DAY / kMinutesPerHour));
    SetItemText(kNewMinutes, std::to_string(left % kMinutesPerHour));
}

// The lead time is bounded, so that the reminder stays a valid date of the calendar's range.
void ClsVorwarnZeitDlg::CmOk() {
    TerminSatz* appointment = FindAppointmentOrReport(appointment_);
    if (appointment == nullptr) {
        EndDialog(2);
        return;
    }
    const int days = CheckIntField(GetItemText(kNewDays, kMaxFieldLength), 0, kMaxLeadDays, 0);
    const int hours = CheckIntField(GetItemText(kNewHours, kMaxFieldLength), 0, 23, 0);
    const int minutes = CheckIntField(GetItemText(kNewMinutes, kMaxFieldLength), 0, 59, 0);
    const MinuteCount reminder =
        DateTimeToMinutes(appointment->start) - days * MINUTES_PER_DAY - hours * kMinutesPerHour - minutes;
    // The field marks are tested first, because reminder has no meaning when one of the three is
    // invalid.
    if (days == INVALID_INT_FIELD || hours == INVALID_INT_FIELD || minutes == INVALID_INT_FIELD ||
        reminder < EarliestMinute()) {
        ShowErrorText(IDS_WRONG_TIME);
        return;
    }
    appointment->reminder = MinutesToDateTime(reminder);
    // A yearly series rebuilds its reminders from the template when loaded.
    if (appointment->IsSeriesHead()) {
        appointment->reminderTemplate = appointment->reminder;
    }
    EndDialog(2);
}
