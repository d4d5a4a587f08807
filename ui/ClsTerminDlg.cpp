/*
 * Lists, adds, changes and removes appointments, for one given day or with the date shown in each
 * list entry. Choosing an entry loads its record into the form; adding and changing go the other
 * way, with ReadForm checking the fields and building working_ for the store. loadedId_ names the
 * record in the form, while formChanged_ and dateOrTimeTyped_ tell UpdateControls which buttons to
 * enable. Code that fills fields itself sets filling_, so that the change handlers stay quiet. The
 * dialog ends with 1 when it changed the store, otherwise with 0.
 */
#include "ui/ClsTerminDlg.h"

#include "calendar/Benutzer.h"
#include "calendar/ClsAdrListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/FrameLink.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "calendar/ProductCaption.h"
#include "calendar/TextFormat.h"
#include "calendar/YearlySeries.h"
#include "language/ResourceIds.h"
#include "platform/Cursor.h"
#include "platform/File.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "ui/AppointmentLookup.h"
#include "ui/AutostartApproval.h"
#include "ui/ClsAdressenDlg.h"
#include "ui/ClsEntfernenDlg.h"
#include "ui/StartupGlobals.h"

#include <cstdio>
#include <string_view>

using namespace idc::Termine;

namespace {

constexpr unsigned kHelpContext = 3604;
constexpr unsigned kFormError = platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION;
constexpr unsigned kAddError = platform::MB_ICONEXCLAMATION;
constexpr int kFieldChars = 80;
constexpr int kTimeFieldChars = 39;
constexpr int kNotesChars = 32000;
constexpr int kShortChars = 49;
// Counts, factors and lead times are read up to this size; larger numbers are cut to it.
constexpr long kNumberLimit = 99999;

constexpr int kTrackedEdits[] = {101, 102, 172, 103, 105, 114, 115, 116, 109, 134};
constexpr int kTrackedButtons[] = {108, 180, 181, 160, 161, 162, 163, 129, 118, 119, 110, 111, 112, 113, 139};
constexpr int kFormControls[] = {1985, 1986, 180, 181, 1981, 1982, 1984, 118,
                                 119,  109,  160, 161, 162,  163,  129};
constexpr int kLeadControls[] = {114, 115, 116, 201, 202, 203};

// The number at the start of a text (after blanks, with a sign), 0 when there is none.
long LeadingNumber(std::string_view text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) {
        return 0;
    }
    const bool negative = text[at] == '-';
    if (text[at] == '-' || text[at] == '+') {
        ++at;
    }
    long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Capping at each digit keeps the product small: at most 99999 * 10 + 9, however many
        // digits follow.
        value = std::min(kNumberLimit, value * 10 + (text[at] - '0'));
    }
    return negative ? -value : value;
}

// The flag empty tells a blank field from a typed 0:00, as both have hour and minute 0.
struct TypedTime {
    long hour = 0;
    long minute = 0;
    bool empty = true;
};

// False when the text holds anything but digits and ':'.
bool ParseTime(std::string_view text, TypedTime& time) {
    if (text.find_first_not_of("0123456789:") != std::string_view::npos) {
        return false;
    }
    time.empty = text.empty();
    const std::size_t colon = text.find(':');
    // Without a colon the whole text is the hour: "9" means 9:00, and "930" gives hour 930, which
    // IsValidTime refuses.
    time.hour = LeadingNumber(text.substr(0, colon));
    time.minute = colon == std::string_view::npos ? 0 : LeadingNumber(text.substr(colon + 1));
    return true;
}

// 24:00 is allowed as the end of a day, 24:01 is not.
bool IsValidTime(const TypedTime& time) {
    return time.hour >= 0 && time.minute >= 0 && time.minute <= 59 &&
           (time.hour < 24 || (time.hour == 24 && time.minute == 0));
}

enum class DayPadding { None, Zero, Blank };

// The date in the user's order and with the user's separator; padding applies to its first number.
std::string FormatDate(DayPadding padding, int year, int month, int day) {
    const char separator = CurrentUser.dateSeparator;
    // With day first and a point as separator, 5 March 2024 gives "5.03.2024" for None, "
    // 5.03.2024" for Blank and "05.03.2024" for Zero. The remainders keep each number within its
    // width and so within the buffers.
    const int leading = (CurrentUser.DayFirst() ? day : month) % 100;
    char first[8];
    if (padding == DayPadding::None) {
        std::snprintf(first, sizeof first, "%d", leading);
    } else if (padding == DayPadding::Blank) {
        std::snprintf(first, sizeof first, "%2d", leading);
    } else {
        std::snprintf(first, sizeof first, "%02d", leading);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%s%c%02d%c%04d", first, separator,
                  (CurrentUser.DayFirst() ? month : day) % 100, separator, year % 10000);
    return text;
}

std::string FormatClock(int hour, int minute) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", hour % 100, minute % 100);
    return text;
}

// The program named by an autostart command: its first word.
std::string AutostartFile(std::string_view command) {
    const std::size_t first = command.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    command = command.substr(first);
    return std::string(command.substr(0, command.find(' ')));
}

