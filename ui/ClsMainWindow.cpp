/*
 * Ties the calendar window to the shared date, view mode and settings. The constructor takes over
 * the saved date and mode and registers the commands, SetupWindow reads the print settings and
 * holidays, and the destructor writes two settings back. Navigation and view switches change
 * DisplayDate or DisplayMode first and then refresh the caption and repaint, because ViewTitle
 * reads those fields. Repainting with commit ends an open in-place edit beforehand.
 */
#include "ui/ClsMainWindow.h"
#include "ui/DruckFormat.h"

#include "calendar/Benutzer.h"
#include "calendar/CommandIds.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/Feiertage.h"
#include "calendar/FrameLink.h"
#include "calendar/LangText.h"
#include "calendar/Settings.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"
#include "ui/AppointmentCommands.h"
#include "ui/CalendarNavigation.h"
#include "ui/ClsDayWindow.h"
#include "ui/ClsDecoratedFrame.h"
#include "ui/ClsNeuesPasswortDlg.h"
#include "ui/ClsSelectDateWindow.h"
#include "ui/MainViewRepaint.h"
#include "ui/Options.h"
#include "ui/StartupGlobals.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Holds the handle of the calendar window from SetupWindow until its destructor, and kNoWindow
// otherwise.
platform::WindowHandle ViewHwnd = platform::kNoWindow;

namespace {

std::string SettingsPath(const char* section) {
    return std::string(SETTINGS_ROOT) + section;
}

// Only the first character counts: "1" and "10" are on, while "0", an empty text and a missing key
// are off.
bool SettingIsOn(const char* section, const char* key) {
    return ReadSetting(SettingsPath(section), key, "0").starts_with('1');
}

long SettingNumber(const char* section, const char* key, const char* defaultValue) {
    return std::atol(ReadSetting(SettingsPath(section), key, defaultValue).c_str());
}

// Takes the number as a long, so SaneMargin sees the full value before it becomes 16 bits wide.
std::int16_t Margin(long value) {
    return SaneMargin(value);
}

// Reads up to four comma-separated numbers; a field the text does not supply keeps its value.
void ReadMargins(const std::string& text, std::int16_t* const fields[4]) {
    // With "10, 20" the first two fields are set and the loop stops at the end of the text,
    // leaving the other two as they were. The blank after a comma does no harm, as atol skips
    // leading white space.
    const char* p = text.c_str();
    for (int i = 0; i < 4 && *p != '\0'; ++i) {
        *fields[i] = Margin(std::atol(p));
        // Skips whatever atol did not use, so text after a number cannot be read as the next
        // field.
        while (*p != '\0' && *p != ',') {
            ++p;
        }
        if (*p == ',') {
            ++p;
        }
    }
}

} // namespace

ClsMainWindow::ClsMainWindow(platform::Window* parent) : platform::Window(parent) {
    DisplayDate = SelectedDate;
    DisplayMode = ViewMode;
    PrintSettings.ColoredTermBackground = SettingIsOn("Print", "ColoredTermBackground") ? 1 : 0;
    OnCommand(CM_VIEW_DAY, [this] { CmViewDay(); });
    OnCommand(CM_VIEW_WEEK, [this] { CmViewWeek(); });
    OnCommand(CM_VIEW_MONTH, [this] { CmViewMonth(); });
    OnCommand(CM_VIEW_YEAR, [this] { CmViewYear(); });
    OnCommand(CM_PASSWORD, [this] { RunNewPasswordDialog(this); });
    for (const unsigned command : kAppointmentCommands) {
        // The command is captured by value for each handler, but pressedAppointment_ is read when
        // the command runs, so it acts on the appointment pressed last.
        OnCommand(command, [this, command] { RunAppointmentCommand(*this, command, pressedAppointment_); });
    }
    OnMessage(UM_CLOSE_DAY_POPUP,
              [this](platform::WParam wParam, platform::LParam) { return EvCloseDayPopup(wParam); });
    OnMessage(UM_ADDRESS_DELETE_CHECK, [this](platform::WParam addressId, platform::LParam) {
        return EvAddressDeleteCheck(addressId);
    });
}

ClsMainWindow::~ClsMainWindow() {
    WriteSetting(SettingsPath("General"), "ShowMenu", std::to_string(Optionen.ShowMenu));
    WriteSetting(SettingsPath("Print"), "ColoredTermBackground",
                 std::to_string(PrintSettings.ColoredTermBackground));
    // Another window may have registered itself by now; its handle must stay.
    if (ViewHwnd == Handle()) {
        ViewHwnd = platform::kNoWindow;
    }
    DayPopup.reset();
    GotoPopup.reset();
}

void ClsMainWindow::SetupWindow() {
    LoadDayGrid();
    ReadPrintSettings();
    // Published here and not in the constructor, because the handle belongs to the created window.
    ViewHwnd = Handle();
    WriteSetting(SettingsPath("General"), "FirstStart", "0");
    LoadHolidays();
}

void ClsMainWindow::ReadPrintSettings() {
    PrintSettings.Colored = SettingIsOn("Print", "Colored") ? 1 : 0;
    // The order must match the order of the numbers in the Margins setting: left, top, right,
    // bottom.
    std::int16_t* const margins[4] = {&PrintSettings.leftMargin, &PrintSettings.topMargin,
                                      &PrintSettings.rightMargin, &PrintSettings.bottomMargin};
    ReadMargins(ReadSetting(SettingsPath("Print"), "Margins", "200, 200, 200, 200"), margins);
    PrintSettings.FontHeight = SaneFontHeight(SettingNumber("Print", "FontHeight", "0"));
}

// A missing holiday table is reported, but setup goes on without it.
void ClsMainWindow::LoadHolidays() {
    if (!LoadHolidayTable()) {
        ShowErrorText(IDS_HOLIDAY_FILE_MISSING);
    }
}

