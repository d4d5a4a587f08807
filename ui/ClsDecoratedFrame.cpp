/*
 * Wires the main window's commands, messages and timer to the dialogs, the calendar window and the
 * data files. The constructor loads the options and position and registers the handlers;
 * SetupWindow does what needs a window handle, then opens the files, schedules the alarm and sets
 * the caption. A one-second timer drives both alarms and clock. Closing passes through CanClose,
 * which lets the view finish first, then asks about options and data. Destroy ends help and timer,
 * and the destructor writes the position back to the INI file.
 */
#include "ui/ClsDecoratedFrame.h"

#include "calendar/Benutzer.h"
#include "calendar/CommandIds.h"
#include "calendar/FrameLink.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "calendar/ProductCaption.h"
#include "language/ResourceIds.h"
#include "platform/Clock.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "ui/ClsAboutDlg.h"
#include "ui/ClsAdressenDlg.h"
#include "ui/ClsAlarmDlg.h"
#include "ui/ClsAlteEntfDlg.h"
#include "ui/ClsEditFeiertageDlg.h"
#include "ui/ClsFarbenDlg.h"
#include "ui/ClsGotoDlg.h"
#include "ui/ClsLayerDlg.h"
#include "ui/ClsMainWindow.h"
#include "ui/ClsSchriftHoeheDlg.h"
#include "ui/ClsSuchenDlg.h"
#include "ui/ClsTagesDlg.h"
#include "ui/ClsTerminDlg.h"
#include "ui/ClsVorgabenDlg.h"
#include "ui/ClsVorgabenTerminDlg.h"
#include "ui/FirstStartLabel.h"
#include "ui/MainCaption.h"
#include "ui/StartupGlobals.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr char kIniFile[] = "KALVENTO.INI";
constexpr unsigned kQuestion = platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION;

// Positions beyond any screen are cut here; the layer then moves the window onto a screen.
constexpr long long kFarthestCoordinate = 100000;

// The value is clamped before it is narrowed to int. The limit also keeps the sums x + width and y
// + height in ReadWindowPosition far from overflowing.
int PositionValue(const char* key, const std::string& defaultValue) {
    char buffer[10];
    platform::ReadProfileString(kIniFile, "Kalvento", key, defaultValue, buffer, sizeof buffer);
    return static_cast<int>(std::clamp(LeadingDecimal(buffer), -kFarthestCoordinate, kFarthestCoordinate));
}

void WritePositionValue(const char* key, int value) {
    platform::WriteProfileString(kIniFile, "Kalvento", key, std::to_string(value));
}

unsigned ViewCommand(int viewMode) {
    switch (viewMode) {
    case VIEW_DAY:
        return CM_VIEW_DAY;
    case VIEW_WEEK:
        return CM_VIEW_WEEK;
    case VIEW_YEAR:
        return CM_VIEW_YEAR;
    // A view mode without a case of its own counts as the month view, so the menu has one view
    // marked in any case.
    default:
        return CM_VIEW_MONTH;
    }
}

} // namespace