// The text number is used only when no formatted message is given. Any answer but Yes counts as
// no.
bool Ask(unsigned text, const std::string& formatted = {}) {
    const std::string message = formatted.empty() ? std::string(LoadLangText(text)) : formatted;
    return platform::ShowMessageBox(platform::kNoWindow, message, LoadLangText(IDS_EDIT_APPOINTMENTS_CAPTION),
                                    kFormError | platform::MB_YESNO) == platform::IDYES;
}

void ShowFormError(unsigned text) {
    platform::ShowMessageBox(platform::kNoWindow, LoadLangText(text),
                             LoadLangText(IDS_EDIT_APPOINTMENTS_CAPTION), kFormError);
}

} // namespace

ClsTerminDlg::ClsTerminDlg(platform::Window* parent, const platform::Module& module)
    : Dialog(parent, module, IDD_TERMINE), language_(module) {
    // The flag is inverted: 0 for as long as a dialog object exists, 1 again from the destructor
    // on.
    Optionen.NoEditorOpen = 0;
    RegisterHandlers();
}

ClsTerminDlg::ClsTerminDlg(platform::Window* parent, const platform::Module& module, int year, int month,
                           int day)
    : Dialog(parent, module, IDD_TERMINE), language_(module), oneDay_(true) {
    // The given day is parked in working_.start, from which SetupWindow takes both the caption and
    // the list's day.
    working_.start.year = static_cast<std::int16_t>(year);
    working_.start.month = static_cast<std::uint8_t>(month);
    working_.start.day = static_cast<std::uint8_t>(day);
    Optionen.NoEditorOpen = 0;
    RegisterHandlers();
}

ClsTerminDlg::~ClsTerminDlg() {
    Optionen.NoEditorOpen = 1;
    // Posted, not sent: the frame handles the message from its queue, after this destructor has
    // returned.
    platform::PostMessage(FrameHwnd, UM_ALARM_RECALC, 0, 0);
}

void ClsTerminDlg::RegisterHandlers() {
    for (const int id : kTrackedEdits) {
        OnNotify(id, platform::EN_CHANGE, [this, id] {
            TrackChange();
            // These three fields also set dateOrTimeTyped_, which lets a loaded record be added as
            // a new one. UpdateControls runs again because TrackChange ran it before the flag was
            // set.
            if (!filling_ && (id == kDate || id == kStartTime || id == kEndTime)) {
                dateOrTimeTyped_ = true;
                UpdateControls(false);
            }
        });
    }
    for (const int id : kTrackedButtons) {
        OnNotify(id, platform::BN_CLICKED, [this, id] {
            TrackChange();
            if (id == kLinkAddress) {
                CmLinkAddress();
            }
        });
    }
    OnNotify(kDate, platform::EN_KILLFOCUS, [this] { EvDateKillFocus(); });
    OnNotify(kStartTime, platform::EN_KILLFOCUS, [this] { EvTimeKillFocus(kStartTime); });
    OnNotify(kEndTime, platform::EN_KILLFOCUS, [this] { EvTimeKillFocus(kEndTime); });
    OnNotify(kList, platform::LBN_SELCHANGE, [this] { EvListSelChange(); });
    for (const int id : {kAddress, kCategory}) {
        // No test of filling_ is needed here: Windows sends this notification for a choice by the
        // user, not for a selection set by code.
        OnNotify(id, platform::CBN_SELENDOK, [this] {
            formChanged_ = true;
            UpdateControls(false);
        });
    }
    OnCommand(kAdd, [this] { AddAppointment(); });
    OnCommand(kChange, [this] { CmChange(); });
    OnCommand(kRemove, [this] { CmRemove(); });
    OnCommand(kNew, [this] { CmNew(); });
    OnCommand(kClose, [this] { CmClose(); });
    OnCommand(kHelp, [this] { platform::WinHelp(Handle(), HelpFile, platform::HELP_CONTEXT, kHelpContext); });
}

void ClsTerminDlg::TrackChange() {
    if (!filling_) {
        formChanged_ = true;
        UpdateControls(false);
    }
}

void ClsTerminDlg::SetupWindow() {
    Dialog::SetupWindow();
    formChanged_ = recordLoaded_ = storeChanged_ = dateOrTimeTyped_ = false;
    filling_ = true;
    listDay_ = working_.start;
    ShowDate(working_.start);
    FillList(listDay_);
    SetItemTextLimit(kDescription, kShortChars);
    SetItemTextLimit(kNotes, kNotesChars);
    FillAddresses();
    FillChoices();
    CheckRadioButton(kAutoDone, kManualDone, Optionen.AutoFinished ? kAutoDone : kManualDone);
    CheckRadioButton(kPriorityNormal, kPriorityNormal + 3, kPriorityNormal);
    SetDefaultReminder();
    CheckRadioButton(kCountRadio, kAlways, kCountRadio);
    SetItemText(kFactor, "1");
    SetItemText(kCount, "1");
    UpdateControls(false);
    // Cleared last, so the texts and buttons set above do not mark the fresh form as changed.
    filling_ = false;
}

void ClsTerminDlg::FillAddresses() {
    SetItemRedraw(kAddress, false);
    ClearList(kAddress);
    for (int k = 0; k < AdressListe.Count(); ++k) {
        const AdressSatz& address = AdressListe.At(k);
        const int index = AddString(kAddress, ClsAdrListe::Summary(address, false));
        // The item data holds the address id, by which SelectAddress and ReadForm translate
        // between list position and record. The list ends without a selection, so a caller that
        // wants one has to set it again.
        SetItemData(kAddress, index, address.Id);
    }
    SetItemRedraw(kAddress, true);
    SetSelIndex(kAddress, -1);
}

