/*
 * Checks that a program named in an appointment file starts only with the user's consent, and that
 * the consent is remembered for that command. A file is written with an autostart appointment
 * whose command touches a marker file, so the marker's existence proves that the program really
 * ran. OpenAndRemind loads the file and triggers the reminder scan, which leads to the question,
 * the start or the ordinary popup. The approval itself is kept in the INI file of the test's
 * Windows directory.
 */
#include "ui/AutostartApproval.h"
#include "calendar/ClsDateien.h"
#include "calendar/LangText.h"
#include "calendar/ProductCaption.h"
#include "calendar/TextFormat.h"
#include "language/ResourceIds.h"
#include "platform/File.h"
#include "tests/calendar/AppointmentFileBuilder.h"
#include "tests/ui/ReminderFixture.h"
#include "ui/DateienFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using uitests::At;

// MB_DEFBUTTON2 makes No the default button, so a hasty Enter does not start the program.
constexpr unsigned kQuestionStyle =
    platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2 | platform::MB_TASKMODAL;

// Reminders of appointments read from a file that someone else wrote, with real programs started.
class AutostartApprovalTest : public uitests::ReminderFixture {
protected:
    AutostartApprovalTest() {
        programs_.reset();
        // Dateien is global and outlives the fixture, so it is reset here and again in the
        // destructor.
        Dateien.New();
    }
    ~AutostartApprovalTest() override { Dateien.New(); }

    // Opens the file as the command line does and lets the reminder scan run.
    void OpenAndRemind() {
        // Drops the file opened by an earlier call. The count of 1 below confirms that a repeated
        // opening does not add a second copy.
        Dateien.New();
        files_.OpenStartFiles({file_});
        ASSERT_EQ(TerminListe.Count(), 1);
        alarms_.ScheduleNextAlarm();
    }

    // The program runs as a process of its own, so the marker may come late. Polling gives it up
    // to 250 times 20 ms, that is five seconds, and stops as soon as the file is there.
    bool MarkerAppears() const {
        for (int tries = 0; tries < 250 && !platform::FileExists(marker_); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return platform::FileExists(marker_);
    }

    testsupport::TempDir data_;
    DateienFiles files_;
    const std::string marker_ = data_.File("marker");
    const std::string file_ = data_.File("fremd.kvt");
};

TEST_F(AutostartApprovalTest, AProgramFromAFileStartsOnlyAfterTheUsersYesAndThenUnasked) {
    const std::string command = "/usr/bin/touch " + marker_;
    testsupport::WriteWholeFile(file_, AppointmentFileBuilder::Own()
                                           .Appointment(1997, 12, 24, 16, "Sichern",
                                                        {{"BESCHR", "#[" + command + "]"},
                                                         {"JAHRV", "1997"},
                                                         {"MONATV", "12"},
                                                         {"TAGV", "24"},
                                                         {"STUNDEV", "14"},
                                                         {"MINUTEV", "0"},
                                                         {"ID", "7"},
                                                         {"FLAGS", std::to_string(TF_AUTOSTART)}})
                                           .Bytes());
    // Program and argument are shown separately, each in quotes, so the user sees where one ends
    // and the other begins.
    const std::string question =
        FormatText(LoadLangText(IDS_AUTOSTART_QUESTION),
                   {std::string_view("Sichern"), std::string_view("  \"/usr/bin/touch\""),
                    std::string_view("  \"" + marker_ + "\"")});

    // No: nothing starts, and the reminder shows as any other.
    boxes_.Expect(question, kProductCaption, platform::IDNO, kQuestionStyle);
    ExpectPopup("Sichern");
    OpenAndRemind();
    // Absence can't be polled for, so a program started by mistake gets 200 ms to leave its
    // marker.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(platform::FileExists(marker_));
    EXPECT_EQ(driver_.Shown().size(), 1u);

    // A No is not remembered: the same question is expected again at the next opening.
    boxes_.Expect(question, kProductCaption, platform::IDYES, kQuestionStyle);
    OpenAndRemind();
    EXPECT_TRUE(MarkerAppears()) << "started after the yes";
    // Once the program has started, the appointment is done and its autostart flag is cleared.
    EXPECT_EQ(Find("Sichern").flags & (TF_DONE | TF_AUTOSTART), TF_DONE);

    // The same command from the file again: no question, and the program runs.
    std::remove(marker_.c_str());
    OpenAndRemind();
    EXPECT_TRUE(MarkerAppears()) << "started unasked";
    EXPECT_EQ(driver_.Shown().size(), 1u) << "only the declined one showed";
}

// The comparison goes by program and arguments, so quotes and extra blanks make no difference,
// while an added argument does. Moving the blank to "touc h" leaves the same letters in the same
// order but another program, and must not count as approved.
TEST_F(AutostartApprovalTest, TheApprovalIsKeptAsADigestOfTheExactCommand) {
    const std::string command = "/usr/bin/touch \"" + marker_ + "\"";
    ApproveAutostart(command);
    EXPECT_TRUE(IsAutostartApproved(command));
    EXPECT_TRUE(IsAutostartApproved("/usr/bin/touch  " + marker_)) << "the same program and arguments";
    EXPECT_FALSE(IsAutostartApproved("/usr/bin/touch " + marker_ + " x"));
    EXPECT_FALSE(IsAutostartApproved("/usr/bin/touc h" + marker_));
    // The section must exist in the INI file, but the marker's path must not appear there in
    // readable form.
    const std::string ini = testsupport::ReadWholeFile(windows_.File("KALVENTO.INI"));
    EXPECT_EQ(ini.find(marker_), std::string::npos) << ini;
    EXPECT_NE(ini.find("[Autostart]"), std::string::npos) << ini;
}

} // namespace
