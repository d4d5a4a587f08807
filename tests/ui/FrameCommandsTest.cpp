/*
 * Runs the frame window's menu commands against the real file set and real files in a temporary
 * directory. A test fills the global stores, queues the answers for the boxes and dialogs it
 * expects, sends the command, and then checks stores, files, options and caption. The answers must
 * be queued first, because the command has run to its end when the helper returns. File set,
 * stores and options are globals shared by the frame and the tests, so the fixture resets them
 * before it builds the frame.
 */
#include "ui/ClsDecoratedFrame.h"

#include "calendar/ClsAdrListe.h"
#include "calendar/ClsDateien.h"
#include "calendar/ClsListe.h"
#include "calendar/CommandIds.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "platform/File.h"
#include "platform/FileDialogs.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"
#include "platform/Timer.h"
#include "tests/calendar/AppointmentTestSupport.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/DateienFiles.h"
#include "ui/MainCaption.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::FileDialogKind;

// Expected box texts are looked up by number, so the tests fix which text appears and not how it
// is worded.
std::string Text(unsigned number) {
    return LoadLangText(number);
}

// The frame on the real file set, with file dialogs and message boxes answered by scripts.
class FrameCommandsTest : public testing::Test {
protected:
    FrameCommandsTest() {
        Optionen = OptionenSatz{};
        Optionen.AutoBackup = 0;
        LanguageCode = 407;
        // Timers are held so that none can act on the stores or show a box in the middle of a
        // test.
        platform::HoldTimersForTests(true);
        Dateien.New();
        frame_ = std::make_unique<ClsDecoratedFrame>("Kalvento", &view_, files_);
        frame_->Create();
        // Handles what the frame may have posted to itself during Create, so it doesn't run as
        // part of the first command.
        platform::DeliverPostedMessages();
    }
    ~FrameCommandsTest() override {
        for (const std::string& failure : dialogs_.Failures()) {
            ADD_FAILURE() << failure;
        }
        // The frame goes before the file set is reset and loses its UI; left to the member
        // destructors, it would still exist during both steps.
        frame_.reset();
        Dateien.New();
        Dateien.SetUi(nullptr);
        platform::HoldTimersForTests(false);
    }

    void Command(unsigned id) {
        // The command is sent and therefore handled at once; the second step then runs whatever it
        // posted, so a test sees the final state.
        platform::SendMessage(frame_->Handle(), platform::WM_COMMAND, id, 0);
        platform::DeliverPostedMessages();
    }

    // Appointments added here share one date and time and differ only in their text. The sorted
    // insert keeps them side by side: two calls give a count of 2.
    static void AddAppointment(const char* text) { TerminListe.InsertSorted(Termin(2024, 5, 1, 9, 0, text)); }
    static void AddAddress(const char* name) {
        AdressSatz address{};
        std::strcpy(address.Name1, name);
        AdressListe.InsertSorted(address);
    }

    // Saves the store of the kind into a file of that name, as Save-as would, and leaves it open.
    std::string SaveInto(int kind, const std::string& name) {
        const std::string path = data_.File(name);
        Dateien.kind = static_cast<std::int16_t>(kind);
        Dateien.SetPath(path, kind);
        // After this the store no longer counts as changed, so a command that follows directly
        // doesn't ask about saving. Tests that need changed data add another record afterwards.
        EXPECT_TRUE(Dateien.OpenFiles(FM_SAVE, true, false, false) && Dateien.Save(false));
        return path;
    }

    // Type index 1 stands for the appointment type; address files are answered with 2.
    void ExpectDialog(FileDialogKind kind, const std::string& path, int typeIndex = 1) {
        dialogs_.Expect(kind, platform::FileDialogAnswer{path, typeIndex});
    }

    testsupport::WindowsDirectoryGuard windows_;
    testsupport::ProgramDirectoryGuard programDirectory_;
    testsupport::TempDir data_;
    uitests::LanguageLibrary language_;
    testsupport::StrictMessageBoxScript boxes_;
    platform::FileDialogScript dialogs_;
    // The frame is given the file handler and the view but doesn't own them, so both are declared
    // before it and are destroyed after it.
    DateienFiles files_;
    platform::Window view_;
    std::unique_ptr<ClsDecoratedFrame> frame_;
};

