/*
 * Tests the dialog that moves an appointment to another date and time. A test puts a record into
 * TerminListe, registers a callback that plays the user, runs the modal dialog and compares the
 * stored record. Move bundles these steps for tests that only vary the input. Execute gives 1
 * after a move, 0 after a wrong date and IDCANCEL when Escape closes the dialog.
 */
#include "ui/ClsVerschiebenDlg.h"

#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "tests/ui/CalendarFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using uitests::At;

class VerschiebenDlgTest : public uitests::CalendarTest {
protected:
    ~VerschiebenDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // The appointment of 05.03.1997 10:00 to 11:00 with a reminder at 09:45, in series 7.
    TerminSatz Meeting(std::uint16_t flags = 0) {
        TerminSatz record = uitests::Appointment(At(1997, 3, 5, 10, 0), 11, 0, "Sitzung", flags);
        record.reminder = At(1997, 3, 5, 9, 45);
        record.seriesId = 7;
        record.notes = "Raum 3";
        return record;
    }

    // Types date and time, presses OK and, when the dialog is still open, Escape.
    int Move(const TerminSatz& record, const std::string& date, const std::string& time) {
        Add(record);
        // The callback must be registered before Execute, which returns only when the dialog has
        // ended.
        driver_.Expect(IDD_MOVE, [date, time](platform::Dialog& dialog) {
            dialog.TypeItemText(idc::Move::kDateEdit, date);
            dialog.TypeItemText(idc::Move::kTimeEdit, time);
            dialog.ClickItem(platform::IDOK);
            // A wrong time leaves the dialog open; without Escape Execute would never return.
            if (dialog.IsRunning()) {
                dialog.PressEscape();
            }
        });
        // Index 0 is the record just added only if the store was empty before.
        ClsVerschiebenDlg dialog(nullptr, *LangModule, TerminListe.At(0).Identity());
        return dialog.Execute();
    }

    const TerminSatz& Stored() { return TerminListe.At(0); }

    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
};

TEST_F(VerschiebenDlgTest, OffersTheStartAndMovesEndAndReminderAlong) {
    Add(Meeting());
    driver_.Expect(IDD_MOVE, [](platform::Dialog& dialog) {
        EXPECT_EQ(dialog.GetItemText(idc::Move::kDateEdit, 19), "05.03.1997");
        EXPECT_EQ(dialog.GetItemText(idc::Move::kTimeEdit, 19), "10:00");
        // A two-digit year and a bare hour are accepted: 07.03.1997, 14:00. That is 2 days and 4
        // hours later, so the end goes from 11:00 to 15:00 and the reminder from 09:45 to 13:45 of
        // the new day.
        dialog.TypeItemText(idc::Move::kDateEdit, "7.3.97");
        dialog.TypeItemText(idc::Move::kTimeEdit, "14");
        dialog.ClickItem(platform::IDOK);
    });
    ClsVerschiebenDlg dialog(nullptr, *LangModule, TerminListe.At(0).Identity());
    EXPECT_EQ(dialog.Execute(), 1);
    ASSERT_EQ(TerminListe.Count(), 1);
    EXPECT_EQ(Stored().start, At(1997, 3, 7, 14, 0));
    EXPECT_EQ(Stored().end, At(1997, 3, 7, 15, 0));
    EXPECT_EQ(Stored().reminder, At(1997, 3, 7, 13, 45));
    EXPECT_EQ(Stored().seriesId, 7);
    EXPECT_EQ(Stored().notes, "Raum 3");
}

// Without a time the start falls on midnight, 14 hours after 10:00 of the day before. The end
// moves from 11:00 to 01:00 and the reminder from 09:45 to 23:45, still on the 5th.
TEST_F(VerschiebenDlgTest, AnEmptyTimeMakesAWholeDayEntry) {
    EXPECT_EQ(Move(Meeting(), "06.03.1997", ""), 1);
    EXPECT_EQ(Stored().start, At(1997, 3, 6, 0, 0));
    EXPECT_NE(Stored().flags & TF_NO_TIME, 0);
    EXPECT_EQ(Stored().end, At(1997, 3, 6, 1, 0));
    EXPECT_EQ(Stored().reminder, At(1997, 3, 5, 23, 45));
}

TEST_F(VerschiebenDlgTest, APointInTimeTakesTheNewDayAsItsEndDate) {
    TerminSatz point = Meeting(TF_NO_END);
    // With TF_NO_END the end holds just a date. Shifting it like the start, by 35 days less 90
    // minutes, would give 08.04. 22:30 instead of the new day.
    point.end = At(1997, 3, 5, 0, 0);
    EXPECT_EQ(Move(point, "09.04.1997", "8:30"), 1);
    EXPECT_EQ(Stored().end, At(1997, 4, 9, 0, 0));
}

TEST_F(VerschiebenDlgTest, AYearlySeriesKeepsItsStepAndItsTemplateFollows) {
    TerminSatz birthday = Meeting(TF_YEARLY);
    // In a yearly series the date part of the end is the step, here 1 year, and only its time
    // moves: 11:00 plus 10:30 is 21:30.
    birthday.end = At(1, 0, 0, 11, 0);
    EXPECT_EQ(Move(birthday, "05.03.1997", "20:30"), 1);
    EXPECT_EQ(Stored().end, At(1, 0, 0, 21, 30));
    EXPECT_EQ(Stored().reminder, At(1997, 3, 5, 20, 15));
    EXPECT_EQ(Stored().reminderTemplate, Stored().reminder);
}

TEST_F(VerschiebenDlgTest, AWrongDateEndsWithZeroAndChangesNothing) {
    for (const char* date : {"32.01.1997", "05.13.1997", "5.3"}) {
        boxes_.Expect("Fehlerhaftes Datum.", "Termin verschieben");
        // Move and Stored work on index 0, so the record of the previous round has to go.
        TerminListe.Clear();
        TerminListe.InitEmpty();
        EXPECT_EQ(Move(Meeting(), date, "14:00"), 0) << date;
        EXPECT_EQ(Stored().start, At(1997, 3, 5, 10, 0)) << date;
    }
}

TEST_F(VerschiebenDlgTest, AWrongTimeIsReportedAndTheDialogStaysOpen) {
    for (const char* time : {"25:00", "24:30", "10:60", "1a", "123"}) {
        boxes_.Expect("Fehlerhafte Uhrzeit.", "Fehler");
        TerminListe.Clear();
        TerminListe.InitEmpty();
        // IDCANCEL comes from the Escape in Move and so proves that the dialog was still open
        // after the box.
        EXPECT_EQ(Move(Meeting(), "07.03.1997", time), platform::IDCANCEL) << time;
        EXPECT_EQ(Stored().start, At(1997, 3, 5, 10, 0)) << time;
    }
    // 24:00 is the latest time accepted, as 24:30 fails above. "9.5" means 9:05, not half past
    // nine.
    const std::pair<const char*, TypedTime> accepted[] = {
        {"24:00", {24, 0, false}}, {"9.5", {9, 5, false}}, {"7-45", {7, 45, false}}, {"0", {0, 0, false}}};
    for (const auto& [text, time] : accepted) {
        const std::optional<TypedTime> parsed = ParseTypedTime(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(parsed->hour * 60 + parsed->minute, time.hour * 60 + time.minute) << text;
    }
}

} // namespace
