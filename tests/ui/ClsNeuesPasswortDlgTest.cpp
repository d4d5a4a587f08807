/*
 * Tests the dialog that sets passwords for the address and appointment files, from the typed
 * entries to the protected file on disk. The dialog writes to the global Dateien and marks the
 * lists of the ticked files as modified; the file itself gets the password at its next save. The
 * fixture empties Dateien before and after each test and redirects the directories. The last test
 * goes the whole way: save, set the password through the calendar's command, save again, empty the
 * memory and load with the password typed in.
 */
#include "ui/ClsNeuesPasswortDlg.h"

#include "calendar/ClsAdrListe.h"
#include "calendar/ClsDateien.h"
#include "calendar/ClsListe.h"
#include "calendar/CommandIds.h"
#include "calendar/Optionen.h"
#include "platform/Charset.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"
#include "platform/Messages.h"
#include "platform/ModalDriver.h"
#include "tests/calendar/AppointmentTestSupport.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/ClsFileSetUi.h"
#include "ui/ClsMainWindow.h"
#include "ui/ClsPasswortDlg.h"
#include "ui/StartupGlobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The source text is UTF-8 while the message box is compared in code page 1252, so the umlauts
// must be converted before the comparison.
const std::string kDifferent =
    platform::Utf8ToCp1252("Unterschiedliche Passwörter.\nBeide Passwörter müssen identisch sein.");

class NewPasswordTest : public testing::Test {
protected:
    NewPasswordTest() {
        Optionen.AutoBackup = 0;
        Dateien.New();
        // The file set gets the program's user interface here, so that opening a protected file
        // can bring up the password prompt. The destructor takes it away again, since Dateien is
        // global and outlives the test.
        Dateien.SetUi(&ProgramFileSetUi());
    }
    ~NewPasswordTest() override {
        for (const std::string& failure : boxes_.Failures()) {
            ADD_FAILURE() << failure;
        }
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
        Dateien.New();
        Dateien.SetUi(nullptr);
    }

    // The dialog with both entries typed and the boxes set, then OK.
    static platform::ModalDriver::Step Typing(const std::string& first, const std::string& second,
                                              bool addresses = true, bool appointments = true) {
        // The entries are captured by copy. With references the step would break in the command
        // test, where the strings made from "Sesam" are gone by the time the message opens the
        // dialog.
        return [=](platform::Dialog& d) {
            EXPECT_EQ(d.GetCheck(idc::NewPassword::kAddressFile), platform::BF_CHECKED);
            EXPECT_EQ(d.GetCheck(idc::NewPassword::kAppointmentFile), platform::BF_CHECKED);
            d.TypeItemText(idc::NewPassword::kPassword, first);
            d.TypeItemText(idc::NewPassword::kRepetition, second);
            // Both boxes start ticked, as checked above, so a click is needed only to leave a file
            // out.
            if (!addresses) {
                d.ClickItem(idc::NewPassword::kAddressFile);
            }
            if (!appointments) {
                d.ClickItem(idc::NewPassword::kAppointmentFile);
            }
            d.ClickItem(platform::IDOK);
        };
    }

    void Run(const platform::ModalDriver::Step& step) {
        driver_.Expect(IDD_NEW_PASSWORD, step);
        RunNewPasswordDialog(nullptr);
    }

    // Members are destroyed in reverse order, so the driver and the message box script go first
    // and the directory guards last.
    testsupport::WindowsDirectoryGuard windows_;
    testsupport::ProgramDirectoryGuard programDirectory_;
    testsupport::TempDir data_;
    uitests::LanguageLibrary language_;
    platform::MessageBoxScript boxes_;
    platform::ModalDriver driver_;
};

