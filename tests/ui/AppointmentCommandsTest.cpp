/*
 * Sends the appointment menu's commands through the main window and checks their effect on the
 * stored record. Press stores an appointment and makes it the pressed one, and Run then routes a
 * command that works on it. Commands that open a dialog need their script in driver_ first, and
 * those that ask or refuse need their box in boxes_. The pressed appointment is remembered by
 * identity, which is why it can be gone by the time a command arrives.
 */
#include "ui/AppointmentCommands.h"

#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "tests/ui/CalendarFixture.h"
#include "ui/ClsAnmerkDlg.h"
#include "ui/ClsEntfernenDlg.h"
#include "ui/ClsVerschiebenDlg.h"
#include "ui/ClsVorwarnZeitDlg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using uitests::At;

const std::string kUndoOver =
    "Wenn Sie diesen Termin als nicht erledigt kennzeichnen, m\xFCssen Sie diesen Termin "
    "sp\xE4ter auch wieder von Hand als erledigt markieren!";

// The clock stands at 26.12.2026 10:00.
class AppointmentCommandsTest : public uitests::CalendarTest {
protected:
    ~AppointmentCommandsTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Puts one appointment in the store and presses it.
    TerminSatz& Press(const TerminSatz& record) {
        Add(record);
        Window().SetPressedAppointment(TerminListe.At(0).Identity());
        // The reference points into the store, so a test sees in it what a command changes.
        // Position 0 is right because the store was empty before.
        return TerminListe.At(0);
    }

    // The expectation covers the routing alone: the command must be handled, whatever it then
    // does.
    void Run(unsigned command) { EXPECT_TRUE(Window().RouteCommand(command)); }

    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
};

// The appointment lies two days after the clock, so it counts as open and the mark is toggled
// without a question.
TEST_F(AppointmentCommandsTest, DoneMarksAnOpenAppointmentAndClearsTheMarkAgain) {
    TerminSatz& record = Press(uitests::Appointment(At(2026, 12, 28, 9, 0), 10, 0, "Offen"));
    Run(CM_APPT_DONE);
    EXPECT_NE(record.flags & TF_DONE, 0);
    Run(CM_APPT_DONE);
    EXPECT_EQ(record.flags & TF_DONE, 0);
}

// The appointment ended six days before the clock, so it counts as done although no flag is set.
// Cancel leaves the flags at 0, and OK sets TF_MANUAL_DONE without TF_DONE, which keeps it open
// despite its date.
TEST_F(AppointmentCommandsTest, ReopeningAPassedAppointmentAsksFirst) {
    TerminSatz& record = Press(uitests::Appointment(At(2026, 12, 20, 9, 0), 10, 0, "Vorbei"));
    boxes_.Expect(kUndoOver, "Kalvento", platform::IDCANCEL);
    Run(CM_APPT_DONE);
    EXPECT_EQ(record.flags, 0);
    boxes_.Expect(kUndoOver, "Kalvento", platform::IDOK);
    Run(CM_APPT_DONE);
    EXPECT_EQ(record.flags & (TF_DONE | TF_MANUAL_DONE), TF_MANUAL_DONE);
}

TEST_F(AppointmentCommandsTest, TheDialogsWorkOnThePressedAppointment) {
    const TerminSatz& record = Press(uitests::Appointment(At(2026, 12, 28, 9, 0), 10, 0, "Termin"));
    boxes_.Expect("Fehlerhaftes Datum.", "Termin verschieben");
    driver_.Expect(IDD_MOVE, [](platform::Dialog& dialog) {
        dialog.TypeItemText(idc::Move::kDateEdit, "32.1.2027");
        dialog.ClickItem(platform::IDOK);
    });
    Run(CM_APPT_MOVE);
    // Day 32 is refused with the box, and the appointment keeps its start.
    EXPECT_EQ(TerminListe.At(0).start, At(2026, 12, 28, 9, 0));
    driver_.Expect(IDD_LEAD_TIME, [](platform::Dialog& dialog) {
        dialog.TypeItemText(idc::LeadTime::kNewDays, "0");
        dialog.TypeItemText(idc::LeadTime::kNewHours, "1");
        dialog.TypeItemText(idc::LeadTime::kNewMinutes, "0");
        dialog.ClickItem(platform::IDOK);
    });
    Run(CM_APPT_LEAD_TIME);
    // A lead time of one hour before 9:00 puts the reminder at 8:00 on the same day.
    EXPECT_EQ(record.reminder, At(2026, 12, 28, 8, 0));
    driver_.Expect(IDD_DELETE_SERIES, [](platform::Dialog& dialog) { dialog.ClickItem(platform::IDOK); });
    Run(CM_APPT_DELETE);
    EXPECT_EQ(TerminListe.Count(), 0);
}

// The menu was opened on an appointment that a reminder popup or the carry-forward deleted meanwhile.
TEST_F(AppointmentCommandsTest, ACommandOnAnAppointmentGoneSaysSoAndOpensNothing) {
    Press(uitests::Appointment(At(2026, 12, 28, 9, 0), 10, 0, "Termin"));
    // The neighbour is a day later and so sorts second. First and DeleteCurrent remove the pressed
    // appointment, and the neighbour moves up to position 0, where a command going by position
    // instead of identity would hit it.
    Add(uitests::Appointment(At(2026, 12, 29, 9, 0), 10, 0, "Nachbar"));
    TerminListe.First();
    TerminListe.DeleteCurrent();
    for (const unsigned command : kAppointmentCommands) {
        boxes_.Expect(LoadLangText(IDS_APPOINTMENT_GONE), LoadLangText(IDS_ERROR_CAPTION));
        Run(command);
    }
    ASSERT_EQ(TerminListe.Count(), 1);
    EXPECT_EQ(TerminListe.At(0).flags, 0);
}

TEST_F(AppointmentCommandsTest, NotesChangeTheAppointmentAndEveryCommandBeepsWithoutOne) {
    TerminSatz& record = Press(uitests::Appointment(At(2026, 12, 28, 9, 0), 10, 0, "Termin"));
    driver_.Expect(IDD_NOTES, [](platform::Dialog& dialog) {
        dialog.TypeItemText(idc::Notes::kNotesEdit, "Unterlagen");
        dialog.ClickItem(platform::IDOK);
    });
    Run(CM_APPT_NOTES);
    EXPECT_EQ(record.notes, "Unterlagen");

    // With no appointment pressed, each of the six commands is expected to beep once. No dialog or
    // box is scripted for them.
    Window().SetPressedAppointment(kNoRecordId);
    const int beeps = platform::BeepCountForTests();
    for (const unsigned command : kAppointmentCommands) {
        Run(command);
    }
    EXPECT_EQ(platform::BeepCountForTests(), beeps + 6);
}

} // namespace