void ClsTerminDlg::FillChoices() {
    ClearList(kCategory);
    for (int k = 0; k < kCategoryCount; ++k) {
        // The position in the list is the category number: LoadRecord selects by it and
        // ReadChoices stores it in the flags.
        AddString(kCategory, FarbTabelle[static_cast<std::size_t>(kFirstCategoryItem + k)].name);
    }
    SetSelIndex(kCategory, Optionen.DefaultLayer);
    ClearList(kOrdinal);
    // The order of these texts matters, because PreselectWeekdayOfMonth and ReadStep work with the
    // item positions of both lists.
    for (unsigned text = 1260; text <= 1264; ++text) {
        AddString(kOrdinal, LoadLangText(text));
    }
    ClearList(kWeekday);
    for (unsigned text = 1211; text <= 1217; ++text) {
        AddString(kWeekday, LoadLangText(text));
    }
    SetSelIndex(kOrdinal, -1);
    SetSelIndex(kWeekday, -1);
}

void ClsTerminDlg::SetDefaultReminder() {
    // A negative number of days in the options means no reminder by default; the three lead fields
    // then show 0.
    const bool on = Optionen.DefaultAlarmtimeDay >= 0;
    SetCheck(kReminder, on ? platform::BF_CHECKED : platform::BF_UNCHECKED);
    const int values[] = {Optionen.DefaultAlarmtimeDay, Optionen.DefaultAlarmtimeHour,
                          Optionen.DefaultAlarmtimeMinute};
    const int ids[] = {kLeadDays, kLeadHours, kLeadMinutes};
    for (int k = 0; k < 3; ++k) {
        SetItemText(ids[k], on ? std::to_string(values[k]) : "0");
    }
}

void ClsTerminDlg::ShowDate(const DatumZeit& date) {
    if (!oneDay_) {
        return;
    }
    const std::string weekday =
        LoadLangText(IDS_MONDAY_SHORT - 1 + DayOfWeek(date.year, date.month, date.day, 1));
    const std::string shown = FormatDate(DayPadding::None, date.year, date.month, date.day);
    SetCaption(
        FormatText(LoadLangText(IDS_EDIT_APPOINTMENTS_OF_DAY), {std::string_view(weekday + " " + shown)}));
    // The former state is restored, since SetupWindow calls this while it is still filling.
    const bool wasFilling = filling_;
    filling_ = true;
    SetItemText(kDate, shown);
    filling_ = wasFilling;
}

// Both forms contain two tabs, to match the two tab stops that FillList sets for each mode. A
// record without a time shows no end either.
std::string ClsTerminDlg::ListEntry(const TerminSatz& record) const {
    const std::string none = LoadLangText(IDS_NOT_GIVEN);
    const std::string start = FormatClock(record.start.hour, record.start.minute);
    if (oneDay_) {
        if ((record.flags & TF_NO_TIME) != 0) {
            return none + "\t- " + none + "\t" + record.shortDescription;
        }
        const std::string end =
            (record.flags & TF_NO_END) != 0 ? none : FormatClock(record.end.hour, record.end.minute);
        return start + "\t- " + end + "\t" + record.shortDescription;
    }
    const std::string date =
        FormatDate(DayPadding::Zero, record.start.year, record.start.month, record.start.day);
    return date + "\t" + ((record.flags & TF_NO_TIME) != 0 ? none : start) + "\t" + record.shortDescription;
}

bool ClsTerminDlg::FillList(const DatumZeit& day) {
    platform::SetCursor(platform::WaitCursor());
    // The search moves the store's cursor, which other code shares. It is saved here and restored
    // after the loop, also when the loop breaks off early.
    TerminListe.PushCursor();
    SetItemRedraw(kList, false);
    ClearList(kList);
    SetTabStops(kList, oneDay_ ? std::vector<int>{22, 48} : std::vector<int>{41, 64});
    // The buffer is both the search key and the place of the result. NextMatch overwrites its
    // start, so the wanted day is put back before the next round.
    TerminSatz buffer;
    buffer.start = day;
    TerminListe.First();
    bool listed = false;
    for (int k = 0; k < TerminListe.Count(); ++k) {
        const RecordPos found = TerminListe.NextMatch(buffer, oneDay_, true);
        if (found == kNoRecord) {
            break;
        }
        const int index = AddString(kList, ListEntry(buffer));
        // A negative index means the list box took no more. The entries added so far stay, and the
        // search ends after the message.
        if (index < 0) {
            platform::ShowMessageBox(Handle(), LoadLangText(IDS_TOO_MANY_APPOINTMENTS_SHOWN), kProductCaption,
                                     platform::MB_ICONEXCLAMATION);
            break;
        }
        SetItemData(kList, index, static_cast<std::intptr_t>(buffer.Identity()));
        listed = true;
        buffer.start = day;
    }
    SetItemRedraw(kList, true);
    TerminListe.PopCursor();
    SetSelIndex(kList, -1);
    platform::SetCursor(platform::ArrowCursor());
    return listed;
}

