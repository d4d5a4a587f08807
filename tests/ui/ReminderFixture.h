/*
 * Gives reminder tests a known starting state and the helpers to fill the store and answer popups.
 * The constructor resets the global options and flags and empties the store; a test then adds
 * records with Add, queues the answers with ExpectPopup, lets alarms_ scan or tick, and looks at
 * the result through Find, nextAlarm_ and nextAlarmLine_. Popups must be queued before the call
 * that opens them.
 */
#pragma once

#include "calendar/Benutzer.h"
#include "calendar/ClsListe.h"
#include "calendar/Optionen.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "platform/ProgramStart.h"
#include "platform/Sound.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/AlarmScheduler.h"
#include "ui/ClsVorwarnDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace uitests {

// At(0, 0, 0, 0, 0) gives the year 0 with which the tests mark an appointment without a reminder.
inline DatumZeit At(int year, int month, int day, int hour, int minute) {
    return DatumZeit{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month),
                     static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(hour),
                     static_cast<std::uint8_t>(minute)};
}

// The reminder logic on a plain window in place of the frame, with the store, the clock (24.12.1997
// 14:00), popups, message boxes, program starts and sounds all under the test's control.
class ReminderFixture : public testing::Test {
protected:
    ReminderFixture() {
        // These globals outlive a single test, so without the reset one test's options, open-popup
        // marks and sound ticks would leak into the next.
        Optionen = OptionenSatz{};
        CarryForwardDue = 1;
        RepaintDue = TimerPopupOpen = ScanPopupOpen = 0;
        SoundTicks = 0;
        platform::HoldTimersForTests(true);
        CurrentUser.dateSeparator = '.';
        std::strcpy(CurrentUser.shortDateFormat, "dd.MM.yy");
        TerminListe.InitEmpty();
        window_.Create();
        // The year 9999 means that no reminder is pending; a scan that finds none sets the same
        // value.
        nextAlarm_.year = 9999;
    }
    ~ReminderFixture() override {
        // The driver only collects its failures; they count against the test because they are
        // turned into test failures here.
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
        TerminListe.Clear();
        platform::HoldTimersForTests(false);
    }

    TerminSatz& Add(const char* description, const DatumZeit& start, const DatumZeit& reminder,
                    std::uint16_t flags = 0) {
        TerminSatz record;
        record.start = start;
        record.end = start;
        // The end lies one hour after the start, so 16:05 gives 17:05.
        record.end.hour = static_cast<std::uint8_t>((start.hour + 1) % 24);
        record.reminder = reminder;
        record.flags = flags;
        record.SetShortDescription(description);
        TerminListe.InsertSorted(record);
        // The reference leads into the store, so a test can change the stored record through it
        // without going through InsertSorted again.
        return TerminListe.At(TerminListe.FirstAtOrAfter(start));
    }

    // The only record with this description.
    const TerminSatz& Find(const char* description) {
        for (RecordPos position = 0; position < TerminListe.End(); ++position) {
            if (std::string_view(TerminListe.At(position).shortDescription) == description) {
                return TerminListe.At(position);
            }
        }
        ADD_FAILURE() << "no appointment " << description;
        return TerminListe.At(TerminListe.End());
    }

    // The next popup shows this description and is closed with OK (or Escape).
    void ExpectPopup(const std::string& description, bool ok = true) {
        // The description is captured by value because the step runs later, when ExpectPopup has
        // long returned.
        driver_.Expect(IDD_VORWARNUNG, [description, ok](platform::Dialog& popup) {
            EXPECT_EQ(popup.GetItemText(idc::Vorwarnung::kDescription, 80), description);
            ok ? popup.ClickItem(platform::IDOK) : popup.PressEscape();
        });
    }

    testsupport::WindowsDirectoryGuard windows_;
    LanguageLibrary language_;
    testsupport::ClockGuard clock_{1997, 12, 24, 14, 0, 0};
    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
    // Reset by a test that starts real programs.
    std::optional<platform::ProgramStartRecorder> programs_{std::in_place};
    platform::SoundRecorder sounds_;
    platform::Window window_;
    DatumZeit nextAlarm_{};
    std::string nextAlarmLine_;
    AlarmSounds alarmSounds_;
    // Declared last because it is given references to the members above: they are built before it
    // and destroyed after it. Tests change alarmSounds_ directly and read the scan's result from
    // nextAlarm_.
    AlarmScheduler alarms_{window_, nextAlarm_, nextAlarmLine_, alarmSounds_};
};

} // namespace uitests
