/*
 * Pops up for the appointment whose reminder equals the frame's next alarm and lets the user move
 * it, finish it or set a new reminder. SetupWindow keeps only the record's identity in current_,
 * because message boxes and other dialogs run loops during which the list can change; the record
 * is looked up again afterwards. OK gathers the fields in a copy and replaces the stored record
 * only when every field was accepted. The caller learns the outcome from ChangedStore and
 * DoneOrMoved.
 */
#include "ui/ClsVorwarnDlg.h"

#include "calendar/Benutzer.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "calendar/TextFormat.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"
#include "platform/ProgramStart.h"
#include "platform/WindowStacking.h"
#include "ui/AppointmentLookup.h"
#include "ui/AutostartApproval.h"
#include "ui/ClsAdressenDlg.h"
#include "ui/Options.h"

#include <cstdio>
#include <string_view>
#include <vector>

using namespace idc::Vorwarnung;

namespace {

constexpr int kMaxFieldLength = 79;
constexpr std::int16_t kNoAlarmYear = 9999;
constexpr int kFirstYear = 1800;
constexpr int kLastYear = 3999;
constexpr int kVariablePitchSwiss = 0x22;
constexpr unsigned kTaskError = platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION;
constexpr unsigned kOwnedError = platform::MB_OK | platform::MB_ICONEXCLAMATION;

// FillControls and ReadDate both take the separator from here, so that the date shown can be split
// again when OK reads it.
char DateSeparator() {
    return CurrentUser.dateSeparator != '\0' ? CurrentUser.dateSeparator : '.';
}

// The mask keeps the index within the four texts: priority 5 gives the second one.
unsigned PriorityText(int priority) {
    constexpr unsigned texts[] = {1232, 1231, 1233, 1234};
    return texts[priority & 3];
}

// The non-empty runs between any of the delimiters, as strtok finds them.
std::vector<std::string> Tokens(std::string_view text, std::string_view delimiters) {
    std::vector<std::string> tokens;
    std::size_t begin = text.find_first_not_of(delimiters);
    while (begin != std::string_view::npos) {
        const std::size_t end = text.find_first_of(delimiters, begin);
        tokens.emplace_back(text.substr(begin, end == std::string_view::npos ? end : end - begin));
        begin = end == std::string_view::npos ? end : text.find_first_not_of(delimiters, end);
    }
    return tokens;
}

// The date's first part, second part and rest; false when one of them is missing.
bool SplitDate(std::string_view text, char separator, std::string parts[3]) {
    const std::size_t first = text.find(separator);
    // Without this test first + 1 would wrap to 0 and the search would start again at the
    // beginning.
    const std::size_t second = first == std::string_view::npos ? first : text.find(separator, first + 1);
    if (second == std::string_view::npos) {
        return false;
    }
    parts[0] = text.substr(0, first);
    parts[1] = text.substr(first + 1, second - first - 1);
    // The rest keeps further separators: "1.2.2024.5" gives "1", "2" and "2024.5".
    parts[2] = text.substr(second + 1);
    return !parts[0].empty() && !parts[1].empty() && !parts[2].empty();
}

// Two-digit years are completed around 80: 85 becomes 1985 and 24 becomes 2024. Anything outside
// kFirstYear to kLastYear afterwards, such as 150, gives 0, which callers take as a refusal.
int FullYear(long long year) {
    if (year >= 80 && year <= 99) {
        year += 1900;
    }
    if (year >= 0 && year < 80) {
        year += 2000;
    }
    return year >= kFirstYear && year <= kLastYear ? static_cast<int>(year) : 0;
}

std::string AutostartCommandOf(const TerminSatz& record) {
    // Only notes held in the record itself carry a command.
    if (record.notesBlocks != 0 || record.notes.size() > kInlineNotesLength) {
        return {};
    }
    return AutostartCommand(record.notes);
}

std::string StartFailureText(int result, const std::string& command) {
    switch (result) {
    case platform::kProgramOutOfMemory:
        return LoadLangText(IDS_TOO_LITTLE_MEMORY);
    case platform::kProgramFileNotFound:
        return FormatText(LoadLangText(IDS_FILE_NOT_FOUND), {std::string_view(command)});
    case platform::kProgramPathNotFound:
        return LoadLangText(IDS_PATH_NOT_FOUND);
    default:
        return FormatText(LoadLangText(IDS_ERROR_NUMBER), {long{result}});
    }
}

} // namespace

