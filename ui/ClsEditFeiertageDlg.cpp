/*
 * Edits the holiday rules straight in the global FeiertagTabelle, where the first unused slot
 * marks the end. ReadForm turns the controls into a record and StoreRule puts it into the table;
 * ShowHoliday goes the other way. Slot numbers are not kept between actions: the list and the form
 * hold copies of rules, and SlotOf finds the slot again by content. After a change to the table,
 * FillHolidayList recomputes the dates and rebuilds the list. CmCloseHolidays writes the table
 * back only if OpenHolidayFile succeeded.
 */
#include "ui/ClsEditFeiertageDlg.h"

#include "calendar/Benutzer.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/FeiertagDatei.h"
#include "calendar/Feiertage.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "calendar/ProductCaption.h"
#include "calendar/SettingValues.h"
#include "platform/File.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "ui/MainViewRepaint.h"
#include "ui/StartupGlobals.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned kHelpContext = 3601;
constexpr int kNumberChars = 9;
constexpr int kShortNameChars = kFeiertagShortNameSize - 1;
constexpr int kLongNameChars = kFeiertagLongNameSize - 1;
constexpr int kOccurrences = 5;
constexpr int kWeekdays = 7;
constexpr int kMonths = 12;

// ShowHoliday masks a stored rule with this, so bits outside the four kinds never reach
// EnableRuleFields.
constexpr int kAllRuleKinds = HR_FIXED | HR_EASTER | HR_NTH_WEEKDAY | HR_BEFORE_CHRISTMAS;

// Ties a radio button to its bit in FeiertagSatz::rule; the click handlers, ShowHoliday and
// ClearFields all go through this one table.
struct RuleButton {
    int id;
    std::int16_t kind;
};
constexpr RuleButton kRuleButtons[] = {
    {idc::Holidays::kFixed, HR_FIXED},
    {idc::Holidays::kEaster, HR_EASTER},
    {idc::Holidays::kBeforeChristmas, HR_BEFORE_CHRISTMAS},
    {idc::Holidays::kNthWeekday, HR_NTH_WEEKDAY},
};

// Counts from the front up to the first unused slot, so a rule behind a gap is not seen. The last
// slot is never counted, which keeps the result a valid index.
int UsedRules() {
    int count = 0;
    while (count < kFeiertagSlots - 1 && IsUsedSlot(FeiertagTabelle[static_cast<std::size_t>(count)])) {
        ++count;
    }
    return count;
}

// Everything but the day of the year, which only says where the rule fell when last computed.
bool SameRule(const FeiertagSatz& a, const FeiertagSatz& b) {
    return std::strcmp(a.shortName, b.shortName) == 0 && std::strcmp(a.longName, b.longName) == 0 &&
           a.rule == b.rule && a.ruleData == b.ruleData && a.flags == b.flags && a.showFrom == b.showFrom &&
           a.showTo == b.showTo && a.publicFrom == b.publicFrom && a.publicTo == b.publicTo;
}

int SlotOf(const FeiertagSatz& rule) {
    const int used = UsedRules();
    for (int slot = 0; slot < used; ++slot) {
        if (SameRule(FeiertagTabelle[static_cast<std::size_t>(slot)], rule)) {
            return slot;
        }
    }
    return -1;
}

// Later rules move up one place, the empty slot that ends the table included.
void RemoveSlot(int slot) {
    for (int i = slot; i < kFeiertagSlots - 1; ++i) {
        // Read before the copy below overwrites the slot. With rules in slots 0 to 2 and slot 3
        // empty, removing slot 1 moves rule 2 to slot 1 and the empty record to slot 2; at slot 3
        // the old end is found and the loop stops.
        const bool last = !IsUsedSlot(FeiertagTabelle[static_cast<std::size_t>(i)]);
        FeiertagTabelle[static_cast<std::size_t>(i)] = FeiertagTabelle[static_cast<std::size_t>(i + 1)];
        if (last) {
            break;
        }
    }
    // The last slot has no successor to copy from; if it was in use, its rule would otherwise stay
    // behind as a duplicate.
    FeiertagTabelle.back() = FeiertagSatz{};
}

