/*
 * Runs the print dialog: it fills the controls from the settings, the view and the printer, and on
 * OK turns them back into settings for the caller. The fields are read into two records at once,
 * the caller's settings_ and the global CurrentDruckFormat, which is what gets stored as a named
 * format. Validate is the common gate, used by printing as well as by saving a format. SetupWindow
 * must first have read the printer's minimums, since the margins are checked against them. Margins
 * are held in tenths of a millimetre and shown in centimetres.
 */
#include "ui/ClsDruckenDlg.h"

#include "calendar/Benutzer.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "calendar/NumberFields.h"
#include "calendar/Optionen.h"
#include "calendar/ProductCaption.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "ui/ClsPrintFormatNameDlg.h"
#include "ui/DruckFormat.h"
#include "ui/SavedFormatList.h"
#include "ui/StartupGlobals.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace idc::Print;

namespace {

constexpr int kFieldLength = 79;
constexpr int kNameReadLength = 79;
constexpr unsigned long kHelpContext = 3602;
constexpr int kFontHeightShownForDerived = 12;

// Ties a range's radio button to the date field beside it and the mode it stands for.
// DM_LIST_WITH_ADDRESSES has no entry; it comes from the list button together with the address
// box.
struct RangeChoice {
    int radio;
    int field;
    std::int16_t mode;
};
constexpr RangeChoice kRanges[] = {
    {kDay, kDayDate, DM_DAY},
    {kWeek, kWeekDate, DM_WEEK},
    {kWeekTwoColumns, kWeekTwoColumnsDate, DM_WEEK_TWO_COLUMNS},
    {kMonth, kMonthDate, DM_MONTH},
    {kList, kListDate, DM_LIST},
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the run of digits that ends just before end; nothing when there is none or it is too long.
std::optional<int> DigitsBefore(std::string_view text, std::size_t& end) {
    std::size_t begin = end;
    while (begin > 0 && IsDigit(text[begin - 1])) {
        --begin;
    }
    // At most four digits are taken, which also keeps the conversion below from overflowing.
    if (begin == end || end - begin > 4) {
        return std::nullopt;
    }
    int value = 0;
    std::from_chars(text.data() + begin, text.data() + end, value);
    // The caller's position moves to the front of the run, so the next call goes on to the left of
    // it.
    end = begin;
    return value;
}

void WarnWrongDate(platform::WindowHandle owner) {
    platform::ShowMessageBox(owner, LoadLangText(IDS_WRONG_PRINT_DATE), LoadLangText(IDS_PRINT_CAPTION),
                             platform::MB_ICONWARNING);
}

// Text 1137 with its four "%6.2lf" filled; the point is the decimal mark whatever the locale.
std::string PageLimitsText(const std::string& pattern, const double values[4]) {
    static constexpr std::string_view kDirective = "%6.2lf";
    std::string out;
    int next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only the first four directives are replaced; a further one would be copied as it stands,
        // since there is no value for it.
        if (next < 4 && pattern.compare(i, kDirective.size(), kDirective) == 0) {
            char number[32];
            const auto result =
                std::to_chars(number, number + sizeof number, values[next++], std::chars_format::fixed, 2);
            const std::string text(number, result.ptr);
            // Pads on the left to six characters as the directive asks: 4.2 becomes "4.20" and
            // then two spaces and "4.20".
            out += std::string(text.size() < 6 ? 6 - text.size() : 0, ' ') + text;
            // Skips the directive except for its last character, which the loop's own step passes.
            i += kDirective.size() - 1;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string DateText(int first, int second, int year) {
    char text[24];
    // The remainder keeps both parts to two digits. The caller chooses whether day or month comes
    // first.
    std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", first % 100, CurrentUser.dateSeparator, second % 100,
                  CurrentUser.dateSeparator, year);
    return text;
}

std::string DayText(const Datum& date) {
    return CurrentUser.DayFirst() ? DateText(date.day, date.month, date.year)
                                  : DateText(date.month, date.day, date.year);
}

std::string MonthText(const Datum& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%c%04d", date.month % 100, CurrentUser.dateSeparator, date.year);
    return text;
}

} // namespace

// Reads the date from its end, which finds the year first in either order. "05.11.2024" with the
// day first gives the year 2024, then runs[0] = 11 and runs[1] = 5, so 5 November. With monthOnly,
// "11.2024" gives one run and the day is set to 1. Spaces around the date are accepted, other text
// is not.
std::optional<Datum> ParsePrintDate(std::string_view text, bool dayFirst, bool monthOnly) {
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    std::size_t end = text.size();
    const std::optional<int> year = DigitsBefore(text, end);
    int runs[2] = {1, 0};
    const int wanted = monthOnly ? 1 : 2;
    for (int i = 0; i < wanted && year; ++i) {
        // There must be room for one separator and at least one digit before it. The separator may
        // be a character of any kind but a digit, so it need not be the user's own.
        if (end < 2 || IsDigit(text[end - 1])) {
            return std::nullopt;
        }
        --end;
        const std::optional<int> run = DigitsBefore(text, end);
        if (!run) {
            return std::nullopt;
        }
        runs[i] = *run;
    }
    // The missing year is tested first, so that it is not dereferenced below. In front of the date
    // just spaces may be left.
    if (!year || text.substr(0, end).find_first_not_of(' ') != std::string_view::npos) {
        return std::nullopt;
    }
    // Read from the end: the run nearest the year is the one the dialog writes second.
    const int month = monthOnly ? runs[0] : (dayFirst ? runs[0] : runs[1]);
    const int day = monthOnly ? 1 : (dayFirst ? runs[1] : runs[0]);
    if (day < 1 || day > 31 || month < 1 || month > 12 || *year < FIRST_VALID_YEAR ||
        *year > LAST_VALID_YEAR) {
        return std::nullopt;
    }
    return Datum{static_cast<std::int16_t>(*year), static_cast<std::uint8_t>(day),
                 static_cast<std::uint8_t>(month)};
}

// Keeps a reference to the caller's settings and writes into them as the controls are read, also
// when a later check fails. They form a complete set once the dialog has ended with IDOK.
ClsDruckenDlg::ClsDruckenDlg(platform::Window& parent, const platform::Module& module,
                             DruckEinstellungSatz& settings, const platform::Printer& printer)
    : Dialog(&parent, module, IDD_PRINT), settings_(settings), printer_(printer) {
    OnCommand(platform::IDOK, [this] { CmPrint(); });
    OnCommand(kHelp, [this] { platform::WinHelp(Handle(), HelpFile, platform::HELP_CONTEXT, kHelpContext); });
    OnCommand(kSaveFormat, [this] { CmSaveFormat(); });
    OnCommand(kDeleteFormat, [this] { CmDeleteFormat(); });
    OnCommand(kSaveFormatAs, [this] { SaveFormatAs(); });
    OnNotify(kFormatList, platform::CBN_SELENDOK, [this] { EvFormatSelEndOk(); });
}

void ClsDruckenDlg::SetupWindow() {
    Dialog::SetupWindow();
    // The margin checks need the printer's measurements, so without a printer context the dialog
    // ends as if cancelled.
    const std::unique_ptr<platform::DeviceContext> printer = printer_.InformationContext();
    if (!printer) {
        EndDialog(platform::IDCANCEL);
        return;
    }
    ReadPrinterMinimums(*printer);
    ShowMargins(settings_.leftMargin, settings_.topMargin, settings_.rightMargin, settings_.bottomMargin);
    // The year view has no print range of its own. It gives 0, and no button is marked until the
    // user picks one.
    const int preset = ViewMode == VIEW_DAY     ? kDay
                       : ViewMode == VIEW_WEEK  ? kWeekTwoColumns
                       : ViewMode == VIEW_MONTH ? kMonth
                                                : 0;
    if (preset != 0) {
        SetCheck(preset, platform::BF_CHECKED);
    }
    CurrentDruckFormat.mode = ViewMode;
    SetCheck(kWithAddresses, platform::BF_CHECKED);
    SetCheck(kColored, settings_.Colored ? platform::BF_CHECKED : platform::BF_UNCHECKED);
    // A stored height of 0 means that none was chosen; the field then shows 12.
    SetItemText(kFontHeight, std::to_string(settings_.FontHeight != 0 ? settings_.FontHeight
                                                                      : kFontHeightShownForDerived));
    ShowDates(SelectedDate);
    SetCheck(kListOnePage, platform::BF_CHECKED);
    // Slots without a name are empty and are left out, so an entry's index in the list is not its
    // slot number. The other methods find the slot by name.
    for (int slot = kFirstFormatSlot; slot <= kLastListedFormatSlot; ++slot) {
        const std::string name = PrintFormatName(slot);
        if (!name.empty()) {
            AddString(kFormatList, name);
        }
    }
    // Starts with no format selected, which CmPrint takes as printing with the general settings.
    SetSelIndex(kFormatList, -1);
}

void ClsDruckenDlg::ReadPrinterMinimums(platform::DeviceContext& dc) {
    const platform::MapMode previous = dc.GetMapMode();
    // In this mapping mode a unit is a tenth of a millimetre and y grows upwards. Converted
    // heights therefore come out negative, which is why their absolute values are used below.
    dc.SetMapMode(platform::MapMode::LoMetric);
    platform::Point offset{};
    platform::Point page{};
    const bool hasOffset = dc.Escape(platform::GETPRINTINGOFFSET, offset) > 0;
    const bool hasPage = dc.Escape(platform::GETPHYSPAGESIZE, page) > 0;
    // The conversions depend on the mode set above, so they must be done before the previous one
    // is restored.
    offset = dc.DPtoLP(offset);
    page = dc.DPtoLP(page);
    // The printable size to the tenth of a millimetre, not in whole millimetres, so that the minimums of
    // the right and bottom side come out as exactly as those of the left and top.
    const platform::Point printable =
        dc.DPtoLP({dc.GetDeviceCaps(platform::HORZRES), dc.GetDeviceCaps(platform::VERTRES)});
    const int printableWidth = printable.x;
    const int printableHeight = std::abs(printable.y);
    dc.SetMapMode(previous);
    // Limits a value to 0 to 32767, so that it fits the 16-bit margin and odd printer answers give
    // no negative minimum.
    auto minimum = [](long value) {
        return static_cast<std::int16_t>(value < 0 ? 0 : std::min(value, 32767L));
    };
    const int left = hasOffset ? offset.x : 0;
    const int top = hasOffset ? std::abs(offset.y) : 0;
    // A paper size of 0 means unknown, and MarginsFitPage then leaves out its test.
    paperWidth_ = hasPage ? page.x : 0;
    paperHeight_ = hasPage ? std::abs(page.y) : 0;
    minLeft = minimum(left);
    minTop = minimum(top);
    // What is left of the paper beside the left offset and the printable width: 2100 - 2010 - 42 =
    // 48, so at least 0.48 cm on the right. Without a paper size this can't be worked out and the
    // minimum is 0.
    minRight = hasPage ? minimum(paperWidth_ - printableWidth - left) : 0;
    minBottom = hasPage ? minimum(paperHeight_ - printableHeight - top) : 0;
}

void ClsDruckenDlg::ShowMargins(std::int16_t left, std::int16_t top, std::int16_t right,
                                std::int16_t bottom) {
    // Dividing by 100 turns tenths of a millimetre into centimetres: 250 is shown as 2.50.
    // ReadMargins multiplies by the same factor.
    WriteNumberField(*this, kLeftMargin, left / 100.0, 2);
    WriteNumberField(*this, kRightMargin, right / 100.0, 2);
    WriteNumberField(*this, kTopMargin, top / 100.0, 2);
    WriteNumberField(*this, kBottomMargin, bottom / 100.0, 2);
}

void ClsDruckenDlg::ShowDates(const Datum& selected) {
    SetItemText(kDayDate, DayText(selected));
    SetItemText(kListDate, DayText(selected));
    SetItemText(kListEndDate, DayText(selected));
    SetItemText(kMonthDate, MonthText(selected));
    // Days since Monday, 0 to 6. A Thursday that is day 100 of the year gives 3, so the week
    // starts on day 97. Early in January the difference can fall below 1: Wednesday, 1 January
    // gives 1 - 2 = -1, so DayOfYearToDate has to accept such numbers.
    const int weekday = DayOfWeek(selected.year, selected.month, selected.day, 1) - 1;
    const Datum monday =
        DayOfYearToDate(selected.year, DayOfYear(selected.year, selected.month, selected.day) - weekday);
    SetItemText(kWeekDate, DayText(monday));
    SetItemText(kWeekTwoColumnsDate, DayText(monday));
}

// Writes the mode of the first marked button into both records. With no button marked both keep
// the mode they had.
void ClsDruckenDlg::TakeModeFromRadios() {
    for (const RangeChoice& range : kRanges) {
        if (GetCheck(range.radio) == platform::BF_CHECKED) {
            std::int16_t mode = range.mode;
            if (mode == DM_LIST && GetCheck(kWithAddresses) == platform::BF_CHECKED) {
                mode = DM_LIST_WITH_ADDRESSES;
            }
            settings_.mode = mode;
            CurrentDruckFormat.mode = mode;
            return;
        }
    }
}

// Reads the dates first, then margins, colour and font height. The first check that fails shows
// its message and returns with the dialog still open, so the user can correct the entry.
void ClsDruckenDlg::CmPrint() {
    const RangeChoice* chosen = nullptr;
    for (const RangeChoice& range : kRanges) {
        if (GetCheck(range.radio) == platform::BF_CHECKED) {
            chosen = &range;
        }
    }
    TakeModeFromRadios();
    if (chosen != nullptr && chosen->radio == kList) {
        if (GetCheck(kListUntil) == platform::BF_CHECKED) {
            const std::optional<Datum> end =
                ParsePrintDate(GetItemText(kListEndDate, kFieldLength), CurrentUser.DayFirst(), false);
            if (!end) {
                WarnWrongDate(Handle());
                return;
            }
            settings_.end = *end;
        }
        if (GetCheck(kListOnePage) == platform::BF_CHECKED) {
            // A year of -1 marks a list that is limited to one page. Set after the end date, it
            // wins if both boxes are marked.
            settings_.end.year = -1;
        }
    }
    // With no range chosen there is no field to read; the empty result leads to the same warning
    // as an unreadable date. The month field holds no day and is read accordingly.
    const std::optional<Datum> start = chosen == nullptr
                                           ? std::nullopt
                                           : ParsePrintDate(GetItemText(chosen->field, kFieldLength),
                                                            CurrentUser.DayFirst(), chosen->radio == kMonth);
    if (!start) {
        WarnWrongDate(Handle());
        return;
    }
    settings_.start = *start;
    if (!Validate()) {
        return;
    }
    // With a named format selected the general settings are left alone, so that printing with it
    // does not replace them.
    if (GetSelIndex(kFormatList) < 0) {
        WriteGeneralPrintSettings(settings_);
    }
    EndDialog(platform::IDOK);
}

// Reads the four fields and goes on after a bad one, so that the others are still taken over. The
// result is true when each margin is within its limits and they leave room on the paper.
bool ClsDruckenDlg::ReadMargins() {
    struct MarginField {
        int id;
        std::int16_t DruckEinstellungSatz::*setting;
        std::int16_t DruckFormat::*format;
        std::int16_t minimum;
    };
    const MarginField fields[] = {
        {kLeftMargin, &DruckEinstellungSatz::leftMargin, &DruckFormat::leftMargin, minLeft},
        {kRightMargin, &DruckEinstellungSatz::rightMargin, &DruckFormat::rightMargin, minRight},
        {kTopMargin, &DruckEinstellungSatz::topMargin, &DruckFormat::topMargin, minTop},
        {kBottomMargin, &DruckEinstellungSatz::bottomMargin, &DruckFormat::bottomMargin, minBottom},
    };
    bool allFit = true;
    for (const MarginField& field : fields) {
        bool complete = false;
        // Rounds to the nearest unit: 2.54 * 100 may come out slightly below 254, and plain
        // truncation would then give 253.
        const double tenths = std::floor(ReadNumberField(*this, field.id, complete) * 100.0 + 0.5);
        if (tenths < field.minimum || tenths > kLargestMargin) {
            allFit = false;
        }
        // Protects the conversion to 16 bits. A value that is outside the printer's limits but
        // fits the type is stored all the same, though the result is already false.
        if (tenths >= -32768.0 && tenths <= 32767.0) {
            settings_.*field.setting = static_cast<std::int16_t>(tenths);
            CurrentDruckFormat.*field.format = static_cast<std::int16_t>(tenths);
        }
    }
    // This test reads the margins from settings_, so it has to come after they are stored.
    return allFit && MarginsFitPage();
}

// Margins that leave no paper between them would give a page area of no size.
bool ClsDruckenDlg::MarginsFitPage() const {
    const DruckEinstellungSatz& s = settings_;
    // The sums must be strictly smaller than the paper: on 2100 units of width, margins of 1050
    // and 1050 are refused. A size of 0 is unknown and passes.
    return (paperWidth_ == 0 || s.leftMargin + s.rightMargin < paperWidth_) &&
           (paperHeight_ == 0 || s.topMargin + s.bottomMargin < paperHeight_);
}

void ClsDruckenDlg::ShowPageLimits() {
    // The order left, right, top, bottom has to match the order of the directives in the text.
    const double values[4] = {minLeft / 100.0, minRight / 100.0, minTop / 100.0, minBottom / 100.0};
    platform::ShowMessageBox(Handle(), PageLimitsText(LoadLangText(IDS_PAGE_LIMITS), values), kProductCaption,
                             platform::MB_ICONWARNING);
}

// Takes mode, margins, colour and font height from the controls into both records. Only the
// margins can make it fail; colour and font height then keep their former values.
bool ClsDruckenDlg::Validate() {
    TakeModeFromRadios();
    if (!ReadMargins()) {
        ShowPageLimits();
        return false;
    }
    const std::uint8_t colored = GetCheck(kColored) == platform::BF_CHECKED ? 1 : 0;
    settings_.Colored = colored;
    CurrentDruckFormat.colored = colored;
    const std::string height = GetItemText(kFontHeight, kFieldLength);
    long points = 0;
    const auto result = std::from_chars(height.data(), height.data() + height.size(), points);
    // The number is read up to the first character that does not belong to it, so "12pt" gives 12.
    // A text that does not start with a number gives 0, the value for no chosen height.
    const std::int16_t fontHeight = result.ec == std::errc{} ? SaneFontHeight(points) : 0;
    settings_.FontHeight = fontHeight;
    CurrentDruckFormat.fontHeight = fontHeight;
    return true;
}

// Shows a stored format in the controls and makes it the working one. settings_ is not touched
// here; it receives the values when Validate reads the controls.
void ClsDruckenDlg::LoadFormat(int slot) {
    const DruckFormat loaded = ReadPrintFormat(slot);
    char name[sizeof CurrentDruckFormat.name];
    // The working name is kept across the assignment, which would otherwise replace it with the
    // loaded record's name.
    std::memcpy(name, CurrentDruckFormat.name, sizeof name);
    CurrentDruckFormat = loaded;
    std::memcpy(CurrentDruckFormat.name, name, sizeof name);
    ShowMargins(loaded.leftMargin, loaded.topMargin, loaded.rightMargin, loaded.bottomMargin);
    SetCheck(kColored, loaded.colored ? platform::BF_CHECKED : platform::BF_UNCHECKED);
    SetItemText(kFontHeight, std::to_string(loaded.fontHeight));
    // The buttons are all cleared first, since setting one from code need not clear the others.
    for (const RangeChoice& range : kRanges) {
        SetCheck(range.radio, platform::BF_UNCHECKED);
    }
    for (const RangeChoice& range : kRanges) {
        // Both list modes belong to the one list button; the address box below tells them apart.
        if (range.mode == loaded.mode || (range.mode == DM_LIST && loaded.mode == DM_LIST_WITH_ADDRESSES)) {
            SetCheck(range.radio, platform::BF_CHECKED);
        }
    }
    if (loaded.mode == DM_LIST || loaded.mode == DM_LIST_WITH_ADDRESSES) {
        SetCheck(kWithAddresses,
                 loaded.mode == DM_LIST_WITH_ADDRESSES ? platform::BF_CHECKED : platform::BF_UNCHECKED);
    }
}

void ClsDruckenDlg::WriteFormat(int slot) {
    // Run here to bring CurrentDruckFormat up to date with the controls. Both callers have already
    // stopped if it failed.
    Validate();
    WritePrintFormat(slot, CurrentDruckFormat);
}

std::string ClsDruckenDlg::SelectedFormatName() const {
    const int index = GetSelIndex(kFormatList);
    return index < 0 ? std::string() : GetString(kFormatList, index).substr(0, kNameReadLength);
}

void ClsDruckenDlg::EvFormatSelEndOk() {
    const int slot = FindPrintFormat(SelectedFormatName());
    // Slot 0 means that no stored format has this name; the controls then stay as they are.
    if (slot != 0) {
        LoadFormat(slot);
    }
}

namespace {

void SetWorkingName(const std::string& name) {
    // A longer name is cut to the array's size and still ends with a zero.
    std::snprintf(CurrentDruckFormat.name, sizeof CurrentDruckFormat.name, "%s", name.c_str());
}

} // namespace

void ClsDruckenDlg::CmSaveFormat() {
    if (GetSelIndex(kFormatList) < 0) {
        return;
    }
    const std::string name = SelectedFormatName();
    SetWorkingName(name);
    const int slot = FindPrintFormat(name);
    // The name must still be found in the store and the controls must pass; otherwise there is a
    // beep and nothing is written.
    if (slot == 0 || !Validate()) {
        platform::MessageBeep(0);
        return;
    }
    if (!name.empty()) {
        WriteFormat(slot);
    } else {
        SaveFormatAs();
    }
}

void ClsDruckenDlg::SaveFormatAs() {
    char name[sizeof CurrentDruckFormat.name] = "";
    if (ClsPrintFormatNameDlg(this, *LangModule, name).Execute() != platform::IDOK) {
        return;
    }
    // A name already in the list is refused, since formats are looked up by name and a second one
    // could not be told from the first.
    if (ListHoldsFormat(*this, kFormatList, name) || !Validate()) {
        platform::MessageBeep(0);
        return;
    }
    const int slot = FreePrintFormatSlot();
    // Slot 0 means that no slot is free, and nothing is stored.
    if (slot == 0) {
        return;
    }
    // The name is part of the record, so it is set before the record is written.
    SetWorkingName(name);
    WriteFormat(slot);
    // Adding returns the new entry's index, which is then selected. The format just saved thus
    // counts as the chosen one when the user prints.
    SetSelIndex(kFormatList, AddString(kFormatList, name));
}

void ClsDruckenDlg::CmDeleteFormat() {
    const int index = GetSelIndex(kFormatList);
    if (index < 0) {
        return;
    }
    const std::string name = SelectedFormatName();
    SetWorkingName(name);
    const int slot = FindPrintFormat(name);
    if (slot == 0) {
        return;
    }
    if (UserConfirmsFormatRemoval(Handle(), name, platform::MB_ICONWARNING | platform::MB_YESNO)) {
        // Store and list are changed together, so that the list offers no format whose slot has
        // been emptied.
        DeletePrintFormat(slot);
        DeleteString(kFormatList, index);
    }
}
