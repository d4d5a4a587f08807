#pragma once

#include "calendar/DatumZeit.h"
#include "platform/DecoratedFrame.h"
#include "ui/AlarmScheduler.h"
#include "ui/FrameDataFiles.h"
#include "ui/Options.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The status-bar gadget of the clock.
constexpr unsigned kClockGadgetId = 16;
// The frame's one-second timer.
constexpr unsigned kFrameTimerId = 2;

// The program's main window: menu, tool bar, status bar with the clock, the caption with the two data
// files, the program's user messages, and the questions before it closes.
class ClsDecoratedFrame : public platform::DecoratedFrame {
public:
    // Reads the window position and the options that the frame needs before it exists.
    ClsDecoratedFrame(std::string_view title, platform::Window* client, FrameDataFiles& files);
    // Writes the last normal window position.
    ~ClsDecoratedFrame() override;

    void SetupWindow() override;
    bool CanClose() override;
    void Destroy() override;
    void EvCommandEnable(platform::CommandEnabler& enabler) override;
    void EvTimer(unsigned id) override;

    void UpdateCaption();
    void InstallMainMenu();
    void SaveOptions();

    // The files that the command line named; opened in the set-up, once the windows exist.
    void SetCommandLineFiles(std::vector<std::string> names) { commandLineFiles_ = std::move(names); }

    platform::Window* CurrentView;
    DatumZeit NextAlarm{};
    AlarmSounds Sounds;
    std::string NextAlarmLine;
    std::string StatusLine;

private:
    // The navigation commands go to the calendar window, which does the rest.
    void ForwardNavigationToView();
    // The file commands drive the file set Dateien; the options' AutoSave and the help on help too.
    void RegisterFileCommands();
    void CmFileNew();
    void CmOpenAppointments();
    void CmOpenAddresses();
    // Asks before the data goes, then runs the Open dialog for the kind; false when the user kept it.
    bool OpenOwnFile(std::int16_t fileKind);
    void CmSaveAll();
    // False when the file has no name yet and the Save-as command was posted instead.
    bool SaveNamedOrPostSaveAs(std::int16_t fileKind, unsigned saveAsCommand);
    void CmSaveAppointmentsAs();
    void CmSaveAddressesAs();
    void SaveStoreAs(std::int16_t fileKind, unsigned emptyText);
    void ShowNothingToSave(unsigned textNumber);
    void CmImport();
    void CmExport();
    void CmAutoSave();
    void CmHelpUsing();
    platform::LResult EvStatusText(platform::WParam wParam, platform::LParam lParam);
    platform::LResult EvAlarmRecalc();
    platform::LResult EvAddressDeleteCheck(platform::WParam addressId);
    void ScheduleNextAlarm();
    void ShowClock();
    void ReadWindowPosition();
    bool IsSettled(FrameDataFiles::Kind kind);
    bool SaveOrAskForName(FrameDataFiles::Kind kind);
    // Changed data that would be lost is saved, or left, as the user answers; false for Cancel.
    bool SettleChangedData();
    int Ask(unsigned textNumber, unsigned style);

    FrameDataFiles& files_;
    std::vector<std::string> commandLineFiles_;
    AlarmScheduler alarms_{*this, NextAlarm, NextAlarmLine, Sounds};
};
