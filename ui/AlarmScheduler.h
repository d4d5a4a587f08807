#pragma once

#include "calendar/DatumZeit.h"
#include "platform/Messages.h"
#include "ui/Options.h"

#include <cstdint>
#include <string>

namespace platform {
class Window;
}

// State of the reminder timer shared with the rest of the program.
extern std::uint8_t CarryForwardDue; // a carry-forward is wanted at the next chance
extern std::uint8_t RepaintDue;      // the calendar window is redrawn in this tick
extern std::uint8_t TimerPopupOpen;  // the timer has a reminder popup open
extern std::uint8_t ScanPopupOpen;   // the scan has a reminder popup open
extern std::uint16_t SoundTicks;     // ticks counted while a popup is open

// The frame's reminder logic: the one-second tick, the carry-forward of open hand-finished appointments,
// the scan for the next reminder and the reminder popups with their sound.
//
// Popups never open inside a timer tick or a store change: Qt does not deliver a timer again while its
// handler sits in a nested loop, and a store change must finish before a popup changes the store again.
// Both post a request to this object instead; repeated recompute requests are merged into one scan.
class AlarmScheduler : public platform::MessageTarget {
public:
    AlarmScheduler(platform::Window& frame, DatumZeit& nextAlarm, std::string& nextAlarmLine,
                   const AlarmSounds& sounds);
    ~AlarmScheduler() override;
    AlarmScheduler(const AlarmScheduler&) = delete;
    AlarmScheduler& operator=(const AlarmScheduler&) = delete;

    // One tick of the frame's timer 2 (the clock text is the frame's).
    void Tick();
    // UM_ALARM_RECALC: a scan once the change that sent it has finished.
    void Recalc();
    // Finds the next reminder, shows due ones at once and puts the next one into the status bar.
    void ScheduleNextAlarm();

    platform::LResult HandleMessage(unsigned message, platform::WParam wParam,
                                    platform::LParam lParam) override;

private:
    void NoteDateChange();
    void CarryForward();
    void RequestTimerPopup();
    void ShowTimerPopup();
    // One walk over the store; true when it showed a popup (the walk then ends, as the store changed).
    bool ScanPass(std::string& description);
    // Runs the popup for NextAlarm; false when it could not be built. doneOrMoved: the popup marked the
    // appointment done or moved it.
    bool RunPopup(bool& doneOrMoved);
    void ComposeNextAlarmLine(const std::string& description);
    void PlayDueSound();

    platform::Window& frame_;
    DatumZeit& nextAlarm_;
    std::string& nextAlarmLine_;
    const AlarmSounds& sounds_;
    platform::WindowHandle handle_;
    Datum lastTickDate_{};
    bool scanPosted_ = false;
    bool popupPosted_ = false;
    bool popupFailed_ = false; // this scan could not show a popup
};
