/*
 * Tests how the file set talks to the user: the open and save dialogs, the password prompt and the
 * message box for a refused password. The file set and both stores are globals, so the fixture
 * empties them before and after its tests and attaches the program's UI object. A fixture test
 * first queues the answers that dialogs, prompts and boxes will get, then calls the file set, then
 * checks what was shown and which state is left. Password files are real ones, written through the
 * file set itself. The last test stands outside the fixture and lets a real Qt dialog appear for a
 * picture.
 */
#include "ui/ClsFileSetUi.h"

#include "calendar/ClsAdrListe.h"
#include "calendar/ClsDateien.h"
#include "calendar/ClsListe.h"
#include "calendar/Optionen.h"
#include "platform/Dialog.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"
#include "platform/ModalDriver.h"
#include "tests/calendar/AppointmentTestSupport.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "tests/ui/ProgramRunner.h"
#include "ui/ClsMainWindow.h"
#include "ui/ClsPasswortDlg.h"
#include "ui/DateienFiles.h"
#include "ui/StartupGlobals.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

using platform::FileDialogKind;

namespace {

const std::string kWrongPassword = "Fehlerhaftes Passwort. Zugriff verweigert!";

// The prompt's answer in the modal driver: the typed text then OK, or Escape.
platform::ModalDriver::Step Answering(const std::string& typed, bool escape = false) {
    // The step runs only when the prompt comes up, after this function has returned, so both
    // values are captured by copy.
    return [typed, escape](platform::Dialog& prompt) {
        if (escape) {
            prompt.PressEscape();
            return;
        }
        prompt.TypeItemText(idc::Password::kPasswordEdit, typed);
        // The field has to cut the input at 12 characters: "Zwoelf-ZeichX" has 13 and must read
        // back as at most 12. The read allows 255, so a longer text would show up here.
        EXPECT_LE(prompt.GetItemText(idc::Password::kPasswordEdit, 255).size(), 12u);
        prompt.ClickItem(platform::IDOK);
    };
}

class FileSetUiTest : public testing::Test {
protected:
    // The members are constructed before this body runs, so directories, language library and
    // scripts are in place when the global file set is reset. The reset keeps data of an earlier
    // test out of this one.
    FileSetUiTest() {
        Optionen.AutoBackup = 0;
        Dateien.New();
        Dateien.SetUi(&ProgramFileSetUi());
    }
    ~FileSetUiTest() override {
        // The scripts and the driver only collect their failures. Without these loops a test that
        // doesn't ask for them would still pass.
        for (const std::string& failure : boxes_.Failures()) {
            ADD_FAILURE() << failure;
        }
        for (const std::string& failure : dialogs_.Failures()) {
            ADD_FAILURE() << failure;
        }
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
        // The file set outlives the fixture, so neither its data nor the UI pointer may stay
        // behind for the next test.
        Dateien.New();
        Dateien.SetUi(nullptr);
    }

    // A file of one appointment (or one address), saved through the file set with the password given.
    std::string MakeFile(const std::string& name, int kind, const char* password = "") {
        const std::string path = data_.File(name);
        if (kind == FK_APPOINTMENTS) {
            TerminListe.InsertSorted(Termin(2024, 5, 1, 9, 0, "Termin"));
            // The password must be in the file set before Save runs. It is copied without a length
            // check, so it has to fit the field; the longest used here has 12 characters.
            std::strcpy(Dateien.appointmentPassword, password);
        } else {
            AdressSatz address{};
            std::strcpy(address.Name1, "Meier");
            AdressListe.InsertSorted(address);
            std::strcpy(Dateien.addressPassword, password);
        }
        Dateien.kind = static_cast<std::int16_t>(kind);
        Dateien.SetPath(path, kind);
        // Save runs only if the file could be opened for writing. EXPECT is used because ASSERT
        // can't return from a function that yields a value.
        EXPECT_TRUE(Dateien.OpenFiles(FM_SAVE, true, false, false) && Dateien.Save(false));
        // Clears the store and the path again, so a test that finds the record later must have
        // loaded it from disk.
        Dateien.New();
        return path;
    }

    bool OpenAndLoad(const std::string& path) {
        // FK_NONE means the caller doesn't say what the file holds. A refused password makes the
        // whole expression false, and Load is skipped when opening has already failed.
        Dateien.SetPath(path, FK_NONE);
        return Dateien.OpenFiles(FM_OPEN, false, false, false) && Dateien.Load(false);
    }