TEST_F(FrameCommandsTest, SaveAllWithAnUnnamedAppointmentFileOnlyAsksForItsName) {
    AddAddress("Meier");
    const std::string addresses = SaveInto(FK_ADDRESSES, "adressen.kva");
    const std::string before = testsupport::ReadWholeFile(addresses);
    AddAddress("Schulze");
    AddAppointment("Zahnarzt");
    // The name dialog for the appointments is cancelled, and that must end the whole command
    // before the addresses are written.
    dialogs_.Expect(FileDialogKind::Save, std::nullopt);

    Command(CM_SAVE_ALL);

    ASSERT_EQ(dialogs_.Shown().size(), 1u);
    // The extension shows that the dialog asked for the appointment file, not the address file.
    EXPECT_EQ(dialogs_.Shown()[0].setup.defaultExtension, "kvt");
    // "Schulze" was added after the first save, so an unchanged file and a store still marked as
    // changed prove that the addresses weren't saved.
    EXPECT_EQ(testsupport::ReadWholeFile(addresses), before);
    EXPECT_TRUE(AdressListe.IsModified());
}

TEST_F(FrameCommandsTest, SaveAllWithAppointmentsOnlySavesThemAndLeavesTheAddressesAlone) {
    AddAppointment("Zahnarzt");
    const std::string appointments = SaveInto(FK_APPOINTMENTS, "termine.kvt");
    const std::string before = testsupport::ReadWholeFile(appointments);
    AddAppointment("Friseur");

    // No dialog is queued: the appointments already have a file, and the empty address store must
    // not lead to a question for a name.
    Command(CM_SAVE_ALL);

    EXPECT_NE(testsupport::ReadWholeFile(appointments), before);
    EXPECT_FALSE(TerminListe.IsModified());
    EXPECT_EQ(Dateien.AddressPath(), "");
    EXPECT_EQ(AdressListe.Count(), 0);
}