// Needs rule.dayOfYear computed for the same year. With the day first and a full stop as
// separator, 1 May 2024 starts the line as (01.05.2024); with the month first and a slash, as
// (05/01/2024). A line too long for the buffer is cut off.
std::string ListLine(int year, const FeiertagSatz& rule) {
    const Datum date = DayOfYearToDate(year, rule.dayOfYear);
    const bool dayFirst = CurrentUser.DayFirst();
    const char separator = CurrentUser.dateSeparator;
    char line[80];
    std::snprintf(line, sizeof line, "(%02d%c%02d%c%04d)            %s", dayFirst ? date.day : date.month,
                  separator, dayFirst ? date.month : date.day, separator, static_cast<int>(date.year),
                  rule.longName);
    return line;
}

// Copies at most size - 1 bytes over a zeroed array, so the name always ends in a zero and
// SameRule can use strcmp.
void CopyName(char* to, std::size_t size, const std::string& name) {
    std::memset(to, 0, size);
    std::memcpy(to, name.data(), std::min(name.size(), size - 1));
}

void ShowTableFull(platform::WindowHandle owner) {
    platform::ShowMessageBox(owner, LoadLangText(IDS_TOO_MANY_HOLIDAYS), LoadLangText(IDS_WARNING_CAPTION),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
}

} // namespace

ClsEditFeiertageDlg::ClsEditFeiertageDlg(platform::Window* parent, const platform::Module& module)
    : ClsListEditDlg(parent, module, IDD_HOLIDAYS) {
    // Escape and the close box send the same command, so every way out writes the file.
    OnCommand(kClose, [this] { CmCloseHolidays(); });
    OnCommand(kChange, [this] { CmChangeHoliday(); });
    OnCommand(kHelp, [this] { platform::WinHelp(Handle(), HelpFile, platform::HELP_CONTEXT, kHelpContext); });
    for (const RuleButton& button : kRuleButtons) {
        OnCommand(static_cast<unsigned>(button.id), [this, kind = button.kind] { EnableRuleFields(kind); });
    }
}

// The table is loaded before the list is filled from it. The two Busstag boxes come from
// CurrentUser, not from a rule. The rule fields stay disabled until a rule is shown or a kind is
// clicked.
void ClsEditFeiertageDlg::SetupWindow() {
    ClsListEditDlg::SetupWindow();
    OpenHolidayFile();
    SetItemTextLimit(idc::Holidays::kShortName, kShortNameChars);
    SetItemTextLimit(idc::Holidays::kLongName, kLongNameChars);
    FillHolidayList(-1);
    // Control, first text, number of texts. The text ids of one list must follow each other
    // without gaps, and their order gives the index its meaning: Monday and January are index 0,
    // stored as 1.
    const std::pair<int, std::pair<unsigned, int>> lists[] = {
        {idc::Holidays::kOccurrence, {IDS_FIRST_OCCURRENCE, kOccurrences}},
        {idc::Holidays::kWeekday, {IDS_MONDAY_LONG, kWeekdays}},
        {idc::Holidays::kWeekdayMonth, {IDS_JANUARY, kMonths}},
    };
    for (const auto& [id, texts] : lists) {
        SetItemRedraw(id, false);
        for (int k = 0; k < texts.second; ++k) {
            AddString(id, LoadLangText(texts.first + static_cast<unsigned>(k)));
        }
        SetItemRedraw(id, true);
    }
    SetCheck(idc::Holidays::kBusstagShow,
             CurrentUser.showBusstag != 0 ? platform::BF_CHECKED : platform::BF_UNCHECKED);
    SetCheck(idc::Holidays::kBusstagPublic,
             CurrentUser.busstagPublic != 0 ? platform::BF_CHECKED : platform::BF_UNCHECKED);
    EnableRuleFields(0);
}