RecordId ClsTerminDlg::SelectedRecord() const {
    const int index = GetSelIndex(kList);
    return index < 0 ? kNoRecordId : static_cast<RecordId>(GetItemData(kList, index));
}

// On success the store's cursor stands on the record, and the callers read it with
// TerminListe.Current(). On false they have to stop.
bool ClsTerminDlg::SetCursorToSelected(RecordId selected) {
    if (TerminListe.SetCursorTo(selected)) {
        return true;
    }
    // Gone meanwhile: the list is brought up to date, nothing else happens.
    ReportAppointmentGone();
    FillList(listDay_);
    UpdateControls(false);
    return false;
}

void ClsTerminDlg::UpdateControls(bool checkDate) {
    // Enabling controls and moving the focus can make the date field lose it. EvDateKillFocus
    // ignores that while this flag is set, so the update does not start itself again.
    updating_ = true;
    const bool hasDescription = !GetItemText(kDescription, kFieldChars).empty();
    const bool hasBoth = hasDescription && !GetItemText(kDate, kFieldChars).empty();
    if (hasBoth) {
        // When the focus went to the close button, the strict check is left out, so an unfinished
        // date does not pull the user back into its field.
        PreselectWeekdayOfMonth(checkDate && FocusedItem() != kClose);
    }
    for (const int id : kFormControls) {
        EnableItem(id, hasBoth);
    }
    EnableAddAndChange(hasDescription);
    EnableItem(kRemove, GetSelIndex(kList) >= 0);
    // Notes with an autostart command switch the lead fields off, as ReadReminder then sets the
    // reminder to the start time itself.
    const bool lead =
        hasBoth && GetCheck(kReminder) == platform::BF_CHECKED &&
        GetItemText(kNotes, kNotesChars).substr(0, kInlineNotesLength).find("#[") == std::string::npos;
    for (const int id : kLeadControls) {
        EnableItem(id, lead);
    }
    EnableRepetitions(hasBoth);
    updating_ = false;
}

void ClsTerminDlg::PreselectWeekdayOfMonth(bool checkDate) {
    // A negative year marks a text that gave no date. The focus goes back to the field only for
    // the strict check, not on each keystroke.
    const Datum date = ParseDate(GetItemText(kDate, kFieldChars), CurrentUser.dateSeparator, checkDate);
    if (date.year < 0 || date.day < 1) {
        if (checkDate) {
            SetFocusItem(kDate);
        }
        return;
    }
    // Only a new date chooses ordinal and weekday, so that a choice the user made stays.
    if (date == preselectedFor_) {
        return;
    }
    // Days 1 to 7 give item 0, day 8 gives (8 + 6) / 7 - 1 = 1, and days 29 to 31 give 4. The
    // weekday list starts with Monday at 0, hence the second subtraction.
    preselectedFor_ = date;
    SetSelIndex(kOrdinal, (date.day + 6) / 7 - 1);
    SetSelIndex(kWeekday, DayOfWeek(date.year, date.month, date.day, 1) - 1);
}

void ClsTerminDlg::EnableAddAndChange(bool hasDescription) {
    bool add = false;
    bool change = false;
    // A loaded record can be changed once any field was edited, and added as a new one only when
    // date or time was edited too. Generated occurrences allow neither. With nothing loaded, a
    // description and a date are enough to add.
    if (recordLoaded_) {
        if (dateOrTimeTyped_ && formChanged_) {
            add = change = hasDescription;
        } else {
            change = formChanged_ && hasDescription;
        }
        const TerminSatz* loaded = TerminListe.Find(loadedId_);
        if (loaded != nullptr && (loaded->flags & TF_GENERATED) != 0) {
            add = change = false;
        }
    } else {
        add = hasDescription && !GetItemText(kDate, kFieldChars).empty();
    }
    // CmChange does not read the count, so a larger one blocks it. LoadRecord shows the size of a
    // counted series here: a member of a series of 5 can be changed only after the count is set to
    // 1.
    if (LeadingNumber(GetItemText(kCount, kFieldChars)) > 1) {
        change = false;
    }
    EnableItem(kAdd, add);
    EnableItem(kChange, change);
}

void ClsTerminDlg::EnableRepetitions(bool hasBoth) {
    // Three states result: a count of 1 switches all step choices off, a larger count offers all
    // five, and the "always" choice leaves the yearly step alone, checked for the user.
    const bool always = hasBoth && GetCheck(kAlways) == platform::BF_CHECKED;
    const bool repeat = (hasBoth && LeadingNumber(GetItemText(kCount, kFieldChars)) > 1) || always;
    EnableItem(kStepGroup, repeat);
    for (const int id : {kDaily, kWeekly, kMonthly, kWeekdayOfMonth}) {
        EnableItem(id, repeat && !always);
    }
    EnableItem(kOrdinal, GetCheck(kWeekdayOfMonth) == platform::BF_CHECKED);
    EnableItem(kWeekday, GetCheck(kWeekdayOfMonth) == platform::BF_CHECKED);
    if (!(repeat && !always)) {
        for (const int id : {kDaily, kWeekly, kMonthly, kWeekdayOfMonth}) {
            SetCheck(id, platform::BF_UNCHECKED);
        }
        SetCheck(kYearly, platform::BF_CHECKED);
    }
    EnableItem(kYearly, repeat);
    if (!repeat) {
        SetCheck(kYearly, platform::BF_UNCHECKED);
    }
    EnableItem(kFactorLabel, repeat);
    EnableItem(kFactor, repeat);
}