ClsVorwarnDlg::ClsVorwarnDlg(platform::Window* parent, const platform::Module& module, DatumZeit& nextAlarm)
    : Dialog(parent, module, IDD_VORWARNUNG), nextAlarm_(nextAlarm) {
    // Twice the height of the dialog's base unit, so the description grows with the dialog font;
    // weight 700 is bold.
    bigFont_.height = 2 * platform::DialogBaseUnits().cy;
    bigFont_.weight = 700;
    bigFont_.pitchAndFamily = kVariablePitchSwiss;
    bigFont_.face = "Arial";
    OnCommand(kNewLeadTime, [this] { EvNewLeadTime(); });
    OnCommand(kAddress, [this] { CmAddress(); });
}

ClsVorwarnDlg::~ClsVorwarnDlg() {
    // A popup closed before its sound was due stays silent.
    Optionen.AlarmPriority = -1;
}

// This address book cannot remove addresses: the popup does not answer whether an appointment links one.
void ClsVorwarnDlg::CmAddress() {
    const TerminSatz* record = FindAppointmentOrReport(current_);
    if (record == nullptr) {
        return;
    }
    ClsAdressenDlg dialog(this, platform::ScreenSize().cx > 800 ? IDD_ADDRESSES_LARGE : IDD_ADDRESSES,
                          AdressListe, record->linkedAddress);
    dialog.Execute();
}

// The first match in list order wins when several appointments share the reminder. A reminder year
// of 0 means that there is none, which is how RunAutostart and ReadReminder switch one off.
RecordId ClsVorwarnDlg::FindDueAppointment() const {
    for (RecordPos position = 0; position < TerminListe.End(); ++position) {
        const TerminSatz& record = TerminListe.At(position);
        if (record.reminder.year > 0 && (record.flags & TF_DONE) == 0 && record.reminder == nextAlarm_) {
            return record.Identity();
        }
    }
    return kNoRecordId;
}

void ClsVorwarnDlg::SetupWindow() {
    Dialog::SetupWindow();
    SetItemFont(kDescription, bigFont_);
    current_ = FindDueAppointment();
    if (const TerminSatz* due = TerminListe.Find(current_);
        due != nullptr && (due->flags & TF_AUTOSTART) != 0 && RunAutostart(*due)) {
        // The method goes on after this call, so the alarm below is used up in this case too.
        EndDialog(platform::IDCANCEL);
    }
    // Looked up anew, because RunAutostart may have shown messages and the earlier pointer may no
    // longer hold.
    if (const TerminSatz* record = TerminListe.Find(current_); record != nullptr) {
        priority_ = static_cast<std::int16_t>(record->Priority());
        FillControls(*record);
    } else {
        EnableItem(kLeadDays, false);
        EnableItem(kLeadHours, false);
        EnableItem(kLeadMinutes, false);
    }
    // Takes the alarm as handled: the year lies beyond kLastYear, so no date typed here can equal
    // it. It must come after FindDueAppointment, which compares with nextAlarm_.
    nextAlarm_.year = kNoAlarmYear;
    // No appointment, no sound.
    Optionen.AlarmPriority = current_ != kNoRecordId ? priority_ : std::int16_t{-1};
    platform::KeepAboveOtherWindows(*this);
}

// Starts the program that the notes name; false when they name none or the user does not let it start, so
// that the reminder is shown.
bool ClsVorwarnDlg::RunAutostart(const TerminSatz& due) {
    // The command is an own copy, so nothing reads due once the question has been shown.
    const std::string command = AutostartCommandOf(due);
    if (command.empty() || !ConfirmAutostart(Handle(), due.shortDescription, command)) {
        return false;
    }
    const int result = platform::StartProgram(command);
    // A failed start is reported, but the appointment is still marked done below and true is
    // returned, so the same program is not tried again for this reminder.
    if (result < platform::kProgramStarted) {
        platform::ShowMessageBox(Handle(), StartFailureText(result, command),
                                 FormatText(LoadLangText(IDS_AUTOSTART_ERROR), {std::string_view(command)}),
                                 kOwnedError);
    }
    // The question and the message ran loops of their own, so the appointment is looked up again.
    if (TerminSatz* record = TerminListe.Find(current_); record != nullptr) {
        // The cleared reminder and the done flag each keep FindDueAppointment from choosing this
        // record again.
        record->reminder.year = 0;
        record->flags =
            static_cast<std::uint16_t>((record->flags | TF_MANUAL_DONE | TF_DONE) & ~TF_AUTOSTART);
        changedStore_ = true;
        doneOrMoved_ = true;
    }
    return true;
}