    // Members are destroyed in reverse order: the driver and scripts go first, the language
    // library next, the directories last.
    testsupport::WindowsDirectoryGuard windows_;
    testsupport::ProgramDirectoryGuard programDirectory_;
    testsupport::TempDir data_;
    uitests::LanguageLibrary language_;
    platform::MessageBoxScript boxes_;
    platform::FileDialogScript dialogs_;
    platform::ModalDriver driver_;
};

TEST_F(FileSetUiTest, DialogsGetTheTypesIndexDirectoryAndExtensionOfTheirKind) {
    struct Case {
        FileDialogKind dialog;
        bool dBase;
        int kind;
        std::size_t types;
        std::string firstType;
        int index;
        std::string extension;
    };
    // The type index counts from 1: appointments select types[0] with index 1, addresses types[1]
    // with index 2. Own formats offer three types, dBase two, and both dBase kinds share the
    // extension "dbf".
    const std::vector<Case> cases = {
        {FileDialogKind::Open, false, FK_APPOINTMENTS, 3, "Termine (*.kvt)", 1, "kvt"},
        {FileDialogKind::Open, false, FK_ADDRESSES, 3, "Termine (*.kvt)", 2, "kva"},
        {FileDialogKind::Save, false, FK_ADDRESSES, 3, "Termine (*.kvt)", 2, "kva"},
        {FileDialogKind::Open, true, FK_APPOINTMENTS, 2, "dBase-Termine (*.dbf)", 1, "dbf"},
        {FileDialogKind::Save, true, FK_ADDRESSES, 2, "dBase-Termine (*.dbf)", 2, "dbf"},
    };
    for (const Case& c : cases) {
        const std::string which = std::to_string(c.kind) + (c.dBase ? " dBase" : " own");
        // No answer means the dialog is cancelled, so the call must return false and leave the
        // kind as it was set.
        dialogs_.Expect(c.dialog, std::nullopt);
        Dateien.kind = static_cast<std::int16_t>(c.kind);
        const bool chosen =
            c.dialog == FileDialogKind::Open ? Dateien.OpenDialog(c.dBase) : Dateien.SaveAsDialog(c.dBase);
        EXPECT_FALSE(chosen) << which;
        EXPECT_EQ(Dateien.kind, c.kind) << which;
        ASSERT_FALSE(dialogs_.Shown().empty());
        const platform::FileDialogSetup& setup = dialogs_.Shown().back().setup;
        EXPECT_EQ(dialogs_.Shown().back().kind, c.dialog) << which;
        // The sizes are asserted, not just expected, because the lines below index into the lists.
        ASSERT_EQ(setup.types.size(), c.types) << which;
        EXPECT_EQ(setup.types[0].name, c.firstType) << which;
        EXPECT_EQ(setup.types[1].pattern, c.dBase ? "*.dbf" : "*.kva") << which;
        EXPECT_EQ(setup.typeIndex, c.index) << which;
        EXPECT_EQ(setup.initialDirectory, programDirectory_.Path()) << which;
        EXPECT_EQ(setup.defaultExtension, c.extension) << which;
    }
}

TEST_F(FileSetUiTest, ChosenFileIsOpenedByItsKindAndTheDbaseTypeChosenSetsTheKind) {
    const std::string addresses = MakeFile("Kunden.kva", FK_ADDRESSES);
    // The appointments' Open dialog, as the open command runs it.
    dialogs_.Expect(FileDialogKind::Open, platform::FileDialogAnswer{addresses, 1});
    Dateien.kind = FK_APPOINTMENTS;
    ASSERT_TRUE(Dateien.OpenDialog(false));
    // The chosen path has to survive this Close, since OpenFiles takes no path of its own.
    Dateien.Close(false, true);
    ASSERT_TRUE(Dateien.OpenFiles(FM_OPEN, false, false, true));
    ASSERT_TRUE(Dateien.Load(false));
    // The dialog was run for appointments and answered with type index 1, yet the address file
    // picked decides the kind.
    EXPECT_EQ(Dateien.kind, FK_ADDRESSES);
    EXPECT_EQ(Dateien.AddressPath(), addresses);
    EXPECT_EQ(AdressListe.Count(), 1);
    EXPECT_EQ(TerminListe.Count(), 0);

    const std::string dbase = data_.File("export.dbf");
    // Only the dialog runs here, nothing is loaded: type index 2 alone turns the kind from
    // appointments to addresses.
    dialogs_.Expect(FileDialogKind::Open, platform::FileDialogAnswer{dbase, 2});
    Dateien.kind = FK_APPOINTMENTS;
    ASSERT_TRUE(Dateien.OpenDialog(true));
    EXPECT_EQ(Dateien.kind, FK_ADDRESSES);
    EXPECT_EQ(Dateien.DbasePath(), dbase);
}

TEST_F(FileSetUiTest, ProtectedFileOpensOnlyWithItsExactPasswordTypedInThePrompt) {
    struct Case {
        std::string typed;
        bool escape;
        bool opens;
    };
    // Wrong case and a 10-character prefix are both refused. Escape counts as a refusal too and
    // brings the same message box.
    const std::vector<Case> cases = {
        {"Zwoelf-Zeich", false, true},  {"Zwoelf-ZeichX", false, true}, // a 13th character cannot be typed
        {"zwoelf-zeich", false, false}, {"Zwoelf-Zei", false, false},   {"", true, false},
    };
    const std::string path = MakeFile("Geheim.kvt", FK_APPOINTMENTS, "Zwoelf-Zeich");
    for (const Case& c : cases) {
        driver_.Expect(IDD_PASSWORD, Answering(c.typed, c.escape));
        if (!c.opens) {
            boxes_.Expect(kWrongPassword, "Kalvento", platform::IDOK);
        }
        EXPECT_EQ(OpenAndLoad(path), c.opens) << c.typed;
        EXPECT_EQ(TerminListe.Count(), c.opens ? 1 : 0) << c.typed;
        EXPECT_STREQ(Dateien.appointmentPassword, c.opens ? "Zwoelf-Zeich" : "") << c.typed;
        // Empties the store between cases, so the one appointment of an accepted case can't be
        // counted in a refused one.
        Dateien.New();
    }
    // One prompt for each case: a wrong password isn't asked for again.
    EXPECT_EQ(driver_.Shown().size(), cases.size());
}

TEST_F(FileSetUiTest, ProtectedCommandLineFileAsksBeforeAnyWindowExists) {
    const std::string path = MakeFile("Geheim.kvt", FK_APPOINTMENTS, "Sesam");
    // Takes away the UI the fixture attached, so the start path must bring up the prompt with
    // neither a UI nor a main window set beforehand.
    Dateien.SetUi(nullptr);
    ASSERT_EQ(TheView, nullptr);
    driver_.Expect(IDD_PASSWORD, Answering("Sesam"));
    DateienFiles files;
    files.OpenStartFiles({path});
    EXPECT_EQ(TerminListe.Count(), 1);
    EXPECT_EQ(Dateien.AppointmentPath(), path);
}

TEST_F(FileSetUiTest, PromptSitsOverTheCalendarWindowOnceItExists) {
    // The calendar window reads the holidays from the program's directory.
    std::filesystem::copy_file(uitests::BinaryDirectory() + "/KALVENTO.FTD",
                               programDirectory_.Path() + "/KALVENTO.FTD");
    ClsMainWindow view;
    view.Create();
    TheView = &view;
    // The parent can only be checked while the prompt is open, so the check sits in the step that
    // answers it.
    driver_.Expect(IDD_PASSWORD, [](platform::Dialog& prompt) {
        EXPECT_EQ(prompt.Parent(), TheView);
        prompt.PressEscape();
    });
    EXPECT_FALSE(ProgramFileSetUi().AskPassword("Sesam"));
    // The global points to a local window and must be cleared before that window is destroyed.
    TheView = nullptr;
}

// Pictures of the two dialogs, to be looked at in <build>/screenshots.
TEST(FileSetUiScreenshot, OpenDialogAndPasswordPrompt) {
    testsupport::TempDir program;
    testsupport::ProgramDirectoryGuard programDirectory(program.Path());
    for (const char* name : {"Termine.kvt", "Privat.kvt", "Kunden.kva"}) {
        testsupport::WriteWholeFile(program.File(name), "kvt ");
    }
    uitests::LanguageLibrary language;
    const std::string openPicture = uitests::ScreenshotDirectory() + "/open-dialog.png";
    const std::string promptPicture = uitests::ScreenshotDirectory() + "/password-prompt.png";
    // Old pictures go first, so the size checks at the end can't pass on those of an earlier run.
    std::filesystem::remove(openPicture);
    std::filesystem::remove(promptPicture);

    Dateien.SetUi(&ProgramFileSetUi());
    Dateien.kind = FK_APPOINTMENTS;
    // OpenDialog blocks until the dialog is closed, so the check is queued beforehand and fires
    // inside the dialog's event loop. Closing the dialog there lets OpenDialog return false.
    QTimer::singleShot(500, [&openPicture, &programDirectory] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters().size(), 3);
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("Termine (*.kvt)"));
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), programDirectory.Path());
        dialog->grab().save(QString::fromStdString(openPicture), "PNG");
        dialog->close();
    });
    EXPECT_FALSE(Dateien.OpenDialog(false));

    platform::ModalDriver driver;
    driver.Expect(IDD_PASSWORD, [&promptPicture](platform::Dialog& prompt) {
        prompt.TypeItemText(idc::Password::kPasswordEdit, "Sesam");
        // The picture is taken before OK, which ends the prompt.
        prompt.Widget()->grab().save(QString::fromStdString(promptPicture), "PNG");
        prompt.ClickItem(platform::IDOK);
    });
    EXPECT_TRUE(ProgramFileSetUi().AskPassword("Sesam"));
    Dateien.SetUi(nullptr);
    // There is no fixture destructor here to report the driver's failures.
    EXPECT_TRUE(driver.Failures().empty());
    EXPECT_GT(uitests::SizeOfPng(openPicture).width, 300u);
    EXPECT_GT(uitests::SizeOfPng(promptPicture).width, 150u);
}

} // namespace