void ClsTerminDlg::LoadRecord(const TerminSatz& record) {
    filling_ = true;
    SetItemText(kDate, FormatDate(DayPadding::Zero, record.start.year, record.start.month, record.start.day));
    SetItemText(kStartTime,
                (record.flags & TF_NO_TIME) != 0 ? "" : FormatClock(record.start.hour, record.start.minute));
    SetItemText(kEndTime,
                (record.flags & TF_NO_END) != 0 ? "" : FormatClock(record.end.hour, record.end.minute));
    SetItemText(kDescription, record.shortDescription);
    // The link is stored signed, the id is compared unsigned; without the cast an id above 32767
    // would turn negative and match no item.
    SelectAddress(static_cast<std::uint16_t>(record.linkedAddress));
    SetItemText(kNotes, record.notes);
    // Remembered so that CheckAutostart can tell a command that came with the record from one
    // typed by the user.
    loadedCommand_ = AutostartCommand(record.notes);
    SetSelIndex(kCategory, record.Category());
    CheckRadioButton(kAutoDone, kManualDone, (record.flags & TF_MANUAL_DONE) != 0 ? kManualDone : kAutoDone);
    CheckRadioButton(kPriorityNormal, kPriorityNormal + 3, kPriorityNormal + record.Priority());
    // A reminder without a positive year means that none is set.
    if (record.reminder.year <= 0) {
        SetCheck(kReminder, platform::BF_UNCHECKED);
        for (const int id : {kLeadDays, kLeadHours, kLeadMinutes}) {
            SetItemText(id, "0");
        }
    } else {
        SetCheck(kReminder, platform::BF_CHECKED);
        // The distance is split into days, hours and minutes: 1590 minutes give 1 day, 150 / 60 =
        // 2 hours and 30 minutes. ReadReminder puts them together again.
        const MinuteCount lead = DateTimeToMinutes(record.start) - DateTimeToMinutes(record.reminder);
        SetItemText(kLeadDays, std::to_string(lead / MINUTES_PER_DAY));
        SetItemText(kLeadHours, std::to_string(lead % MINUTES_PER_DAY / 60));
        SetItemText(kLeadMinutes, std::to_string(lead % 60));
    }
    // A record that is not yearly must not keep "immer" or a count from the record loaded before.
    const bool yearly = record.seriesId != 0 && (record.flags & TF_YEARLY) != 0;
    CheckRadioButton(kCountRadio, kAlways, yearly ? kAlways : kCountRadio);
    if (yearly) {
        SetCheck(kYearly, platform::BF_CHECKED);
    }
    // Yearly series are shown by the "always" choice, so their members are not counted and the
    // field shows 1.
    const int count = record.seriesId != 0 && !yearly ? TerminListe.CountSeries(record.seriesId) : 0;
    SetItemText(kCount, std::to_string(count > 0 ? count : 1));
    SetItemText(kFactor, "1");
    filling_ = false;
}

// Id 0 stands for no address: the loop does not run and the selection is cleared, as it is for an
// id missing from the list.
void ClsTerminDlg::SelectAddress(std::uint16_t addressId) {
    int selection = -1;
    for (int k = 0; addressId != 0 && k < GetCount(kAddress); ++k) {
        if (GetItemData(kAddress, k) == addressId) {
            selection = k;
        }
    }
    SetSelIndex(kAddress, selection);
}

void ClsTerminDlg::ClearForm() {
    recordLoaded_ = dateOrTimeTyped_ = false;
    loadedId_ = kNoRecordId;
    loadedCommand_.clear();
    filling_ = true;
    // A date in the field survives, so several appointments can be entered for one day; only an
    // empty field gets the selected date.
    if (GetItemText(kDate, kFieldChars).empty()) {
        SetItemText(kDate,
                    FormatDate(DayPadding::Blank, SelectedDate.year, SelectedDate.month, SelectedDate.day));
    }
    for (const int id : {kStartTime, kEndTime, kDescription, kNotes}) {
        SetItemText(id, "");
    }
    SetSelIndex(kAddress, -1);
    CheckRadioButton(kAutoDone, kManualDone, kAutoDone);
    CheckRadioButton(kPriorityNormal, kPriorityNormal + 3, kPriorityNormal);
    SetDefaultReminder();
    SetItemText(kCount, "1");
    SetItemText(kFactor, "1");
    filling_ = false;
    UpdateControls(false);
    formChanged_ = false;
}

// Asked before typed data would be lost, which is also when a new form is started or another entry
// is chosen. Yes drops the changes, No keeps the form.
bool ClsTerminDlg::CanClose() {
    if (!formChanged_) {
        return true;
    }
    return platform::ShowMessageBox(Handle(), LoadLangText(IDS_UNSAVED_CHANGES),
                                    LoadLangText(IDS_EDIT_APPOINTMENTS_CAPTION),
                                    platform::MB_YESNO | platform::MB_ICONEXCLAMATION) == platform::IDYES;
}