void ClsVorwarnDlg::FillControls(const TerminSatz& record) {
    SetItemText(kDescription, record.shortDescription);
    SetItemText(kNotes, record.notes);
    const bool dayFirst = CurrentUser.DayFirst();
    const char separator = DateSeparator();
    char text[32];
    // With day first and a dot, 5 March 2024 becomes " 5.03.2024". Order and separator must stay
    // those that ReadDate expects.
    std::snprintf(text, sizeof text, "%2d%c%02d%c%04d", dayFirst ? record.start.day : record.start.month,
                  separator, dayFirst ? record.start.month : record.start.day, separator, record.start.year);
    SetItemText(kDate, text);
    // Without a time the field is left alone; ReadTime in turn takes an empty field as no time.
    if ((record.flags & TF_NO_TIME) == 0) {
        std::snprintf(text, sizeof text, "%02d:%02d", record.start.hour, record.start.minute);
        SetItemText(kTime, text);
    }
    SetItemText(kPriorityName, LoadLangText(PriorityText(record.Priority())));
    EnableItem(kAddress, record.linkedAddress != 0);
    FillLeadTime(record);
}

// Shows the time from now to the start, not the distance between reminder and start. A record
// without reminder, or whose start has come, shows zeros and a checked done box.
void ClsVorwarnDlg::FillLeadTime(const TerminSatz& record) {
    MinuteCount left = 0;
    bool done = true;
    if (record.reminder.year > 0) {
        left = DateTimeToMinutes(record.start) - DateTimeToMinutes(Now);
        done = left <= 0;
        left = done ? 0 : left;
    }
    // 1565 minutes give 1 day, 2 hours and 5 minutes.
    const MinuteCount parts[] = {left / MINUTES_PER_DAY, left % MINUTES_PER_DAY / 60, left % 60};
    const int fields[] = {kLeadDays, kLeadHours, kLeadMinutes};
    for (int i = 0; i < 3; ++i) {
        SetItemText(fields[i], std::to_string(parts[i]));
        // The fields stay locked until EvNewLeadTime sees its box checked.
        EnableItem(fields[i], false);
    }
    SetCheck(kDone, done ? platform::BF_CHECKED : platform::BF_UNCHECKED);
}

void ClsVorwarnDlg::EvNewLeadTime() {
    const bool on = GetCheck(kNewLeadTime) == platform::BF_CHECKED;
    EnableItem(kLeadDays, on);
    EnableItem(kLeadHours, on);
    EnableItem(kLeadMinutes, on);
}

// The copy is touched only after the whole date has passed, so a refused date leaves its start as
// it was.
bool ClsVorwarnDlg::ReadDate(TerminSatz& copy) {
    std::string parts[3];
    if (SplitDate(GetItemText(kDate, kMaxFieldLength), DateSeparator(), parts)) {
        // Brings the parts into the order day, month: "3.5.2024" typed month first becomes day 5,
        // month 3.
        if (!CurrentUser.DayFirst()) {
            std::swap(parts[0], parts[1]);
        }
        const int year = FullYear(LeadingDecimal(parts[2]));
        const long long month = LeadingDecimal(parts[1]);
        const long long day = LeadingDecimal(parts[0]);
        // Year and month are tested first, so DaysInMonth gets only valid values. 29 February 2023
        // is refused, as that month has 28 days.
        if (year != 0 && month >= 1 && month <= 12 && day >= 1 &&
            day <= DaysInMonth(year, static_cast<int>(month))) {
            copy.start.year = static_cast<std::int16_t>(year);
            copy.start.month = static_cast<std::uint8_t>(month);
            copy.start.day = static_cast<std::uint8_t>(day);
            return true;
        }
    }
    platform::ShowMessageBox(platform::kNoWindow, LoadLangText(IDS_WRONG_DATE),
                             LoadLangText(IDS_MOVE_CAPTION), kTaskError);
    SetFocusItem(kDate);
    return false;
}

