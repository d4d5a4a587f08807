/*
 * Runs the dialog that deletes repetitions of an appointment and compares what is left in the
 * global TerminListe with what was chosen. A test fills the store, then Run puts the cursor on a
 * record, queues a step and executes the dialog. The step acts inside Execute, so it sees the open
 * lists and has to close the dialog itself. Stored then renders the surviving records as text,
 * which shows both which ones went and in what order the rest stand.
 */
#include "ui/ClsEntfernenDlg.h"

#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "tests/ui/CalendarFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using uitests::At;

class EntfernenDlgTest : public uitests::CalendarTest {
protected:
    // Failures that the driver collected during a dialog become test failures here, so the tests
    // need no check of their own.
    ~EntfernenDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Five daily meetings of series 5 from 1.3.2027, with a stranger of series 9 between them.
    void AddSeries() {
        for (int day = 1; day <= 5; ++day) {
            TerminSatz record = uitests::Appointment(At(2027, 3, day, 10, 0), 11, 0, "Sitzung");
            record.seriesId = 5;
            Add(record);
        }
        // At 8:00 on the 4th it sorts before that day's meeting and takes position 3, in the
        // middle of series 5. Deleting a run of neighbouring positions instead of matching the
        // series would remove it.
        TerminSatz stranger = uitests::Appointment(At(2027, 3, 4, 8, 0), 9, 0, "Fremd");
        stranger.seriesId = 9;
        Add(stranger);
    }

    // The cursor is set before the dialog is built, and the step is queued before Execute, which
    // comes back only once the step has closed the dialog.
    int Run(RecordPos at, const std::function<void(platform::Dialog&)>& step) {
        TerminListe.SetCursor(at);
        driver_.Expect(IDD_DELETE_SERIES, step);
        ClsEntfernenDlg dialog(nullptr, *LangModule);
        return dialog.Execute();
    }

    static std::vector<std::string> Entries(platform::Dialog& dialog, int list) {
        std::vector<std::string> entries;
        for (int i = 0; i < dialog.GetCount(list); ++i) {
            entries.push_back(dialog.GetString(list, i));
        }
        return entries;
    }

    // The description is added to the date and time because records of the same hour can be told
    // apart only by it.
    static std::vector<std::string> Stored() {
        std::vector<std::string> texts;
        for (RecordPos at = 0; at < TerminListe.End(); ++at) {
            texts.push_back(RepetitionEntry(TerminListe.At(at)) + " " + TerminListe.At(at).shortDescription);
        }
        return texts;
    }

    platform::ModalDriver driver_;
};

TEST_F(EntfernenDlgTest, OffersOnlyLaterRepetitionsAndDeletesThoseChosenInDateOrder) {
    AddSeries(); // store order: 1., 2., 3., 4. 8:00 stranger, 4., 5.
    // Position 2 is the meeting of the 3rd, so only the 4th and 5th are offered; the two earlier
    // ones and the stranger are not.
    const int result = Run(2, [](platform::Dialog& dialog) {
        EXPECT_EQ(dialog.GetItemText(idc::DeleteSeries::kWhen, 80), "3.03.2027  10:00 - 11:00");
        EXPECT_EQ(dialog.GetItemText(idc::DeleteSeries::kDescription, 80), "Sitzung");
        EXPECT_EQ(Entries(dialog, idc::DeleteSeries::kKeepList),
                  (std::vector<std::string>{"4.03.2027  10:00 - 11:00", "5.03.2027  10:00 - 11:00"}));
        EXPECT_TRUE(Entries(dialog, idc::DeleteSeries::kDeleteList).empty());
        // The 5th is moved before the 4th. A list that merely appended would show them in that
        // order, while the expected one is sorted by date.
        dialog.DoubleClickItem(idc::DeleteSeries::kKeepList, 1);
        dialog.DoubleClickItem(idc::DeleteSeries::kKeepList, 0);
        EXPECT_EQ(Entries(dialog, idc::DeleteSeries::kDeleteList),
                  (std::vector<std::string>{"4.03.2027  10:00 - 11:00", "5.03.2027  10:00 - 11:00"}));
        dialog.ClickItem(platform::IDOK);
    });
    EXPECT_EQ(result, 1);
    // The record under the cursor goes together with the chosen ones: the 3rd, 4th and 5th are
    // deleted.
    EXPECT_EQ(Stored(), (std::vector<std::string>{"1.03.2027  10:00 - 11:00 Sitzung",
                                                  "2.03.2027  10:00 - 11:00 Sitzung",
                                                  "4.03.2027   8:00 -  9:00 Fremd"}));
}

TEST_F(EntfernenDlgTest, WithoutSeriesOnlyTheAppointmentGoes) {
    // Both records keep the seriesId that Appointment gives them. If that value counted as a
    // series, the second would be offered as a repetition of the first.
    Add(uitests::Appointment(At(2027, 3, 1, 10, 0), 11, 0, "Einzeln"));
    Add(uitests::Appointment(At(2027, 3, 2, 10, 0), 11, 0, "Auch einzeln"));
    Run(0, [](platform::Dialog& dialog) {
        EXPECT_EQ(dialog.GetCount(idc::DeleteSeries::kKeepList), 0);
        EXPECT_EQ(dialog.GetCount(idc::DeleteSeries::kDeleteList), 0);
        dialog.ClickItem(platform::IDOK);
    });
    EXPECT_EQ(Stored(), (std::vector<std::string>{"2.03.2027  10:00 - 11:00 Auch einzeln"}));
}