void ClsTerminDlg::CmNew() {
    if (CanClose()) {
        ClearForm();
    }
}

void ClsTerminDlg::CmClose() {
    if (CanClose()) {
        EndDialog(storeChanged_ ? 1 : 0);
    }
}

void ClsTerminDlg::CmCancel() {
    CmClose();
}

void ClsTerminDlg::EvListSelChange() {
    const RecordId selected = SelectedRecord();
    // The cursor is set last, because the question in CanClose runs a message loop in which the
    // store can change. After a No the form keeps its record, though the list shows the new
    // selection.
    if (selected == kNoRecordId || !CanClose() || !SetCursorToSelected(selected)) {
        return;
    }
    loadedId_ = selected;
    recordLoaded_ = true;
    LoadRecord(TerminListe.Current());
    formChanged_ = dateOrTimeTyped_ = false;
    UpdateControls(false);
}

void ClsTerminDlg::EvDateKillFocus() {
    if (!filling_ && !updating_) {
        UpdateControls(true);
    }
}

void ClsTerminDlg::EvTimeKillFocus(int id) {
    dateOrTimeTyped_ = true;
    std::string text = GetItemText(id, kTimeFieldChars);
    // One or two characters are taken as whole hours: "9" becomes "09:00" and "14" becomes
    // "14:00". Longer texts are left for ReadTimes to judge.
    if (text.size() == 1) {
        text = "0" + text + ":00";
    } else if (text.size() == 2) {
        text += ":00";
    }
    SetItemText(id, text);
    UpdateControls(false);
}

// Acts on the loaded record by its identity, so that a reminder popup or the carry-forward that changed the
// store meanwhile never makes it act on another. The loaded record takes no part in the overlap check.
void ClsTerminDlg::CmChange() {
    if (!recordLoaded_ || FindAppointmentOrReport(loadedId_) == nullptr || !ReadForm(loadedId_)) {
        return;
    }
    // The questions of the form check ran loops of their own.
    const TerminSatz* loaded = FindAppointmentOrReport(loadedId_);
    if (loaded == nullptr) {
        return;
    }
    // A copy, because the old flags, series id and step are still needed after Replace has
    // overwritten the record.
    const TerminSatz before = *loaded;
    const bool yearly = (working_.flags & TF_YEARLY) != 0;
    if (yearly) {
        // A series head keeps its id and its step; any other record that becomes yearly starts a
        // new series with a step of one year. The factor field is not read for a change.
        working_.seriesId = before.IsSeriesHead() ? before.seriesId : TerminListe.NewSeriesId();
        SetSeriesStep(working_, before.IsSeriesHead() ? SeriesStepYears(before) : 1);
    }
    if (!TerminListe.Replace(loadedId_, working_)) {
        return;
    }
    // A changed head takes its series along: the occurrences are generated anew from it, or go when it is
    // no longer yearly.
    if (before.IsSeriesHead()) {
        RemoveOtherMembers(TerminListe, before.seriesId, loadedId_);
    }
    if (yearly) {
        platform::SetCursor(platform::WaitCursor());
        InsertOccurrences(TerminListe, working_, Optionen.EverYear);
        platform::SetCursor(platform::ArrowCursor());
    }
    listDay_ = working_.start;
    FillList(listDay_);
    ShowDate(listDay_);
    formChanged_ = false;
    UpdateControls(false);
    storeChanged_ = true;
}

void ClsTerminDlg::CmRemove() {
    const RecordId selected = SelectedRecord();
    if (selected == kNoRecordId || !SetCursorToSelected(selected)) {
        return;
    }
    // Copied before the deletion, since its day is needed afterwards to fill the list. The list is
    // refilled after a cancel as well.
    const TerminSatz kept = TerminListe.Current();
    // Only the dialog's OK deletes; after its Cancel the form keeps what the user typed.
    if (RunSeriesDeletion() == 1) {
        storeChanged_ = true;
        ClearForm();
    }
    listDay_ = kept.start;
    FillList(listDay_);
}

void ClsTerminDlg::CmLinkAddress() {
    const int index = GetSelIndex(kAddress);
    const auto linked = static_cast<std::uint16_t>(index >= 0 ? GetItemData(kAddress, index) : 0);
    const int result = RunAddressBook(this, linked);
    // The address book can add addresses, so the combo box is filled anew.
    FillAddresses();
    // Three outcomes: none shown clears the link, an id selects that address, and 0 restores the
    // one linked before.
    if (result == ClsAdressenDlg::kNoneShown) {
        SetSelIndex(kAddress, -1);
    } else {
        SelectAddress(static_cast<std::uint16_t>(result != 0 ? result : linked));
    }
}

int ClsTerminDlg::RunSeriesDeletion() {
    // The dialog is handed no record, so CmRemove places the store's cursor on the selected one
    // first.
    ClsEntfernenDlg dialog(this, language_);
    return dialog.Execute();
}

// ---- reading the form ----