ClsDecoratedFrame::ClsDecoratedFrame(std::string_view title, platform::Window* client, FrameDataFiles& files)
    : DecoratedFrame(title, client, true), CurrentView(client), files_(files) {
    // A far-off year holds the place until SetupWindow schedules the first alarm.
    NextAlarm.year = 9999;
    LoadFrameOptions(platform::ScreenSize().cx);
    ReadWindowPosition();
    OnMessage(UM_STATUS_TEXT, [this](platform::WParam wParam, platform::LParam lParam) {
        return EvStatusText(wParam, lParam);
    });
    OnMessage(UM_ALARM_RECALC, [this](platform::WParam, platform::LParam) { return EvAlarmRecalc(); });
    OnMessage(UM_ADDRESS_DELETE_CHECK,
              [this](platform::WParam wParam, platform::LParam) { return EvAddressDeleteCheck(wParam); });
    OnCommand(CM_SAVE_OPTIONS, [this] { SaveOptions(); });
    OnCommand(CM_EXIT, [this] { CloseWindow(); });
    // Switches the menu on or off by the present value of ShowMenu. SetupWindow relies on this: it
    // sets the option to 1 and posts this command to have the menu removed.
    OnCommand(CM_SHOW_MENU, [this] {
        if (Optionen.ShowMenu) {
            RemoveMenu();
            Optionen.ShowMenu = 0;
        } else {
            InstallMainMenu();
            Optionen.ShowMenu = 1;
        }
    });
    OnCommand(CM_HELP_CONTENTS,
              [this] { platform::WinHelp(Handle(), HelpFile, platform::HELP_CONTENTS, 0); });
    ForwardNavigationToView();
    OnCommand(CM_GOTO_DATE, [] {
        // The calendar window may not exist when a command arrives; the command is then dropped.
        // The other handlers that use TheView test it for the same reason.
        if (TheView != nullptr) {
            TheView->CmGotoDate();
        }
    });
    OnCommand(CM_DELETE_OLD, [this] { RunDeleteOldCommand(this); });
    OnCommand(CM_SEARCH, [] {
        if (TheView != nullptr) {
            RunSearchCommand(*TheView);
        }
    });
    RegisterFileCommands();
    OnCommand(CM_APPOINTMENT_DEFAULTS, [this] { RunVorgabenTerminDialog(this); });
    OnCommand(CM_FILE_DEFAULTS, [this] { RunVorgabenDialog(this); });
    OnCommand(CM_ALARM_SOUND, [this] { RunAlarmDialog(this, Sounds); });
    OnCommand(CM_CATEGORIES, [this] { RunLayerDialog(this); });
    OnCommand(CM_DAY_VIEW_OPTIONS, [this] { RunTagesDialog(this); });
    OnCommand(CM_FONT_HEIGHT, [this] {
        // Without a calendar window there is no current cell font height, and the dialog is given
        // 0.
        RunSchriftHoeheDialog(this, TheView != nullptr ? TheView->Layout().CellFontHeight : 0);
    });
    OnCommand(CM_ABOUT, [this] { RunAboutBox(this); });
    OnCommand(CM_COLORS, [this] { RunColorDialog(this); });
    OnCommand(CM_PRINT, [] {
        if (TheView != nullptr) {
            TheView->PrintCalendar();
        }
    });
    OnCommand(CM_PRINTER_SETUP, [] {
        if (TheView != nullptr) {
            TheView->PrinterSetup();
        }
    });
    OnCommand(CM_HOLIDAYS, [this] { RunHolidayEditor(this); });
    OnCommand(CM_EDIT_ADDRESSES, [this] { RunAddressBook(this, ClsAdressenDlg::kNoLink); });
    OnCommand(CM_EDIT_APPOINTMENTS, [this] {
        ClsTerminDlg editor(this, *LangModule);
        // A non-zero result from the editor has the calendar redrawn.
        if (editor.Execute() != 0 && TheView != nullptr) {
            TheView->RepaintView(true);
        }
    });
}

void ClsDecoratedFrame::ForwardNavigationToView() {
    const std::pair<unsigned, void (ClsMainWindow::*)()> navigation[] = {
        {CM_GOTO_TODAY, &ClsMainWindow::CmGotoToday},
        {CM_GOTO_NEXT, &ClsMainWindow::CmGotoNext},
        {CM_GOTO_PREVIOUS, &ClsMainWindow::CmGotoPrevious},
        {CM_GOTO_NEXT_FAR, &ClsMainWindow::CmGotoNextFar},
        {CM_GOTO_PREVIOUS_FAR, &ClsMainWindow::CmGotoPreviousFar},
    };
    for (const auto& [id, command] : navigation) {
        // The member pointer is copied into the handler. The table is a local array, so a
        // reference into it would dangle once this function has returned.
        OnCommand(id, [command = command] {
            if (TheView != nullptr) {
                (TheView->*command)();
            }
        });
    }
}

ClsDecoratedFrame::~ClsDecoratedFrame() {
    // A frame that was never created has no position worth keeping, and the stored one stays as it
    // is.
    if (!IsCreated()) {
        return;
    }
    // The global handle is cleared just when it still names this frame, so another frame's handle
    // would survive.
    if (FrameHwnd == Handle()) {
        FrameHwnd = platform::kNoWindow;
    }
    const platform::Rect position = LastNormalPosition();
    // Lives until the destructor ends, so the four values below are written within one batch.
    const platform::ProfileWriteBatch oneReplace;
    WritePositionValue("X", position.left);
    WritePositionValue("Y", position.top);
    // Width and height are stored rather than the right and lower edges; ReadWindowPosition adds
    // them to X and Y again.
    WritePositionValue("W", position.Width());
    WritePositionValue("H", position.Height());
}

void ClsDecoratedFrame::ReadWindowPosition() {
    const platform::Size screen = platform::ScreenSize();
    const int x = PositionValue("X", "0");
    const int y = PositionValue("Y", "0");
    const int width = PositionValue("W", std::to_string(screen.cx));
    // Without a stored value the window is as wide as the screen and 37/40 of its height: 1080 *
    // 37 / 40 = 999 pixels. Multiplying first keeps the integer division from losing the fraction.
    const int height = PositionValue("H", std::to_string(screen.cy * 37 / 40));
    SetInitialPosition(platform::Rect{x, y, x + width, y + height});
}

