/*
 * Tests the appointment search, from folding letters to the calendar jumping to the day that was
 * found. The fixture stores six appointments and passes target_ to the dialog, which writes the
 * chosen day there and returns 1. A search fills the result list in time order, and the radio
 * buttons sort the last search again. The texts are in code page 1252, so umlauts appear as single
 * bytes such as \xFC. The last test goes through RunSearchCommand and checks the calendar window
 * and SelectedDate.
 */
#include "ui/ClsSuchenDlg.h"

#include "calendar/CommandIds.h"
#include "calendar/CurrentDate.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/ModalDriver.h"
#include "tests/calendar/CurrentUserGuard.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/CalendarFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kNotFound = "Suchbegriff nicht gefunden!";

TEST(LowerCaseGerman, FoldsAsciiAndTheCapitalUmlautsOnly) {
    // Some literals are split because a hex escape takes in all hex digits that follow: "\xDCber"
    // would read b and e as part of the number. The capital umlauts lie 0x20 below the small ones,
    // as in \xC4 and \xE4.
    const std::pair<std::string, std::string> cases[] = {
        {"ABC xyz 10.30", "abc xyz 10.30"},
        {"\xC4rger \xD6l \xDC"
         "ber",
         "\xE4rger \xF6l \xFC"
         "ber"},
        {"Stra\xDF"
         "e",
         "stra\xDF"
         "e"},                                // ß has no capital here and stays
        {"\xC9t\xE9 \xC0", "\xC9t\xE9 \xC0"}, // other accented capitals stay
        {"", ""},
    };
    // The pair is copied on purpose, because LowerCaseGerman changes its argument in place and the
    // table is const.
    for (auto [text, expected] : cases) {
        LowerCaseGerman(text);
        EXPECT_EQ(text, expected);
    }
}

class SuchenDlgTest : public uitests::CalendarTest {
protected:
    // The appointments are added in order of time, which is also the order the results are
    // expected in. Their texts set up the cases below: M\xFCller in two spellings, 10.30 beside
    // 10-30, and gamma as the latest record.
    SuchenDlgTest() {
        Add(uitests::Appointment(uitests::At(2026, 3, 2, 9), 10, 0, "beta"));
        Add(uitests::Appointment(uitests::At(2026, 4, 1, 9), 10, 0, "M\xFCller anrufen"));
        Add(uitests::Appointment(uitests::At(2026, 5, 7, 9), 10, 0, "Alpha 10.30"));
        Add(uitests::Appointment(uitests::At(2026, 6, 3, 9), 10, 0, "Treffen mit M\xDCLLER"));
        Add(uitests::Appointment(uitests::At(2026, 7, 4, 9), 10, 0, "10-30 Uhr"));
        Add(uitests::Appointment(uitests::At(2027, 1, 9, 9), 10, 0, "gamma"));
    }
    ~SuchenDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Returns the rows as displayed, date and description together, so one comparison covers the
    // matches, their order and the date format.
    static std::vector<std::string> Results(platform::Dialog& d) {
        std::vector<std::string> lines;
        for (int i = 0; i < d.GetCount(idc::AppointmentSearch::kResults); ++i) {
            lines.push_back(d.GetString(idc::AppointmentSearch::kResults, i));
        }
        return lines;
    }

    static void Search(platform::Dialog& d, const std::string& term, bool caseSensitive = false) {
        d.TypeItemText(idc::AppointmentSearch::kTerm, term);
        // A click toggles the box, so it is clicked only when its state differs from the one
        // wanted. An unticked box with caseSensitive false is left alone.
        if ((d.GetCheck(idc::AppointmentSearch::kCaseSensitive) == platform::BF_CHECKED) != caseSensitive) {
            d.ClickItem(idc::AppointmentSearch::kCaseSensitive);
        }
        d.ClickItem(idc::AppointmentSearch::kSearch);
    }

    int Run(const platform::ModalDriver::Step& step) {
        driver_.Expect(IDD_APPOINTMENT_SEARCH, step);
        // The dialog gets the address of target_ and writes the found day through it. The member
        // outlives the dialog, so tests can read it after Run.
        return ClsSuchenDlg(nullptr, *LangModule, &target_).Execute();
    }

    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
    // A day on which no appointment lies, so an unchanged target is easy to tell from a found one.
    Datum target_ = uitests::Day(2000, 1, 1);
};