TEST_F(FrameCommandsTest, SavingAnEmptyStoreIsRefusedWithTheTextOfItsCommand) {
    // Both stores are empty in each case. The refusal comes before a file dialog, which is why
    // none may have been shown at the end.
    const std::pair<unsigned, unsigned> cases[] = {
        {CM_SAVE_ALL, 1109}, // speaks of appointments also when both stores are empty
        {CM_SAVE_APPOINTMENTS_AS, 1109},
        {CM_SAVE_ADDRESSES_AS, 1116},
    };
    for (const auto& [command, text] : cases) {
        boxes_.Expect(Text(text), Text(1110), platform::IDOK, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        Command(command);
    }
    EXPECT_TRUE(dialogs_.Shown().empty());
}

TEST_F(FrameCommandsTest, OpenAsksBeforeTheDataGoesAndCancelLeavesEverything) {
    AddAppointment("Zahnarzt");
    Optionen.OptionsChanged = 1;
    const std::string caption = frame_->Caption();
    // Two questions come in this order: the first belongs to the changed options, the second to
    // the changed appointments. Cancel on the second also keeps the options marked as changed,
    // although the first was answered with No.
    boxes_.Expect(Text(1192), "Kalvento", platform::IDNO);
    boxes_.Expect(Text(1103), "Kalvento", platform::IDCANCEL);

    Command(CM_OPEN_APPOINTMENTS);

    EXPECT_TRUE(dialogs_.Shown().empty());
    EXPECT_EQ(Descriptions(TerminListe), std::vector<std::string>{"Zahnarzt"});
    EXPECT_TRUE(TerminListe.IsModified());
    EXPECT_EQ(Optionen.OptionsChanged, 1);
    EXPECT_EQ(frame_->Caption(), caption);
}

TEST_F(FrameCommandsTest, OpenOfAFileOfNoKnownKindKeepsTheFileAndStoreThatAreOpen) {
    AddAppointment("Zahnarzt");
    const std::string appointments = SaveInto(FK_APPOINTMENTS, "termine.kvt");
    const std::string unknown = data_.File("brief.kvt");
    // The name ends in .kvt but the content is plain text, so the extension alone must not be
    // enough to accept the file.
    testsupport::WriteWholeFile(unknown, "Sehr geehrte Damen und Herren");
    ExpectDialog(FileDialogKind::Open, unknown);
    boxes_.Expect(Text(1180), Text(1176));

    Command(CM_OPEN_APPOINTMENTS);

    // The refusal comes after the file was chosen, so the command must still have, or get back,
    // the earlier store, path and open file.
    EXPECT_EQ(Descriptions(TerminListe), std::vector<std::string>{"Zahnarzt"});
    EXPECT_EQ(Dateien.AppointmentPath(), appointments);
    EXPECT_TRUE(Dateien.IsAppointmentFileOpen());
}

TEST_F(FrameCommandsTest, ImportOffersChangedDataForSavingBeforeItReplacesTheStore) {
    AddAppointment("Zahnarzt");
    const std::string appointments = SaveInto(FK_APPOINTMENTS, "termine.kvt");
    AddAppointment("Friseur");
    // With automatic saving off, changed data leads to a question, which the next line answers
    // with Cancel. The import then stops before its file dialog.
    Optionen.AutoSave = 0;
    boxes_.Expect(Text(1103), "Kalvento", platform::IDCANCEL);
    Command(CM_IMPORT);
    EXPECT_TRUE(dialogs_.Shown().empty());
    EXPECT_EQ(TerminListe.Count(), 2);
    EXPECT_TRUE(TerminListe.IsModified());

    // Yes saves the changes before the dialog opens, so they stay saved although the import itself
    // is then cancelled.
    boxes_.Expect(Text(1103), "Kalvento", platform::IDYES);
    dialogs_.Expect(FileDialogKind::Open, std::nullopt);
    Command(CM_IMPORT);
    EXPECT_EQ(dialogs_.Shown().size(), 1u);
    EXPECT_FALSE(TerminListe.IsModified());
    // Reading the file again proves that the save reached the disk: it held one appointment after
    // the first save and must now hold two.
    Dateien.New();
    ExpectDialog(FileDialogKind::Open, appointments);
    Command(CM_OPEN_APPOINTMENTS);
    EXPECT_EQ(TerminListe.Count(), 2);
}

TEST_F(FrameCommandsTest, AutoSaveToggledWhileTheMenuIsHiddenIsMarkedWhenItComesBack) {
    ASSERT_TRUE(frame_->HasMenu());
    Optionen.AutoSave = 0;
    Command(CM_AUTO_SAVE);
    EXPECT_EQ(frame_->IsMenuItemChecked(CM_AUTO_SAVE), true);

    // The command works as a toggle: the first call hides the menu, the next one below shows it
    // again.
    Command(CM_SHOW_MENU);
    ASSERT_FALSE(frame_->HasMenu());
    // Cleared so that the 1 checked below can only come from the toggle made without a menu.
    Optionen.OptionsChanged = 0;
    Command(CM_AUTO_SAVE);
    EXPECT_EQ(Optionen.AutoSave, 0);
    EXPECT_EQ(Optionen.OptionsChanged, 1);
    EXPECT_FALSE(frame_->HasMenu());

    // The option went from 0 to 1 with the menu visible and back to 0 while it was hidden. The
    // returning menu must show the present value, not the mark it had when it went.
    Command(CM_SHOW_MENU);
    EXPECT_EQ(frame_->IsMenuItemChecked(CM_AUTO_SAVE), false);
    Command(CM_AUTO_SAVE);
    EXPECT_EQ(frame_->IsMenuItemChecked(CM_AUTO_SAVE), true);
}

TEST_F(FrameCommandsTest, HelpUsingAsksForTheHelpOnHelp) {
    platform::MessageBoxScript helpMessage;
    // The list of requests is global, so it is emptied to make the count of 1 belong to this
    // command.
    platform::ClearHelpRequestsForTests();
    Command(CM_HELP_USING);
    ASSERT_EQ(platform::HelpRequestsForTests().size(), 1u);
    EXPECT_EQ(platform::HelpRequestsForTests()[0].file, "WINHELP.HLP");
    EXPECT_EQ(platform::HelpRequestsForTests()[0].command, platform::HELP_CONTENTS);
    EXPECT_EQ(helpMessage.Shown().size(), 1u);
}

TEST_F(FrameCommandsTest, SaveAsOpenExportImportAndNewRoundTripThroughRealFiles) {
    const std::string appointments = data_.File("termine.kvt");
    const std::string addresses = data_.File("adressen.kva");
    const std::string exported = data_.File("export.dbf");
    AddAppointment("Zahnarzt");
    AddAddress("Meier");

    ExpectDialog(FileDialogKind::Save, appointments);
    Command(CM_SAVE_APPOINTMENTS_AS);
    ExpectDialog(FileDialogKind::Save, addresses, 2);
    Command(CM_SAVE_ADDRESSES_AS);
    // The caption names both files only after both saves, and saving one store must not drop the
    // path of the other.
    EXPECT_EQ(frame_->Caption(), MainCaption(appointments, addresses));
    EXPECT_FALSE(TerminListe.IsModified());
    EXPECT_FALSE(AdressListe.IsModified());

    ExpectDialog(FileDialogKind::Save, exported);
    Command(CM_EXPORT);
    // An export is a one-time copy: the dBase file is closed and its path forgotten, so it doesn't
    // become a current file.
    EXPECT_FALSE(Dateien.IsDbaseFileOpen());
    EXPECT_EQ(Dateien.DbasePath(), "");

    // Both stores are saved at this point, so no question is queued for this command.
    Command(CM_FILE_NEW);
    EXPECT_EQ(TerminListe.Count(), 0);
    EXPECT_EQ(AdressListe.Count(), 0);
    EXPECT_EQ(frame_->Caption(), MainCaption("", ""));

    ExpectDialog(FileDialogKind::Open, appointments);
    Command(CM_OPEN_APPOINTMENTS);
    ExpectDialog(FileDialogKind::Open, addresses, 2);
    Command(CM_OPEN_ADDRESSES);
    EXPECT_EQ(Descriptions(TerminListe), std::vector<std::string>{"Zahnarzt"});
    ASSERT_EQ(AdressListe.Count(), 1);
    EXPECT_STREQ(AdressListe.At(0).Name1, "Meier");
    EXPECT_EQ(frame_->Caption(), MainCaption(appointments, addresses));

    // Empties the stores again, so the appointment found after the import can only come from the
    // dBase file.
    Command(CM_FILE_NEW);
    ExpectDialog(FileDialogKind::Open, exported);
    Command(CM_IMPORT);
    EXPECT_EQ(Descriptions(TerminListe), std::vector<std::string>{"Zahnarzt"});
    EXPECT_TRUE(TerminListe.IsModified()) << "imported appointments are offered for saving at exit";
    EXPECT_FALSE(Dateien.IsDbaseFileOpen());
    EXPECT_EQ(Dateien.DbasePath(), "");
}

// Another instance holds the file named on the command line: the program says so, starts with an empty
// calendar that has no file, and saves the changes made in it under a new name when it closes.
TEST_F(FrameCommandsTest, AStartFileAnotherProgramHoldsIsReportedAndTheProgramStillCloses) {
    AddAppointment("Zahnarzt");
    const std::string held = SaveInto(FK_APPOINTMENTS, "termine.kvt");
    const std::string before = testsupport::ReadWholeFile(held);
    // The first frame has to go before the reset, because the start file is to be handled by a new
    // frame that is given it before Create.
    frame_.reset();
    Dateien.New();
    // Stands in for the other instance. The handle stays open until the test ends, so the file is
    // held during the start and the closing alike.
    const platform::File otherProgram =
        platform::File::Open(held, platform::FileAccess::ReadWrite, platform::FileShare::DenyWrite);
    ASSERT_TRUE(otherProgram.IsOpen());

    // The text is spelled out because it contains the path. \xf6 is the single-byte umlaut, and
    // the escape ends there because the following g is no hex digit.
    boxes_.Expect("Die Datei\n  " + held +
                      "\nwird gerade von einem anderen Programm benutzt.\nZugriff nicht m\xf6glich!",
                  Text(1176));
    frame_ = std::make_unique<ClsDecoratedFrame>("Kalvento", &view_, files_);
    frame_->SetCommandLineFiles({held});
    frame_->Create();
    platform::DeliverPostedMessages();
    EXPECT_EQ(TerminListe.Count(), 0);
    EXPECT_EQ(frame_->Caption(), MainCaption("", ""));

    AddAppointment("Friseur");
    const std::string saved = data_.File("neu.kvt");
    // The new appointment has no file, so Yes leads on to the name dialog, and the frame may close
    // only once the save has worked.
    boxes_.Expect(Text(1103), "Kalvento", platform::IDYES);
    ExpectDialog(FileDialogKind::Save, saved);
    EXPECT_TRUE(frame_->CanClose());
    // The held file must stay byte for byte as it was: the changes go to the new name only.
    EXPECT_EQ(testsupport::ReadWholeFile(held), before);
    EXPECT_EQ(Dateien.AppointmentPath(), saved);
    EXPECT_FALSE(TerminListe.IsModified());
}

} // namespace
