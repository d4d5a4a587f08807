/*
 * Checks the lead time dialog by running it modally on one stored appointment, with steps that
 * type and click as a user would. Run puts the appointment into the shared TerminListe, gives the
 * dialog its identity and copies the stored record back, so the tests judge what reached the
 * store. What the dialog offers is the time from the fixture's clock to the start; the reminder it
 * sets is the start less the lead.
 */
#include "ui/ClsVorwarnZeitDlg.h"

#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "tests/ui/CalendarFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using uitests::At;

// The clock of the fixture stands at 26.12.2026 10:00.
class VorwarnZeitDlgTest : public uitests::CalendarTest {
protected:
    // What the driver gathered is reported once the test body is over; gtest still counts a
    // failure raised here against the running test.
    ~VorwarnZeitDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Runs the dialog on the appointment put into the store; the appointment then holds what the store holds.
    int Run(TerminSatz& appointment, const std::function<void(platform::Dialog&)>& step) {
        TerminListe.InsertSorted(appointment);
        // Taken straight after the insert, while the store's cursor is on the new record.
        const RecordId stored = TerminListe.Current().Identity();
        // The step has to be registered first, since Execute returns only when the dialog has
        // ended.
        driver_.Expect(IDD_LEAD_TIME, step);
        ClsVorwarnZeitDlg dialog(nullptr, *LangModule, stored);
        const int result = dialog.Execute();
        // The record must be fetched before the store is emptied; emptying it lets a test call Run
        // again with the same appointment.
        appointment = *TerminListe.Find(stored);
        TerminListe.InitEmpty();
        return result;
    }

    static void TypeLead(platform::Dialog& dialog, const std::string& days, const std::string& hours,
                         const std::string& minutes) {
        dialog.TypeItemText(idc::LeadTime::kNewDays, days);
        dialog.TypeItemText(idc::LeadTime::kNewHours, hours);
        dialog.TypeItemText(idc::LeadTime::kNewMinutes, minutes);
    }

    // The new lead time on offer, as days/hours/minutes.
    static std::string Offered(const platform::Dialog& dialog) {
        return dialog.GetItemText(idc::LeadTime::kNewDays, 40) + "/" +
               dialog.GetItemText(idc::LeadTime::kNewHours, 40) + "/" +
               dialog.GetItemText(idc::LeadTime::kNewMinutes, 40);
    }

    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
};

TEST_F(VorwarnZeitDlgTest, WithoutReminderOffersTheTimeLeftAndOkSetsIt) {
    TerminSatz appointment = uitests::Appointment(At(2026, 12, 27, 12, 30), 13, 0, "Zahnarzt");
    const int result = Run(appointment, [](platform::Dialog& dialog) {
        EXPECT_EQ(dialog.GetItemText(idc::LeadTime::kOldDays, 40), "Keine");
        EXPECT_EQ(dialog.GetItemText(idc::LeadTime::kOldHours, 40), "");
        // From 26.12. 10:00 to 27.12. 12:30 are 1 day, 2 hours and 30 minutes.
        EXPECT_EQ(Offered(dialog), "1/2/30");
        // Hours and minutes keep the offered 2 and 30, so the reminder becomes 12:30 less 2:30,
        // 10:00 on the day of the start.
        dialog.TypeItemText(idc::LeadTime::kNewDays, "0");
        dialog.ClickItem(platform::IDOK);
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(appointment.reminder, At(2026, 12, 27, 10, 0));
}

TEST_F(VorwarnZeitDlgTest, AFarStartOffersTheLongestLeadThatOkAccepts) {
    TerminSatz appointment = uitests::Appointment(At(2030, 6, 1, 10, 0), 11, 0, "Weit weg");
    const int result = Run(appointment, [](platform::Dialog& dialog) {
        // The start is over three years ahead, more than 999 days, so the offer stops at its upper
        // limit.
        EXPECT_EQ(Offered(dialog), "999/23/59");
        dialog.ClickItem(platform::IDOK);
        EXPECT_FALSE(dialog.IsRunning());
    });
    EXPECT_EQ(result, 2);
    // 999 days, 23:59 is one minute short of 1000 days, and 1000 days before 1.6.2030 is 5.9.2027.
    EXPECT_EQ(appointment.reminder, At(2027, 9, 5, 10, 1));
}

TEST_F(VorwarnZeitDlgTest, APassedStartShowsTheOldLeadAndOffersNothingLeft) {
    TerminSatz appointment = uitests::Appointment(At(1997, 3, 5, 10, 0), 11, 0, "Alt");
    appointment.reminder = At(1997, 3, 4, 7, 45);
    Run(appointment, [](platform::Dialog& dialog) {
        EXPECT_EQ(dialog.GetItemText(idc::LeadTime::kOldDays, 40), "1 Tage");
        EXPECT_EQ(dialog.GetItemText(idc::LeadTime::kOldHours, 40), "2 Stunden");
        EXPECT_EQ(dialog.GetItemText(idc::LeadTime::kOldMinutes, 40), "15 Minuten");
        EXPECT_EQ(Offered(dialog), "0/0/0");
        dialog.ClickItem(platform::IDOK);
    });
    // A lead of zero puts the reminder on the start itself; it does not remove it.
    EXPECT_EQ(appointment.reminder, appointment.start);
}

TEST_F(VorwarnZeitDlgTest, ALeadOutOfRangeIsRefusedAndChangesNothing) {
    struct Case {
        const char* days;
        const char* hours;
        const char* minutes;
    };
    // The first five fail in a single field; the last is in range, but 999 days before 1.1.1801
    // falls in 1798.
    const Case refused[] = {
        {"-5", "0", "0"}, {"99999999", "0", "0"}, {"x", "0", "0"},
        {"0", "24", "0"}, {"0", "0", "60"},       {"999", "0", "0"}, // before 1800
    };
    TerminSatz appointment = uitests::Appointment(At(1801, 1, 1, 10, 0), 11, 0, "Frueh");
    for (const Case& c : refused) {
        boxes_.Expect("Fehlerhafte Uhrzeit.", "Fehler");
        const int result = Run(appointment, [&c](platform::Dialog& dialog) {
            TypeLead(dialog, c.days, c.hours, c.minutes);
            dialog.ClickItem(platform::IDOK);
            // A refused OK leaves the dialog open, so the step has to end it with Escape, or
            // Execute would not return.
            EXPECT_TRUE(dialog.IsRunning()) << c.days << " " << c.hours << " " << c.minutes;
            dialog.PressEscape();
        });
        EXPECT_EQ(result, platform::IDCANCEL);
        // Year 0 means no reminder, as the appointment had at first.
        EXPECT_EQ(appointment.reminder.year, 0) << c.days << " " << c.hours << " " << c.minutes;
    }
}

TEST_F(VorwarnZeitDlgTest, AYearlySeriesKeepsTheNewReminderInItsTemplate) {
    TerminSatz birthday = uitests::Appointment(At(2027, 3, 5, 10, 0), 11, 0, "Geburtstag", TF_YEARLY);
    Run(birthday, [](platform::Dialog& dialog) {
        TypeLead(dialog, "1", "0", "0");
        dialog.ClickItem(platform::IDOK);
    });
    EXPECT_EQ(birthday.reminder, At(2027, 3, 4, 10, 0));
    // A series holds the reminder twice, and the dialog has to set both.
    EXPECT_EQ(birthday.reminderTemplate, birthday.reminder);
}

} // namespace