TEST_F(SuchenDlgTest, FindsTheTermInTheDescriptionsWithAndWithoutCase) {
    struct Case {
        std::string term;
        bool caseSensitive;
        std::vector<std::string> results;
    };
    // Without case, "m\xFCl" also finds M\xDCLLER because the capital umlaut is folded; with case
    // it matches neither spelling. The dot in "10.30" is an ordinary character and does not match
    // 10-30. An empty term lists all appointments.
    const std::vector<Case> cases = {
        {"m\xFCl", false, {"01.04.2026  M\xFCller anrufen", "03.06.2026  Treffen mit M\xDCLLER"}},
        {"m\xFCl", true, {}},
        {"M\xFCl", true, {"01.04.2026  M\xFCller anrufen"}},
        {"10.30", false, {"07.05.2026  Alpha 10.30"}},
        {"GAMMA", false, {"09.01.2027  gamma"}}, // the last record of the store
        {"",
         false,
         {"02.03.2026  beta", "01.04.2026  M\xFCller anrufen", "07.05.2026  Alpha 10.30",
          "03.06.2026  Treffen mit M\xDCLLER", "04.07.2026  10-30 Uhr", "09.01.2027  gamma"}},
    };
    for (const Case& c : cases) {
        // An empty result brings up a message box, so it is announced for those cases only.
        if (c.results.empty()) {
            boxes_.Expect(kNotFound, "Suchen", platform::IDOK,
                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
        }
        Run([&](platform::Dialog& d) {
            Search(d, c.term, c.caseSensitive);
            EXPECT_EQ(Results(d), c.results) << c.term;
            d.PressEscape();
        });
    }
}

TEST_F(SuchenDlgTest, OrderRadiosResortTheLastSearchOnly) {
    Run([](platform::Dialog& d) {
        d.ClickItem(idc::AppointmentSearch::kAlphabetical); // before the first search: nothing
        EXPECT_EQ(d.GetCount(idc::AppointmentSearch::kResults), 0);
        // Back to time order, which the first search below expects.
        d.ClickItem(idc::AppointmentSearch::kByTime);
        Search(d, "a");
        EXPECT_EQ(Results(d), (std::vector<std::string>{"02.03.2026  beta", "01.04.2026  M\xFCller anrufen",
                                                        "07.05.2026  Alpha 10.30", "09.01.2027  gamma"}));
        // The term typed since then is not used: the order applies to the last search.
        d.TypeItemText(idc::AppointmentSearch::kTerm, "gamma");
        d.ClickItem(idc::AppointmentSearch::kAlphabetical);
        // The rows are sorted by description and not by the date in front: Alpha, beta, gamma,
        // M\xFCller. The typed "gamma" would have left a single row.
        EXPECT_EQ(Results(d),
                  (std::vector<std::string>{"07.05.2026  Alpha 10.30", "02.03.2026  beta",
                                            "09.01.2027  gamma", "01.04.2026  M\xFCller anrufen"}));
        // An empty term lists everything, and its order can be switched too.
        Search(d, "");
        d.ClickItem(idc::AppointmentSearch::kAlphabetical);
        // Digits sort before letters, and "10-30 Uhr" therefore moves ahead of Alpha.
        EXPECT_EQ(d.GetString(idc::AppointmentSearch::kResults, 0), "04.07.2026  10-30 Uhr");
        EXPECT_EQ(d.GetString(idc::AppointmentSearch::kResults, 1), "07.05.2026  Alpha 10.30");
        d.PressEscape();
    });
}

TEST_F(SuchenDlgTest, GoToNeedsAChoiceAndADoubleClickActsAsGoTo) {
    EXPECT_EQ(Run([](platform::Dialog& d) {
                  Search(d, "M\xFCLLER");
                  // Without a selected row the button does nothing: the dialog stays open and the
                  // target is not written.
                  d.ClickItem(idc::AppointmentSearch::kGoTo); // nothing chosen yet
                  EXPECT_TRUE(d.IsRunning());
                  d.ClickItem(platform::IDCANCEL);
              }),
              platform::IDCANCEL);
    EXPECT_EQ(target_, uitests::Day(2000, 1, 1));
    EXPECT_EQ(Run([](platform::Dialog& d) {
                  Search(d, "M\xFCLLER");
                  // Row 1 is the later of the two matches, 3 June 2026.
                  d.DoubleClickItem(idc::AppointmentSearch::kResults, 1);
                  EXPECT_TRUE(d.IsRunning()); // the double click posts "Gehe zu"
                  // The posted command waits until the messages are delivered. This must happen
                  // inside the step, because nothing else here would close the dialog.
                  platform::DeliverPostedMessages();
              }),
              1);
    EXPECT_EQ(target_, uitests::Day(2026, 6, 3));
}

TEST_F(SuchenDlgTest, AnAppointmentDeletedWhileTheDialogIsOpenMovesNothing) {
    // The counter runs on across tests, so only the difference is checked.
    const int beeps = platform::BeepCountForTests();
    EXPECT_EQ(Run([](platform::Dialog& d) {
                  Search(d, "gamma");
                  // gamma has the latest date and is the last record, so End() - 1 points to it.
                  // The result row still refers to it after the deletion.
                  TerminListe.SetCursor(TerminListe.End() - 1);
                  TerminListe.DeleteCurrent();
                  d.SetSelIndex(idc::AppointmentSearch::kResults, 0);
                  d.ClickItem(idc::AppointmentSearch::kGoTo);
              }),
              1);
    EXPECT_EQ(target_, uitests::Day(2000, 1, 1));
    EXPECT_EQ(platform::BeepCountForTests(), beeps + 1);
}

TEST_F(SuchenDlgTest, ALongTermIsCutToWhatADescriptionHolds) {
    // 49 characters is the length the search term is cut to. If the 255 typed ones were searched
    // for, this appointment could not match.
    Add(uitests::Appointment(uitests::At(2026, 8, 1, 9), 10, 0, std::string(49, 'x').c_str()));
    Run([](platform::Dialog& d) {
        Search(d, std::string(255, 'x'));
        EXPECT_EQ(d.GetItemText(idc::AppointmentSearch::kTerm, 300).size(), 49u);
        EXPECT_EQ(d.GetCount(idc::AppointmentSearch::kResults), 1);
        d.PressEscape();
    });
}

TEST_F(SuchenDlgTest, MonthFirstUsersSeeTheirDateOrder) {
    // The order comes from the pattern and the separator from the first argument. 2 March is shown
    // as 03/02/2026, with four digits for the year although the pattern has two.
    CurrentUserGuard user('/', "MM.dd.yy");
    Run([](platform::Dialog& d) {
        Search(d, "beta");
        EXPECT_EQ(Results(d), std::vector<std::string>{"03/02/2026  beta"});
        d.PressEscape();
    });
}

// The frame's command reaches the calendar window, which moves to the chosen appointment's day.
TEST_F(SuchenDlgTest, TheCommandMovesTheCalendarToTheFoundAppointment) {
    // TheView is set before the command runs and cleared at the end, so the global keeps no
    // pointer to this test's window.
    TheView = &Window();
    driver_.Expect(IDD_APPOINTMENT_SEARCH, [](platform::Dialog& d) {
        Search(d, "gamma");
        d.SetSelIndex(idc::AppointmentSearch::kResults, 0);
        d.ClickItem(idc::AppointmentSearch::kGoTo);
    });
    RunSearchCommand(Window());
    // Both the window's own date and the global SelectedDate have to move to the day found.
    EXPECT_EQ(Window().DisplayDate, uitests::Day(2027, 1, 9));
    EXPECT_EQ(SelectedDate, uitests::Day(2027, 1, 9));

    TerminListe.Clear();
    TerminListe.InitEmpty();
    // With no appointments the command ends at this message. No dialog step is queued, because the
    // search dialog is not expected to open.
    boxes_.Expect("Es sind keine Termine vorhanden!", "Suchen");
    RunSearchCommand(Window());
    TheView = nullptr;
}

} // namespace