bool ClsVorwarnDlg::ReadTime(TerminSatz& copy) {
    // "9:30", "9.30" and "9-30" all give 9 and 30; "9" alone means 9:00.
    const std::vector<std::string> parts = Tokens(GetItemText(kTime, kMaxFieldLength), ".:-");
    const long long hour = parts.empty() ? 0 : LeadingDecimal(parts[0]);
    const long long minute = parts.size() < 2 ? 0 : LeadingDecimal(parts[1]);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        platform::ShowMessageBox(platform::kNoWindow, LoadLangText(IDS_WRONG_TIME),
                                 LoadLangText(IDS_MOVE_CAPTION), kTaskError);
        SetFocusItem(kTime);
        return false;
    }
    copy.start.hour = static_cast<std::uint8_t>(hour);
    copy.start.minute = static_cast<std::uint8_t>(minute);
    // An empty field stores 0:00 together with the flag that says there is no time.
    copy.flags = parts.empty() ? copy.flags | TF_NO_TIME : copy.flags & ~TF_NO_TIME;
    return true;
}

// Relies on the start that ReadDate and ReadTime have already put into copy. With the new lead
// time unchecked, the reminder is removed.
bool ClsVorwarnDlg::ReadReminder(TerminSatz& copy) {
    if (GetCheck(kNewLeadTime) != platform::BF_CHECKED) {
        copy.reminder.year = 0;
        return true;
    }
    if (GetCheck(kDone) == platform::BF_CHECKED) {
        platform::ShowMessageBox(Handle(), LoadLangText(IDS_LEAD_TIME_AND_DONE),
                                 LoadLangText(IDS_ERROR_CAPTION), kOwnedError);
        return false;
    }
    const long long days = LeadingDecimal(GetItemText(kLeadDays, kMaxFieldLength));
    const long long hours = LeadingDecimal(GetItemText(kLeadHours, kMaxFieldLength));
    const long long minutes = LeadingDecimal(GetItemText(kLeadMinutes, kMaxFieldLength));
    // A start on 5 March at 10:00 with 1 day, 2 hours and 30 minutes gives 4 March, 07:30.
    const MinuteCount reminder =
        DateTimeToMinutes(copy.start) - (days * MINUTES_PER_DAY + hours * 60 + minutes);
    // A negative part would put the reminder after the start; one before the calendar's first day has no
    // date.
    if (days < 0 || hours < 0 || minutes < 0 || reminder < DateToMinutes(Datum{kFirstYear, 1, 1})) {
        platform::MessageBeep(0);
        // The focus goes to the first negative part, or to the minutes when the reminder only lies
        // too early.
        SetFocusItem(days < 0 ? kLeadDays : hours < 0 ? kLeadHours : kLeadMinutes);
        return false;
    }
    copy.reminder = MinutesToDateTime(reminder);
    return true;
}

void ClsVorwarnDlg::CmOk() {
    // With no appointment found OK only closes; one that has gone while the popup was open is reported.
    const TerminSatz* shown = current_ != kNoRecordId ? FindAppointmentOrReport(current_) : nullptr;
    if (shown == nullptr) {
        EndDialog(platform::IDCANCEL);
        return;
    }
    TerminSatz copy = *shown;
    // Has to be taken before ReadDate and ReadTime overwrite the start.
    const MinuteCount oldStart = DateTimeToMinutes(copy.start);
    // The first refusal ends the chain with the dialog still open, so the user gets one complaint
    // at a time.
    if (!ReadDate(copy) || !ReadTime(copy) || !ReadReminder(copy)) {
        return;
    }
    const MinuteCount newStart = DateTimeToMinutes(copy.start);
    if ((copy.flags & TF_NO_END) == 0) {
        // The end moves with the start and the duration stays: from 9:00-10:00, a new start at
        // 11:00 gives an end at 12:00.
        copy.end = MinutesToDateTime(DateTimeToMinutes(copy.end) + newStart - oldStart);
    }
    const bool done = GetCheck(kDone) == platform::BF_CHECKED;
    // Unchecking done clears only TF_DONE; TF_MANUAL_DONE keeps its earlier state.
    copy.flags = done ? copy.flags | TF_MANUAL_DONE | TF_DONE : copy.flags & ~TF_DONE;
    copy.SetNotes(GetItemText(kNotes, static_cast<int>(kMaxNotesLength)));
    // The messages above ran loops of their own, so the appointment is looked up again.
    if (FindAppointmentOrReport(current_) == nullptr || !TerminListe.Replace(current_, copy)) {
        EndDialog(platform::IDCANCEL);
        return;
    }
    changedStore_ = true;
    // A change of notes or reminder alone sets changedStore_ but not this.
    doneOrMoved_ = done || newStart != oldStart;
    // A successful OK ends with IDCANCEL as well, so the result code cannot tell whether anything
    // was stored.
    EndDialog(platform::IDCANCEL);
}