bool ClsTerminDlg::ReadForm(RecordId changed) {
    const Datum date = ParseDate(GetItemText(kDate, kFieldChars), CurrentUser.dateSeparator, false);
    if (date.year < 0) {
        return false;
    }
    working_ = TerminSatz{};
    working_.start = DatumZeit{date.year, date.month, date.day, 0, 0};
    if (!ReadTimes()) {
        return false;
    }
    working_.SetShortDescription(GetItemText(kDescription, kShortChars));
    const int address = GetSelIndex(kAddress);
    working_.linkedAddress = static_cast<std::int16_t>(address >= 0 ? GetItemData(kAddress, address) : 0);
    if (!ReadNotes() || !CheckAutostart()) {
        return false;
    }
    ReadChoices();
    ReadReminder();
    if ((working_.flags & TF_NO_TIME) != 0) {
        return true;
    }
    return !TerminListe.CheckOverlap(working_, changed);
}

bool ClsTerminDlg::ReadTimes() {
    TypedTime start;
    TypedTime end;
    if (!ParseTime(GetItemText(kStartTime, kFieldChars), start)) {
        ShowFormError(IDS_WRONG_FROM_TIME);
        return false;
    }
    if (!ParseTime(GetItemText(kEndTime, kFieldChars), end)) {
        ShowFormError(IDS_WRONG_TO_TIME);
        return false;
    }
    if ((!start.empty && !IsValidTime(start)) || (!end.empty && !IsValidTime(end))) {
        ShowFormError(IDS_WRONG_TIME);
        return false;
    }
    // An empty field is stored as 0:00 together with its flag, so readers have to look at the flag
    // to tell it from midnight.
    working_.flags |= (start.empty ? TF_NO_TIME : 0) | (end.empty ? TF_NO_END : 0);
    working_.start.hour = static_cast<std::uint8_t>(start.hour);
    working_.start.minute = static_cast<std::uint8_t>(start.minute);
    // The end takes the date of the start, so an appointment cannot run past midnight; 24:00 is
    // its latest end. When both times are given, the end must lie after the start: 10:00 to 10:00
    // is refused.
    working_.end = working_.start;
    working_.end.hour = static_cast<std::uint8_t>(end.hour);
    working_.end.minute = static_cast<std::uint8_t>(end.minute);
    if (!start.empty && !end.empty && CompareDateTime(working_.end, working_.start) <= 0) {
        ShowFormError(IDS_WRONG_TIME_RANGE);
        return false;
    }
    return true;
}

bool ClsTerminDlg::ReadNotes() {
    working_.SetNotes(GetItemText(kNotes, kNotesChars));
    return true;
}

bool ClsTerminDlg::CheckAutostart() {
    // Notes beyond the inline length are not searched for a command, whatever they contain.
    if (working_.notes.size() > kInlineNotesLength || working_.notes.find("#[") == std::string::npos) {
        return true;
    }
    const std::string command = AutostartCommand(working_.notes);
    const std::string file = AutostartFile(command);
    // Opening the file for reading shows that it exists and can be reached; nothing is read from
    // it.
    if (!file.empty() &&
        platform::File::Open(file, platform::FileAccess::Read, platform::FileShare::DenyNone).IsOpen()) {
        working_.flags |= TF_AUTOSTART;
        // What the user typed here runs unasked; a command that came with the record still asks.
        if (command != loadedCommand_) {
            ApproveAutostart(command);
        }
        return true;
    }
    // A Yes saves the appointment although the file cannot be opened, but without the autostart
    // flag, so its reminder follows the lead fields like any other.
    return Ask(IDS_AUTOSTART_FILE_MISSING,
               FormatText(LoadLangText(IDS_AUTOSTART_FILE_MISSING), {std::string_view(file)}));
}

void ClsTerminDlg::ReadChoices() {
    const int category = GetSelIndex(kCategory);
    if (category >= 0) {
        // The category takes four bits of the flags, 0 to 15; without a selection they stay 0.
        working_.flags |= static_cast<std::uint16_t>((category & 0x0F) << TF_CATEGORY_SHIFT);
    }
    if (GetCheck(kManualDone) == platform::BF_CHECKED) {
        working_.flags |= TF_MANUAL_DONE;
    }
    for (int code = 0; code < 4; ++code) {
        if (GetCheck(kPriorityNormal + code) == platform::BF_CHECKED) {
            // The old priority bits are cleared before the new code is put in, so that two codes
            // cannot mix.
            working_.flags = static_cast<std::uint16_t>((working_.flags & ~TF_PRIORITY_MASK) |
                                                        (code << TF_PRIORITY_SHIFT));
        }
    }
}

void ClsTerminDlg::ReadReminder() {
    if ((working_.flags & TF_AUTOSTART) != 0) {
        working_.reminder = working_.start;
    } else if (GetCheck(kReminder) == platform::BF_CHECKED) {
        // 1 day, 2 hours and 30 minutes make 1440 + 120 + 30 = 1590 minutes before the start. A
        // lead that reaches back before the start of the minute count is cut off at 0.
        const MinuteCount lead = MINUTES_PER_DAY * LeadingNumber(GetItemText(kLeadDays, kFieldChars)) +
                                 60 * LeadingNumber(GetItemText(kLeadHours, kFieldChars)) +
                                 LeadingNumber(GetItemText(kLeadMinutes, kFieldChars));
        working_.reminder =
            MinutesToDateTime(std::max<MinuteCount>(0, DateTimeToMinutes(working_.start) - lead));
    }
    if (GetCheck(kAlways) == platform::BF_CHECKED) {
        // A yearly appointment also keeps its reminder as a template, taken after the reminder
        // above is final.
        working_.reminderTemplate = working_.reminder;
        working_.flags |= TF_YEARLY;
    }
}

