/*
 * Checks the defaults dialog that names the appointment file and the address file and keeps both
 * names in the settings. The fixture stores the names of two existing files there, then a test
 * types into the dialog or browses, ends it with OK, Cancel or Escape and reads the settings back.
 * Message boxes, file dialogs and the dialog's own steps are scripted before Execute runs, because
 * Execute returns only when the dialog has closed.
 */
#include "ui/ClsVorgabenDlg.h"

#include "calendar/Settings.h"
#include "platform/Charset.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/StartupGlobals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const std::string kGeneral = std::string(SETTINGS_ROOT) + "General";

class ClsVorgabenDlgTest : public testing::Test {
protected:
    ClsVorgabenDlgTest() {
        testsupport::WriteWholeFile(data_.File("alt.kvt"), "");
        testsupport::WriteWholeFile(data_.File("alt.kva"), "");
        WriteSetting(kGeneral, "DefaultFile", data_.File("alt.kvt"));
        WriteSetting(kGeneral, "AddressFile", data_.File("alt.kva"));
    }
    ~ClsVorgabenDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
        for (const std::string& failure : files_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Types both names and presses OK; true when the dialog closed.
    bool TypeAndConfirm(const std::string& appointments, const std::string& addresses) {
        bool closed = false;
        driver_.Expect(IDD_VORGABEN, [&](platform::Dialog& dialog) {
            dialog.TypeItemText(idc::Vorgaben::kAppointmentFile, appointments);
            dialog.TypeItemText(idc::Vorgaben::kAppointmentFile + 1, addresses);
            dialog.ClickItem(platform::IDOK);
            closed = !dialog.IsRunning();
            // A refused OK leaves the dialog open; Cancel then ends Execute and drops the typed
            // names.
            if (!closed) {
                dialog.ClickItem(platform::IDCANCEL);
            }
        });
        ClsVorgabenDlg(nullptr, *LangModule).Execute();
        return closed;
    }

    // The fallback "?" tells a missing entry from one stored as empty.
    static std::string Stored(const char* key) { return ReadSetting(kGeneral, key, "?"); }

    testsupport::WindowsDirectoryGuard windows_;
    testsupport::TempDir data_;
    uitests::LanguageLibrary language_;
    testsupport::StrictMessageBoxScript boxes_;
    platform::FileDialogScript files_;
    platform::ModalDriver driver_;
};

TEST_F(ClsVorgabenDlgTest, NamesGetTheirExtensionOnlyWithoutAnyDot) {
    testsupport::WriteWholeFile(data_.File("Termine.kvt"), "");
    testsupport::WriteWholeFile(data_.File("Adressen"), "");
    // The leading dot counts as a dot, so this name is taken as typed, while Termine becomes
    // Termine.kvt.
    const std::string dotted = data_.File(".versteckt");
    testsupport::WriteWholeFile(dotted, "");
    // The temporary directory's path has no dot, so a bare name gets one.
    ASSERT_EQ(data_.Path().find('.'), std::string::npos);
    EXPECT_TRUE(TypeAndConfirm(data_.File("Termine"), dotted));
    EXPECT_EQ(Stored("DefaultFile"), data_.File("Termine.kvt"));
    EXPECT_EQ(Stored("AddressFile"), dotted);
}

TEST_F(ClsVorgabenDlgTest, EmptyFieldsAndUnchangedNamesPassWithoutAFile) {
    // The old address file is gone, yet its name passes because it equals the stored one. The
    // emptied appointment name needs no file either and is stored as empty.
    std::remove(data_.File("alt.kva").c_str());
    EXPECT_TRUE(TypeAndConfirm("", data_.File("alt.kva")));
    EXPECT_EQ(Stored("DefaultFile"), "");
    EXPECT_EQ(Stored("AddressFile"), data_.File("alt.kva"));
}

TEST_F(ClsVorgabenDlgTest, MissingNewFileIsToldAndNothingIsWritten) {
    const std::string missing = data_.File("fehlt.kva");
    // The appointment file exists and only the address file is missing, so the unchanged
    // DefaultFile shows that both names are tested before either is written.
    testsupport::WriteWholeFile(data_.File("neu.kvt"), "");
    boxes_.Expect(platform::Utf8ToCp1252("Datei\n  " + missing + "\nnicht gefunden."), "Vorgaben",
                  platform::IDOK, platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
    EXPECT_FALSE(TypeAndConfirm(data_.File("neu.kvt"), missing));
    EXPECT_EQ(Stored("DefaultFile"), data_.File("alt.kvt"));
    EXPECT_EQ(Stored("AddressFile"), data_.File("alt.kva"));
}

TEST_F(ClsVorgabenDlgTest, BrowseOffersTheKindsTypeInTheProgramDirectory) {
    files_.Expect(platform::FileDialogKind::Open, platform::FileDialogAnswer{"/daten/b.kva", 2});
    driver_.Expect(IDD_VORGABEN, [](platform::Dialog& dialog) {
        // The second browse button fills the second field. Escape then leaves the dialog, so the
        // chosen name reaches the field but not the settings.
        dialog.ClickItem(idc::Vorgaben::kFirstBrowse + 1);
        EXPECT_EQ(dialog.GetItemText(idc::Vorgaben::kAppointmentFile + 1, 255), "/daten/b.kva");
        dialog.PressEscape();
    });
    // ProgramDir is a global, and the file dialog takes its first directory from it, so the old
    // value is put back after the run.
    const std::string savedProgramDir = ProgramDir;
    ProgramDir = "/opt/kalvento";
    ClsVorgabenDlg(nullptr, *LangModule).Execute();
    ProgramDir = savedProgramDir;
    ASSERT_EQ(files_.Shown().size(), 1u);
    const platform::FileDialogSetup& setup = files_.Shown()[0].setup;
    EXPECT_EQ(setup.typeIndex, 2);
    EXPECT_EQ(setup.types.size(), 3u);
    EXPECT_EQ(setup.initialDirectory, "/opt/kalvento");
    EXPECT_EQ(Stored("AddressFile"), data_.File("alt.kva"));
}

} // namespace