// The rules come from the holiday file; a missing file starts an empty table. Where the file can be neither
// read nor written, the editor works on the rules in memory and writes nothing.
void ClsEditFeiertageDlg::OpenHolidayFile() {
    const std::string path = HolidayFilePath();
    const bool writable = platform::IsDirectoryWritable(platform::DirectoryOf(HolidayFileSavePath()));
    FeiertagTabelleTyp read{};
    const bool exists = platform::FileExists(path);
    // Either an unwritable save folder or an existing file that fails to read ends the opening
    // here. The file is read into a local table, so FeiertagTabelle keeps its rules in both cases.
    if (!writable || (exists && !ReadHolidayFile(path, read))) {
        platform::ShowMessageBox(Handle(), LoadLangText(IDS_HOLIDAY_FILE_MISSING),
                                 LoadLangText(IDS_ERROR_CAPTION),
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        fileUsable_ = false;
        return;
    }
    FeiertagTabelle = read;
    fileUsable_ = true;
}

// Rebuilds the list and listed_ together, so that listed_[k] is the rule on line k, as SlotOfLine
// expects. The dates are computed first because ListLine prints them. A negative select sets no
// selection.
void ClsEditFeiertageDlg::FillHolidayList(int select) {
    const int year = SelectedDate.year;
    ComputeHolidays(year, true);
    SetItemRedraw(kCombo, false);
    ClearList(kCombo);
    listed_.clear();
    for (int slot = 0; slot < UsedRules(); ++slot) {
        const FeiertagSatz& rule = FeiertagTabelle[static_cast<std::size_t>(slot)];
        AddString(kCombo, ListLine(year, rule));
        listed_.push_back(rule);
    }
    SetItemRedraw(kCombo, true);
    if (select >= 0) {
        SetSelIndex(kCombo, select);
    }
}

// Takes a set of HR_ bits and switches each group by its own bit: a clicked button passes one
// kind, and 0 disables all groups. Texts already in the fields stay.
void ClsEditFeiertageDlg::EnableRuleFields(int kinds) {
    const bool fixed = (kinds & HR_FIXED) != 0;
    const bool easter = (kinds & HR_EASTER) != 0;
    const bool christmas = (kinds & HR_BEFORE_CHRISTMAS) != 0;
    const bool weekday = (kinds & HR_NTH_WEEKDAY) != 0;
    for (const int id : {idc::Holidays::kDay, idc::Holidays::kMonth, idc::Holidays::kDayMonthLabel}) {
        EnableItem(id, fixed);
    }
    for (const int id : {idc::Holidays::kEasterDays, idc::Holidays::kEasterLabel}) {
        EnableItem(id, easter);
    }
    for (const int id : {idc::Holidays::kChristmasDays, idc::Holidays::kChristmasLabel}) {
        EnableItem(id, christmas);
    }
    for (const int id : {idc::Holidays::kOccurrence, idc::Holidays::kWeekday, idc::Holidays::kWeekdayMonth}) {
        EnableItem(id, weekday);
    }
}

int ClsEditFeiertageDlg::SlotOfLine(int line) const {
    if (line < 0 || line >= static_cast<int>(listed_.size())) {
        return -1;
    }
    return SlotOf(listed_[static_cast<std::size_t>(line)]);
}

bool ClsEditFeiertageDlg::LoadRecord(int index) {
    const int slot = SlotOfLine(index);
    if (slot < 0) {
        return false;
    }
    // Shows the table's record, not the listed copy; the two can differ only in dayOfYear, which
    // SameRule ignores.
    ShowHoliday(FeiertagTabelle[static_cast<std::size_t>(slot)]);
    return true;
}

// Keeps the rule in shown_ as the one a later change replaces. Fields of kinds the rule does not
// have are emptied, so nothing of the previous rule remains in them.
void ClsEditFeiertageDlg::ShowHoliday(const FeiertagSatz& rule) {
    shown_ = rule;
    SetItemText(idc::Holidays::kShortName, rule.shortName);
    SetItemText(idc::Holidays::kLongName, rule.longName);
    SetCheck(idc::Holidays::kShow,
             (rule.flags & HF_SHOW) != 0 ? platform::BF_CHECKED : platform::BF_UNCHECKED);
    SetCheck(idc::Holidays::kPublic,
             (rule.flags & HF_PUBLIC) != 0 ? platform::BF_CHECKED : platform::BF_UNCHECKED);
    for (const RuleButton& button : kRuleButtons) {
        SetCheck(button.id, (rule.rule & button.kind) != 0 ? platform::BF_CHECKED : platform::BF_UNCHECKED);
    }
    const bool fixed = (rule.rule & HR_FIXED) != 0;
    SetItemText(idc::Holidays::kDay, fixed ? std::to_string(FixedRuleDay(rule.ruleData)) : "");
    SetItemText(idc::Holidays::kMonth, fixed ? std::to_string(FixedRuleMonth(rule.ruleData)) : "");
    const bool easter = (rule.rule & HR_EASTER) != 0;
    SetItemText(idc::Holidays::kEasterDays, easter ? std::to_string(OffsetRuleValue(rule.ruleData)) : "");
    const bool weekday = (rule.rule & HR_NTH_WEEKDAY) != 0;
    // The record counts from 1 and the lists from 0, so a second occurrence selects index 1; -1
    // clears the selection.
    SetSelIndex(idc::Holidays::kOccurrence, weekday ? NthWeekdayOccurrence(rule.ruleData) - 1 : -1);
    SetSelIndex(idc::Holidays::kWeekday, weekday ? NthWeekdayWeekday(rule.ruleData) - 1 : -1);
    SetSelIndex(idc::Holidays::kWeekdayMonth, weekday ? NthWeekdayMonth(rule.ruleData) - 1 : -1);
    const bool christmas = (rule.rule & HR_BEFORE_CHRISTMAS) != 0;
    SetItemText(idc::Holidays::kChristmasDays,
                christmas ? std::to_string(OffsetRuleValue(rule.ruleData)) : "");
    SetItemText(idc::Holidays::kShowFrom, std::to_string(rule.showFrom));
    SetItemText(idc::Holidays::kShowTo, std::to_string(rule.showTo));
    SetItemText(idc::Holidays::kPublicFrom, std::to_string(rule.publicFrom));
    SetItemText(idc::Holidays::kPublicTo, std::to_string(rule.publicTo));
    EnableRuleFields(rule.rule & kAllRuleKinds);
}

void ClsEditFeiertageDlg::ClearFields() {
    shown_.reset();
    for (const int id : {idc::Holidays::kShortName, idc::Holidays::kLongName, idc::Holidays::kShowFrom,
                         idc::Holidays::kShowTo, idc::Holidays::kPublicFrom, idc::Holidays::kPublicTo}) {
        SetItemText(id, "");
    }
    SetCheck(idc::Holidays::kShow, platform::BF_UNCHECKED);
    SetCheck(idc::Holidays::kPublic, platform::BF_UNCHECKED);
    for (const RuleButton& button : kRuleButtons) {
        SetCheck(button.id, platform::BF_UNCHECKED);
    }
}

// Takes the kind from the checked button and packs its values into ruleData. Reading ends at the
// first bad value, so the later fields are not checked after it.
bool ClsEditFeiertageDlg::ReadRule(FeiertagSatz& rule) {
    auto number = [this](int id, int minimum, int maximum, unsigned text) {
        return CheckIntField(GetItemText(id, kNumberChars), minimum, maximum, text);
    };
    if (GetCheck(idc::Holidays::kFixed) == platform::BF_CHECKED) {
        const int day = number(idc::Holidays::kDay, 1, 31, IDS_WRONG_HOLIDAY_DAY);
        if (day == INVALID_INT_FIELD) {
            return false;
        }
        const int month = number(idc::Holidays::kMonth, 1, 12, IDS_WRONG_HOLIDAY_MONTH);
        if (month == INVALID_INT_FIELD) {
            return false;
        }
        rule.rule = HR_FIXED;
        rule.ruleData = FixedRuleData(month, day);
    } else if (GetCheck(idc::Holidays::kEaster) == platform::BF_CHECKED ||
               GetCheck(idc::Holidays::kBeforeChristmas) == platform::BF_CHECKED) {
        const bool easter = GetCheck(idc::Holidays::kEaster) == platform::BF_CHECKED;
        const int days = easter ? number(idc::Holidays::kEasterDays, -100, 300, IDS_WRONG_HOLIDAY_OFFSET)
                                : number(idc::Holidays::kChristmasDays, -349, 6, IDS_WRONG_HOLIDAY_OFFSET);
        if (days == INVALID_INT_FIELD) {
            return false;
        }
        rule.rule = easter ? HR_EASTER : HR_BEFORE_CHRISTMAS;
        rule.ruleData = OffsetRuleData(days);
    } else if (GetCheck(idc::Holidays::kNthWeekday) == platform::BF_CHECKED) {
        // The reverse of ShowHoliday: the second Sunday in May is read as the indexes 1, 6 and 4
        // and stored as 2, 7 and 5. An index is negative when nothing is chosen in that list.
        const int which = GetSelIndex(idc::Holidays::kOccurrence);
        const int weekday = GetSelIndex(idc::Holidays::kWeekday);
        const int month = GetSelIndex(idc::Holidays::kWeekdayMonth);
        if (which < 0 || weekday < 0 || month < 0) {
            return false; // an unfinished choice, said by the lists themselves
        }
        rule.rule = HR_NTH_WEEKDAY;
        rule.ruleData = NthWeekdayRuleData(which + 1, weekday + 1, month + 1);
    }
    return true;
}

// Empty "von" fields mean from year 0, empty "bis" fields without end.
bool ClsEditFeiertageDlg::ReadYears(FeiertagSatz& rule) {
    // Pairs each field with the member it fills. A bad value can leave earlier years already
    // written to the caller's record, which ReadForm then drops as a whole.
    const std::pair<int, std::int16_t*> years[] = {
        {idc::Holidays::kShowFrom, &rule.showFrom},
        {idc::Holidays::kShowTo, &rule.showTo},
        {idc::Holidays::kPublicFrom, &rule.publicFrom},
        {idc::Holidays::kPublicTo, &rule.publicTo},
    };
    for (const auto& [id, year] : years) {
        const std::string text = GetItemText(id, kNumberChars);
        const bool to = id == idc::Holidays::kShowTo || id == idc::Holidays::kPublicTo;
        // An empty field skips the check: empty to 2030 gives 0 and 2030, 1995 to empty gives 1995
        // and kFeiertagOpenYear. Typed years end at 9999, so they fit the 16-bit member.
        const int value = text.empty() ? (to ? kFeiertagOpenYear : 0)
                                       : CheckIntField(text, 0, 9999, IDS_WRONG_HOLIDAY_YEARS);
        if (value == INVALID_INT_FIELD) {
            return false;
        }
        *year = static_cast<std::int16_t>(value);
    }
    return true;
}

// Starts from an empty record, so dayOfYear stays 0 until StoreRule has the dates computed. If
// ReadRule fails, the years are not read at all.
std::optional<FeiertagSatz> ClsEditFeiertageDlg::ReadForm() {
    FeiertagSatz rule{};
    CopyName(rule.shortName, sizeof rule.shortName, GetItemText(idc::Holidays::kShortName, kShortNameChars));
    CopyName(rule.longName, sizeof rule.longName, GetItemText(idc::Holidays::kLongName, kLongNameChars));
    rule.flags =
        static_cast<std::uint8_t>((GetCheck(idc::Holidays::kShow) == platform::BF_CHECKED ? HF_SHOW : 0) |
                                  (GetCheck(idc::Holidays::kPublic) == platform::BF_CHECKED ? HF_PUBLIC : 0));
    if (!ReadRule(rule) || !ReadYears(rule)) {
        return std::nullopt;
    }
    return rule;
}

// The rule goes into the first free slot, and the slot after it is cleared to end the table there.
void ClsEditFeiertageDlg::StoreRule(const FeiertagSatz& rule) {
    // Both callers first test UsedRules() against kMaxRules. So slot is at most kFeiertagSlots - 3
    // here, and slot + 1 still lies inside the table.
    const auto slot = static_cast<std::size_t>(UsedRules());
    FeiertagTabelle[slot] = rule;
    FeiertagTabelle[slot + 1] = FeiertagSatz{};
    // The stored rule is now the shown one, so changing it again replaces it instead of adding a
    // second rule.
    shown_ = rule;
    FillHolidayList(-1);
}

bool ClsEditFeiertageDlg::AddRecord() {
    if (UsedRules() >= kMaxRules) {
        ShowTableFull(Handle());
        return false;
    }
    const std::optional<FeiertagSatz> rule = ReadForm();
    if (!rule) {
        return false;
    }
    StoreRule(*rule);
    return true;
}

// The form is checked before the shown rule goes, so a refused change keeps it.
void ClsEditFeiertageDlg::CmChangeHoliday() {
    const std::optional<FeiertagSatz> rule = ReadForm();
    if (!rule) {
        return;
    }
    SetReplacing(true);
    // Searched by content, because the slot may have moved since the rule was shown. After
    // ClearFields or a removal nothing is shown; the slot is then -1 and the form is added as a
    // further rule.
    const int slot = shown_ ? SlotOf(*shown_) : -1;
    if (slot >= 0) {
        RemoveSlot(slot);
    }
    SetReplacing(false);
    if (UsedRules() >= kMaxRules) {
        ShowTableFull(Handle());
        FillHolidayList(-1);
        return;
    }
    StoreRule(*rule);
    SetLoaded(true);
    ClearChanged();
    MarkSaved();
    UpdateButtons();
}

// Removes the rule on the selected line, whatever the form shows. shown_ is reset because, with an
// identical rule still in the table, the next change would find and replace that one. The base
// class follows once table and list agree.
void ClsEditFeiertageDlg::Remove() {
    const int slot = SlotOfLine(GetSelIndex(kCombo));
    if (slot < 0) {
        return;
    }
    if (platform::ShowMessageBox(Handle(), LoadLangText(IDS_REMOVE_HOLIDAY_QUESTION), kProductCaption,
                                 platform::MB_YESNO | platform::MB_ICONEXCLAMATION) != platform::IDYES) {
        return;
    }
    RemoveSlot(slot);
    shown_.reset();
    FillHolidayList(-1);
    ClsListEditDlg::Remove();
    UpdateButtons();
}

// Without a usable file nothing is written and no message appears; a failed write is reported but
// does not keep the dialog open. The Busstag switches reach CurrentUser only here, so changing the
// boxes has no effect before closing.
void ClsEditFeiertageDlg::CmCloseHolidays() {
    if (!CanClose()) {
        return;
    }
    if (fileUsable_ && !WriteHolidayFile(HolidayFileSavePath(), FeiertagTabelle)) {
        // The old file stays whole; the rules stay in force for this run.
        platform::ShowMessageBox(Handle(), LoadLangText(IDS_NOT_SAVED), LoadLangText(IDS_ERROR_CAPTION),
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
    }
    CurrentUser.showBusstag = GetCheck(idc::Holidays::kBusstagShow) == platform::BF_CHECKED ? 1 : 0;
    CurrentUser.busstagPublic = GetCheck(idc::Holidays::kBusstagPublic) == platform::BF_CHECKED ? 1 : 0;
    Optionen.OptionsChanged = 1;
    EndDialog(IsSaved() ? 1 : 0);
}

// Removals change the calendar as much as additions, so it is repainted whatever the result.
void RunHolidayEditor(platform::Window* frame) {
    // The dialog is built from *LangModule, so without a language module there is neither editor
    // nor repaint.
    if (LangModule == nullptr) {
        return;
    }
    if (ClsEditFeiertageDlg(frame, *LangModule).Execute() > 0) {
        Optionen.OptionsChanged = 1;
    }
    RepaintMainView(false);
}