void ClsDecoratedFrame::SetupWindow() {
    if (IsFirstStart()) {
        WriteFirstStartLabelFormat();
    }
    // The base class goes first; the timer, the menu and the message box below use the window's
    // handle.
    DecoratedFrame::SetupWindow();
    FrameHwnd = Handle();
    SetHintModule(LangModule);
    LoadAlarmSounds(Sounds);
    // Without the timer EvTimer does not run, so neither alarms nor clock advance. The user is
    // told and the program goes on.
    if (!SetTimer(kFrameTimerId, 1000)) {
        platform::ShowMessageBox(Handle(), LoadLangText(IDS_NO_ALARMS_SET), kProductCaption,
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    if (Optionen.ShowMenu) {
        InstallMainMenu();
    } else {
        // The menu command takes it away again once the loop runs; until then the placeholder shows.
        Optionen.ShowMenu = 1;
        platform::PostMessage(Handle(), platform::WM_COMMAND, CM_SHOW_MENU, 0);
    }
    // The order matters: the next alarm can take in the appointments just once their file is open,
    // and the caption shows the paths of the files opened here.
    files_.OpenStartFiles(commandLineFiles_);
    ScheduleNextAlarm();
    UpdateCaption();
}

void ClsDecoratedFrame::InstallMainMenu() {
    // Without a language module or its menu resource the frame keeps the menu it has.
    if (LangInstance == nullptr) {
        return;
    }
    const auto menu = platform::LoadMenu(*LangInstance, "COMMANDS");
    if (!menu) {
        return;
    }
    AssignMenu(*menu);
    // A freshly loaded menu knows nothing of the program's state, so the check marks are set again
    // at each installation. CM_SHOW_MENU is marked unconditionally, since a menu that can be seen
    // is switched on.
    CheckMenuItem(ViewCommand(ViewMode), true);
    CheckMenuItem(CM_SHOW_MENU, true);
    if (Optionen.AutoSave) {
        CheckMenuItem(CM_AUTO_SAVE, true);
    }
}

void ClsDecoratedFrame::UpdateCaption() {
    using Kind = FrameDataFiles::Kind;
    SetCaption(MainCaption(files_.Path(Kind::Appointments), files_.Path(Kind::Addresses)));
}

void ClsDecoratedFrame::SaveOptions() {
    SaveAllOptions(Sounds);
}

int ClsDecoratedFrame::Ask(unsigned textNumber, unsigned style) {
    return platform::ShowMessageBox(Handle(), LoadLangText(textNumber), kProductCaption, style);
}

// Tells whether data can go without a question. It may save on the way: with AutoSave on, a
// changed file that has a name is written here, and a failed save counts as not settled. Otherwise
// changed data is settled just when it is empty.
bool ClsDecoratedFrame::IsSettled(FrameDataFiles::Kind kind) {
    if (!files_.IsModified(kind)) {
        return true;
    }
    if (Optionen.AutoSave && files_.IsNamed(kind)) {
        return files_.Save(kind);
    }
    return files_.IsEmpty(kind);
}

// Saves under the known name or runs the Save-as command. That command is sent, not posted, so its
// dialog is finished when the last line looks at the result.
bool ClsDecoratedFrame::SaveOrAskForName(FrameDataFiles::Kind kind) {
    if (!files_.IsModified(kind)) {
        return true;
    }
    if (files_.IsNamed(kind)) {
        files_.Save(kind);
    } else {
        const unsigned saveAs =
            kind == FrameDataFiles::Kind::Appointments ? CM_SAVE_APPOINTMENTS_AS : CM_SAVE_ADDRESSES_AS;
        platform::SendMessage(Handle(), platform::WM_COMMAND, saveAs, 0);
    }
    // The modified flag decides, not the way taken: after a failed save or a cancelled Save-as
    // dialog the data is still marked as changed, and the answer is false.
    return !files_.IsModified(kind);
}

bool ClsDecoratedFrame::CanClose() {
    // The view commits a pending in-place edit first, so that it counts as a change.
    if (CurrentView != nullptr && !CurrentView->CanClose()) {
        return false;
    }
    if (Optionen.OptionsChanged) {
        // Yes saves the options, No closes without saving them, and Cancel keeps the window open.
        const int answer = Ask(IDS_OPTIONS_CHANGED, kQuestion);
        if (answer == platform::IDCANCEL) {
            return false;
        }
        if (answer == platform::IDYES) {
            platform::SendMessage(Handle(), platform::WM_COMMAND, CM_SAVE_OPTIONS, 0);
        }
    }
    return SettleChangedData();
}

bool ClsDecoratedFrame::SettleChangedData() {
    using Kind = FrameDataFiles::Kind;
    // Both kinds are looked at before the results are combined. Joined directly with &&, unsettled
    // appointments would keep the addresses from being saved automatically.
    const bool appointmentsSettled = IsSettled(Kind::Appointments);
    const bool addressesSettled = IsSettled(Kind::Addresses);
    if (appointmentsSettled && addressesSettled) {
        return true;
    }
    const int answer = Ask(IDS_SAVE_CHANGES, kQuestion);
    if (answer == platform::IDCANCEL) {
        return false;
    }
    // No gives up the changes and lets the window close.
    if (answer == platform::IDNO) {
        return true;
    }
    // Again both are tried before the results are combined. If one is still unsaved the window
    // stays open, so that its data is not lost.
    const bool appointmentsSaved = SaveOrAskForName(Kind::Appointments);
    const bool addressesSaved = SaveOrAskForName(Kind::Addresses);
    return appointmentsSaved && addressesSaved;
}

void ClsDecoratedFrame::Destroy() {
    // Help and timer are released while the handle is still valid, before the base class destroys
    // the window.
    platform::WinHelp(Handle(), HelpFile, platform::HELP_QUIT, 0);
    KillTimer(kFrameTimerId);
    DecoratedFrame::Destroy();
}

// A command's text may hold two parts, the status-bar hint and the tooltip, with a line break
// between them: "Print the calendar\nPrint" gives the tooltip "Print". With no break, or nothing
// after it, the base class decides.
void ClsDecoratedFrame::EvCommandEnable(platform::CommandEnabler& enabler) {
    if (enabler.Source() == platform::CommandEnabler::Kind::Tooltip) {
        const std::string text = LoadLangText(enabler.Id());
        const std::size_t lineBreak = text.find('\n');
        if (lineBreak != std::string::npos && lineBreak + 1 < text.size()) {
            enabler.SetText(text.substr(lineBreak + 1));
            return;
        }
    }
    DecoratedFrame::EvCommandEnable(enabler);
}

void ClsDecoratedFrame::EvTimer(unsigned id) {
    if (id == kFrameTimerId) {
        alarms_.Tick();
        ShowClock();
    }
}

void ClsDecoratedFrame::ShowClock() {
    const platform::LocalTime now = platform::CurrentLocalTime();
    const bool dayFirst = CurrentUser.DayFirst();
    // A zero character written through %c would end the text right there, so a missing separator
    // becomes a point.
    const char separator = CurrentUser.dateSeparator != '\0' ? CurrentUser.dateSeparator : '.';
    char text[40];
    std::snprintf(text, sizeof text, "%02d%c%02d%c%04d  %02d:%02d:%02d", dayFirst ? now.day : now.month,
                  separator, dayFirst ? now.month : now.day, separator, now.year, now.hour, now.minute,
                  now.second);
    SetGadgetText(kClockGadgetId, text);
}

// With a pointer in lParam its text is shown, whatever wParam is. With both zero the line returns
// to the next alarm. With wParam set and no text nothing changes.
platform::LResult ClsDecoratedFrame::EvStatusText(platform::WParam wParam, platform::LParam lParam) {
    if (wParam == 0 || lParam != 0) {
        // The text is copied into StatusLine, so the sender's buffer has to live just until this
        // handler returns. A sender with a temporary buffer must therefore send the message, not
        // post it.
        StatusLine = lParam != 0 ? std::string(reinterpret_cast<const char*>(lParam)) : NextAlarmLine;
        SetStatusText(StatusLine);
    }
    return 0;
}

platform::LResult ClsDecoratedFrame::EvAlarmRecalc() {
    alarms_.Recalc();
    return 0;
}

// Passes the question on to the calendar window and returns its answer unchanged; without that
// window the answer is 0.
platform::LResult ClsDecoratedFrame::EvAddressDeleteCheck(platform::WParam addressId) {
    if (CurrentView == nullptr) {
        return 0;
    }
    return platform::SendMessage(CurrentView->Handle(), UM_ADDRESS_DELETE_CHECK, addressId, 0);
}

void ClsDecoratedFrame::ScheduleNextAlarm() {
    alarms_.ScheduleNextAlarm();
}