// ---- adding ----

int ClsTerminDlg::RepetitionCount() {
    if (GetCheck(kCountRadio) == platform::BF_CHECKED) {
        return static_cast<int>(LeadingNumber(GetItemText(kCount, kFieldChars))) - 1;
    }
    if (GetCheck(kManualDone) == platform::BF_CHECKED) {
        platform::ShowMessageBox(Handle(), LoadLangText(IDS_ALWAYS_NEEDS_AUTOMATIC),
                                 LoadLangText(IDS_ADD_ERROR_CAPTION), kAddError);
        return -1;
    }
    return Optionen.EverYear;
}

bool ClsTerminDlg::ReadStep(SeriesStep& step) {
    const auto on = [this](int id) { return GetCheck(id) == platform::BF_CHECKED ? 1 : 0; };
    // Each step starts as 0 or 1 and is multiplied by the factor below: weekly with factor 2
    // becomes 2 weeks. The ordinal stays a list position counted from 0, while the weekday counts
    // from 1, with 0 for none chosen.
    step = SeriesStep{on(kDaily),
                      on(kWeekly),
                      on(kMonthly),
                      on(kYearly),
                      on(kWeekdayOfMonth),
                      GetSelIndex(kOrdinal),
                      GetSelIndex(kWeekday) + 1};
    unsigned refusal = 0;
    const long factor = LeadingNumber(GetItemText(kFactor, kFieldChars));
    if ((working_.flags & TF_YEARLY) != 0 && step.years == 0) {
        refusal = 1156;
    } else if (step.days + step.weeks + step.months + step.years + step.weekdayOfMonth == 0) {
        refusal = 1157;
    } else if (factor == 0) {
        refusal = 1158;
    }
    if (refusal != 0) {
        platform::ShowMessageBox(Handle(), LoadLangText(refusal), LoadLangText(IDS_ADD_ERROR_CAPTION),
                                 kAddError);
        return false;
    }
    if (factor > 1) {
        for (int* count : {&step.days, &step.weeks, &step.months, &step.years, &step.weekdayOfMonth}) {
            *count *= static_cast<int>(factor);
        }
    }
    return true;
}

void ClsTerminDlg::AddAppointment() {
    if (!ReadForm()) {
        return;
    }
    TerminSatz head = working_;
    const int repetitions = RepetitionCount();
    // A negative number ends the command only for a refused "always"; with the count chosen it
    // goes on as one appointment.
    if (repetitions < 0 && GetCheck(kCountRadio) != platform::BF_CHECKED) {
        return;
    }
    SeriesStep step;
    // The step is read only when something repeats; otherwise InsertSeries returns before it would
    // use it.
    if (repetitions > 0 && !ReadStep(step)) {
        return;
    }
    // A single appointment gets a series id too, a series of one, for which LoadRecord then shows
    // the count 1.
    head.seriesId = TerminListe.NewSeriesId();
    if (!InsertSeries(head, repetitions, step)) {
        return;
    }
    loadedId_ = TerminListe.Current().Identity();
    listDay_ = head.start;
    FillList(listDay_);
    ShowDate(listDay_);
    recordLoaded_ = true;
    formChanged_ = false;
    UpdateControls(false);
    storeChanged_ = true;
    // Drops the record just marked as loaded and empties the form except for the date, ready for
    // the next appointment on the same day.
    ClearForm();
}

bool ClsTerminDlg::InsertSeries(TerminSatz head, int repetitions, const SeriesStep& step) {
    if (repetitions < 1) {
        TerminListe.InsertSorted(head);
        return true;
    }
    if ((head.flags & TF_YEARLY) != 0) {
        InsertYearly(head, step.years);
        return true;
    }
    platform::SetCursor(platform::WaitCursor());
    std::vector<TerminSatz> series = BuildRepetitions(head, step, repetitions);
    platform::SetCursor(platform::ArrowCursor());
    // An empty result means the repetitions could not be built. The head is not in the store yet,
    // so there is nothing to undo.
    if (series.empty()) {
        ShowErrorText(IDS_BAD_DATE);
        return false;
    }
    // All repetitions are checked before the first insertion, so a refused overlap leaves the
    // store untouched. The head itself was checked in ReadForm.
    for (const TerminSatz& repetition : series) {
        if ((repetition.flags & TF_NO_TIME) == 0 && TerminListe.CheckOverlap(repetition)) {
            return false;
        }
    }
    platform::SetCursor(platform::WaitCursor());
    TerminListe.InsertSorted(head);
    for (const TerminSatz& repetition : series) {
        TerminListe.InsertSorted(repetition);
    }
    platform::SetCursor(platform::ArrowCursor());
    return true;
}

void ClsTerminDlg::InsertYearly(TerminSatz head, int stepYears) {
    // The step has to be in the head before it is stored, since CmChange later reads it back with
    // SeriesStepYears. The head is a copy, and the caller's record does not change.
    SetSeriesStep(head, stepYears);
    platform::SetCursor(platform::WaitCursor());
    InsertWithOccurrences(TerminListe, head, Optionen.EverYear);
    platform::SetCursor(platform::ArrowCursor());
}