// Never refuses; it only ends an open in-place edit, without a repaint, before the window goes.
bool ClsMainWindow::CanClose() {
    EndInPlaceEdit(13, false);
    return true;
}

void ClsMainWindow::RepaintView(bool commit) {
    if (commit) {
        // No repaint is asked of the edit, since the Invalidate below covers the whole window.
        EndInPlaceEdit(13, false);
    }
    Invalidate();
}

void RepaintMainView(bool commit) {
    if (TheView != nullptr) {
        TheView->RepaintView(commit);
    }
}

// Gives null both without a view and while the view object exists but its window has not been
// created.
platform::Window* ShownMainView() {
    return TheView != nullptr && TheView->IsCreated() ? TheView : nullptr;
}

// Moves DisplayDate only; unlike AfterNavigation it leaves SelectedDate and the caption as they
// are.
void ClsMainWindow::ShowDate(const Datum& date) {
    SetCurrentDate(date);
    RepaintView(true);
}

void ClsMainWindow::UpdateCaption() {
    if (TheFrame != nullptr) {
        TheFrame->UpdateCaption();
    }
}

void ClsMainWindow::SwitchView(std::int16_t mode) {
    if (Optionen.ShowMenu && TheFrame != nullptr) {
        constexpr std::int16_t modes[] = {VIEW_DAY, VIEW_WEEK, VIEW_MONTH, VIEW_YEAR};
        constexpr unsigned commands[] = {CM_VIEW_DAY, CM_VIEW_WEEK, CM_VIEW_MONTH, CM_VIEW_YEAR};
        // Goes through all four items, so the check mark of the previous view is removed as the
        // new one is set.
        for (int i = 0; i < 4; ++i) {
            TheFrame->CheckMenuItem(commands[i], modes[i] == mode);
        }
    }
    // DisplayMode belongs to this window, while ViewMode is the shared value from which the
    // constructor takes its mode. Both change before the caption and the repaint that depend on
    // the mode.
    DisplayMode = mode;
    ViewMode = mode;
    UpdateCaption();
    RepaintView(true);
}

void ClsMainWindow::CmGotoToday() {
    DisplayDate = Today;
    AfterNavigation();
}

void ClsMainWindow::CmGotoNext() {
    Navigate(static_cast<int>(NavigationStep::Next));
}
void ClsMainWindow::CmGotoPrevious() {
    Navigate(static_cast<int>(NavigationStep::Previous));
}
void ClsMainWindow::CmGotoNextFar() {
    Navigate(static_cast<int>(NavigationStep::NextFar));
}
void ClsMainWindow::CmGotoPreviousFar() {
    Navigate(static_cast<int>(NavigationStep::PreviousFar));
}

// When StepDate gives no date, the shown date stays and a beep tells the user; the common ending
// still runs.
void ClsMainWindow::Navigate(int step) {
    const std::optional<Datum> next = StepDate(DisplayDate, DisplayMode, static_cast<NavigationStep>(step));
    if (next) {
        DisplayDate = *next;
    } else {
        platform::MessageBeep(0);
    }
    AfterNavigation();
}

void ClsMainWindow::AfterNavigation() {
    SelectedDate = DisplayDate;
    UpdateCaption();
    RepaintView(true);
}

const char* ClsMainWindow::ViewTitle() {
    char text[160];
    if (DisplayMode == VIEW_WEEK) {
        // Steps back to the first day of the week. For day 2 of a year with weekday number 4 this
        // gives 2 - 3 = -1, a day before January 1, which DayOfYearToDate has to turn into a date.
        const int monday = DayOfYear(DisplayDate.year, DisplayDate.month, DisplayDate.day) -
                           (DayOfWeek(DisplayDate.year, DisplayDate.month, DisplayDate.day, 1) - 1);
        const Datum first = DayOfYearToDate(DisplayDate.year, monday);
        // Counts from first.year, not from the shown year, because the week may have begun in the
        // year before.
        const Datum last = DayOfYearToDate(first.year, DayOfYear(first.year, first.month, first.day) + 6);
        const int week = WeekNumber(first.year, first.month, first.day);
        const bool dayFirst = CurrentUser.DayFirst();
        const char separator = CurrentUser.dateSeparator;
        const std::string to = LoadLangText(IDS_TO);
        // Day and month swap places with the user's setting. With day first and a dot, March 4,
        // 2024 becomes "4. 3.2024", as the second number is padded to two places.
        std::snprintf(text, sizeof text, "%d%c%2d%c%4d %s %d%c%2d%c%4d  %d. %s",
                      dayFirst ? first.day : first.month, separator, dayFirst ? first.month : first.day,
                      separator, first.year, to.c_str(), dayFirst ? last.day : last.month, separator,
                      dayFirst ? last.month : last.day, separator, last.year, week,
                      LoadLangText(IDS_WEEK_ABBREVIATION));
    } else {
        std::snprintf(text, sizeof text, "%s %d", MonthName(DisplayDate.month), DisplayDate.year);
    }
    // The text is kept in a member because the local buffer ends with the call; the returned
    // pointer holds until the next ViewTitle.
    title_ = text;
    return title_.c_str();
}

void ClsMainWindow::AddCell(const CalendarCell& cell) {
    SetCell(currentDayRow_, currentCell_, cell);
    // Advances even when SetCell drops the cell, so surplus cells never overwrite kept ones.
    ++currentCell_;
}

void ClsMainWindow::SetCell(int row, int index, const CalendarCell& cell) {
    if (row >= 0 && row < kDayRows && index >= 0 && index < kCellsPerRow) {
        layout_.CellTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(index)] = cell;
    }
}