TEST_F(EntfernenDlgTest, AYearlySeriesGoesWholeAndItsEntriesCannotBeKept) {
    for (int year = 2027; year <= 2029; ++year) {
        // The first year is the entry itself; the following ones also carry TF_GENERATED.
        TerminSatz record = uitests::Appointment(At(year, 7, 14, 0, 0), 0, 0, "Geburtstag",
                                                 TF_NO_TIME | TF_NO_END |
                                                     (year == 2027 ? TF_YEARLY : TF_YEARLY | TF_GENERATED));
        record.seriesId = 3;
        Add(record);
    }
    // The counter runs on across tests, so only its increase is compared.
    const int beeps = platform::BeepCountForTests();
    Run(0, [](platform::Dialog& dialog) {
        EXPECT_EQ(dialog.GetItemText(idc::DeleteSeries::kWhen, 80), "14.07.2027");
        EXPECT_EQ(Entries(dialog, idc::DeleteSeries::kDeleteList),
                  (std::vector<std::string>{"14.07.2028", "14.07.2029"}));
        EXPECT_FALSE(dialog.IsItemEnabled(idc::DeleteSeries::kAllToKeep));
        // The entry may not leave the delete list: the double click beeps and the count stays at
        // 2.
        dialog.DoubleClickItem(idc::DeleteSeries::kDeleteList, 0);
        EXPECT_EQ(dialog.GetCount(idc::DeleteSeries::kDeleteList), 2);
        dialog.ClickItem(platform::IDOK);
    });
    EXPECT_EQ(platform::BeepCountForTests(), beeps + 1);
    EXPECT_EQ(TerminListe.Count(), 0);
}

TEST_F(EntfernenDlgTest, AWholeDayEntryShowsItsEndTimeUnlessItHasNone) {
    for (int day = 1; day <= 3; ++day) {
        TerminSatz record = uitests::Appointment(At(2027, 3, day, 0, 0), 17, 30, "Messe", TF_NO_TIME);
        record.seriesId = 4;
        Add(record);
    }
    // With TF_NO_END as well, the entry shows its date alone; the three before it have only
    // TF_NO_TIME and so still show 17:30.
    TerminSatz open = uitests::Appointment(At(2027, 3, 4, 0, 0), 0, 0, "Messe", TF_NO_TIME | TF_NO_END);
    open.seriesId = 4;
    Add(open);
    Run(0, [](platform::Dialog& dialog) {
        EXPECT_EQ(dialog.GetItemText(idc::DeleteSeries::kWhen, 80), "1.03.2027 - 17:30");
        EXPECT_EQ(Entries(dialog, idc::DeleteSeries::kKeepList),
                  (std::vector<std::string>{"2.03.2027 - 17:30", "3.03.2027 - 17:30", "4.03.2027"}));
        dialog.DoubleClickItem(idc::DeleteSeries::kKeepList, 0);
        dialog.ClickItem(platform::IDOK);
    });
    EXPECT_EQ(Stored(), (std::vector<std::string>{"3.03.2027 - 17:30 Messe", "4.03.2027 Messe"}));
}

TEST_F(EntfernenDlgTest, EqualRepetitionsDeleteOneEachAndCancelDeletesNothing) {
    AddSeries();
    TerminSatz twin = uitests::Appointment(At(2027, 3, 5, 10, 0), 11, 0, "Zwilling");
    twin.seriesId = 5;
    Add(twin);
    // Position 3 is the stranger. Escape must spare even the record under the cursor, so all 7
    // stay: five meetings, the stranger and the twin.
    Run(3, [](platform::Dialog& dialog) { dialog.PressEscape(); });
    EXPECT_EQ(TerminListe.Count(), 7);
    Run(0, [](platform::Dialog& dialog) {
        dialog.ClickItem(idc::DeleteSeries::kAllToDelete);
        EXPECT_EQ(dialog.GetCount(idc::DeleteSeries::kDeleteList), 5);
        EXPECT_EQ(dialog.GetCount(idc::DeleteSeries::kKeepList), 0);
        // The list holds the 2nd, 3rd, 4th, 5th and 5th; index 4 is the later twin, Zwilling,
        // which therefore survives.
        dialog.DoubleClickItem(idc::DeleteSeries::kDeleteList, 4); // one of the twins stays
        dialog.ClickItem(platform::IDOK);
    });
    EXPECT_EQ(Stored(), (std::vector<std::string>{"4.03.2027   8:00 -  9:00 Fremd",
                                                  "5.03.2027  10:00 - 11:00 Zwilling"}));
}

// Twins look alike in the lists; each entry still stands for its own record, also when the store changes
// while the dialog is open.
TEST_F(EntfernenDlgTest, TheTwinKeptIsTheOneChosenWhateverTheStoreDidMeanwhile) {
    AddSeries();
    TerminSatz twin = uitests::Appointment(At(2027, 3, 5, 10, 0), 11, 0, "Zwilling");
    twin.seriesId = 5;
    Add(twin);
    Run(0, [](platform::Dialog& dialog) {
        dialog.ClickItem(idc::DeleteSeries::kAllToDelete);
        // Index 3 is the meeting called Sitzung, the twin that stands first in the store.
        dialog.DoubleClickItem(idc::DeleteSeries::kDeleteList, 3); // the first of the twins stays
        // Something in front of the series comes in, which moves every position on.
        TerminListe.InsertSorted(uitests::Appointment(At(2027, 2, 1, 10, 0), 11, 0, "Neu"));
        // The new record now has position 0 and the one under the cursor has moved to 1. Positions
        // remembered from the opening would delete Neu and miss the meeting of the 1st.
        dialog.ClickItem(platform::IDOK);
    });
    EXPECT_EQ(Stored(),
              (std::vector<std::string>{"1.02.2027  10:00 - 11:00 Neu", "4.03.2027   8:00 -  9:00 Fremd",
                                        "5.03.2027  10:00 - 11:00 Sitzung"}));
}

} // namespace