TEST_F(NewPasswordTest, SetsThePasswordsOfTheChosenFilesAndMarksThemChanged) {
    // Both files start with the same password in before; the last two fields are what each should
    // have after OK.
    struct Case {
        const char* before;
        std::string typed;
        bool addresses;
        bool appointments;
        const char* addressAfter;
        const char* appointmentAfter;
    };
    // Twelve characters are the limit. "Zwoelf-Zeich" has exactly 12 and is kept whole, while the
    // 14 of "Dreizehn-Zeic!" end after "Dreizehn-Zei".
    const Case cases[] = {
        {"", "Zwoelf-Zeich", true, true, "Zwoelf-Zeich", "Zwoelf-Zeich"},
        {"", "Dreizehn-Zeic!", true, true, "Dreizehn-Zei",
         "Dreizehn-Zei"}, // a 13th character cannot be typed
        {"alt", "Termine", false, true, "alt", "Termine"},
        {"alt", "Adressen", true, false, "Adressen", "alt"},
        {"alt", "", true, true, "", ""}, // two empty entries remove the passwords
        {"alt", "egal", false, false, "alt", "alt"},
    };
    for (const Case& c : cases) {
        // Each round needs a fresh file set. Otherwise the modified marks of an earlier round
        // would still be there when a file is left out.
        Dateien.New();
        std::strcpy(Dateien.addressPassword, c.before);
        std::strcpy(Dateien.appointmentPassword, c.before);
        Run(Typing(c.typed, c.typed, c.addresses, c.appointments));
        EXPECT_STREQ(Dateien.addressPassword, c.addressAfter) << c.typed;
        EXPECT_STREQ(Dateien.appointmentPassword, c.appointmentAfter) << c.typed;
        // A list is marked exactly when its box was ticked, also when the password is removed,
        // because that too has to reach the file at the next save.
        EXPECT_EQ(AdressListe.IsModified(), c.addresses) << c.typed;
        EXPECT_EQ(TerminListe.IsModified(), c.appointments) << c.typed;
    }
}

TEST_F(NewPasswordTest, DifferentEntriesAreRefusedAndTheDialogStaysOpen) {
    std::strcpy(Dateien.appointmentPassword, "alt");
    Run([&](platform::Dialog& d) {
        d.TypeItemText(idc::NewPassword::kPassword, "Geheim");
        // The entries differ only in the case of the first letter, which is enough to be refused.
        d.TypeItemText(idc::NewPassword::kRepetition, "geheim");
        boxes_.Expect(kDifferent, "Fehler", platform::IDOK, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        d.ClickItem(platform::IDOK);
        EXPECT_TRUE(d.IsRunning());
        // The refused text stays in the field for correction. Escape then closes the dialog with
        // the old password in place.
        EXPECT_EQ(d.GetItemText(idc::NewPassword::kRepetition, 20), "geheim");
        d.PressEscape();
    });
    EXPECT_STREQ(Dateien.appointmentPassword, "alt");
    EXPECT_FALSE(TerminListe.IsModified());
}

// From the calendar window's command to the saved file, which then asks for the password when opened, and
// the password never reaches the settings.
TEST_F(NewPasswordTest, CommandOfTheCalendarProtectsTheFileAtItsNextSave) {
    std::filesystem::copy_file(uitests::BinaryDirectory() + "/KALVENTO.FTD",
                               programDirectory_.Path() + "/KALVENTO.FTD");
    const std::string path = data_.File("Termine.kvt");
    TerminListe.InsertSorted(Termin(2024, 5, 1, 9, 0, "Zahnarzt"));
    Dateien.kind = FK_APPOINTMENTS;
    Dateien.SetPath(path, FK_APPOINTMENTS);
    // Save is reached only if OpenFiles succeeded. This first save is made without a password, so
    // the file exists unprotected before the command is used.
    ASSERT_TRUE(Dateien.OpenFiles(FM_SAVE, true, false, false) && Dateien.Save(false));
    {
        // The window lives only in this block and is gone before the file is saved again.
        ClsMainWindow view;
        view.Create();
        driver_.Expect(IDD_NEW_PASSWORD, Typing("Sesam", "Sesam", false, true));
        // SendMessage returns after the command has been handled, so the dialog has opened, run
        // its step and closed by then. The step had to be queued before it.
        platform::SendMessage(view.Handle(), platform::WM_COMMAND, CM_PASSWORD, 0);
    }
    Dateien.kind = FK_APPOINTMENTS;
    // Until this save the password exists only in memory.
    ASSERT_TRUE(Dateien.Save(false));
    // Empties the lists and forgets the password. The single appointment counted below can
    // therefore only come from the file.
    Dateien.New();

    driver_.Expect(IDD_PASSWORD, [](platform::Dialog& prompt) {
        prompt.TypeItemText(idc::Password::kPasswordEdit, "Sesam");
        prompt.ClickItem(platform::IDOK);
    });
    Dateien.SetPath(path, FK_NONE);
    // The queued prompt is answered during this line. If it never appeared, the driver would be
    // left with an unused step.
    EXPECT_TRUE(Dateien.OpenFiles(FM_OPEN, false, false, false) && Dateien.Load(false));
    EXPECT_EQ(TerminListe.Count(), 1);
    for (const auto& entry : std::filesystem::directory_iterator(windows_.Path())) {
        // Searches the raw bytes of each file directly in the redirected Windows directory for the
        // password in plain text.
        EXPECT_EQ(testsupport::ReadWholeFile(entry.path().string()).find("Sesam"), std::string::npos)
            << entry.path();
    }
}

} // namespace
