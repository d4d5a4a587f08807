/*
 * Tests the dialog that assigns a sound switch and a sound file to each priority, along with the
 * parser for file type lists that browsing relies on. The fixture gives the dialog a set of
 * sounds, scripts both the dialog and the file chooser, and then inspects the set and the global
 * change flag. Two ways of storing must be kept apart: a browsed file counts at once, whereas
 * switches and typed names wait for OK.
 */
#include "ui/ClsAlarmDlg.h"

#include "calendar/Optionen.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/FileTypeList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class ClsAlarmDlgTest : public testing::Test {
protected:
    // Each priority gets its own file name, so a row wired to the wrong priority is noticed. The
    // change flag is global and is cleared here, or an earlier test could make a later check pass
    // or fail.
    ClsAlarmDlgTest() {
        Optionen.OptionsChanged = 0;
        for (int p = 0; p < kPriorityCount; ++p) {
            sounds_.SoundOn[p] = 1;
            std::snprintf(sounds_.WavFile[p], kWavFileSize, "/klang/%d.wav", p);
        }
    }
    ~ClsAlarmDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
        for (const std::string& failure : files_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Runs one dialog over the fixture's sounds. Results are left in sounds_, so a second call in
    // the same test continues from what the first one stored.
    void Run(const platform::ModalDriver::Step& step) {
        driver_.Expect(IDD_ALARM, step);
        ClsAlarmDlg(nullptr, *LangModule, sounds_).Execute();
    }

    testsupport::WindowsDirectoryGuard windows_;
    uitests::LanguageLibrary language_;
    platform::FileDialogScript files_;
    platform::ModalDriver driver_;
    AlarmSounds sounds_;
};

// The last character of the text is taken as the separator, so both '|' and '#' work. A name
// without a pattern is dropped: "A#*.a#B#" yields one pair, and B is left out.
TEST(FileTypeList, PairsNamesAndPatternsByTheLastCharacter) {
    const auto types = FileTypeList("Termine (*.kvt)|*.kvt|Alle (*.*)|*.*|");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[1].name, "Alle (*.*)");
    EXPECT_EQ(types[1].pattern, "*.*");
    EXPECT_TRUE(FileTypeList("").empty());
    EXPECT_TRUE(FileTypeList("Nur ein Name|").empty());
    EXPECT_EQ(FileTypeList("A#*.a#B#").size(), 1u);
}

TEST_F(ClsAlarmDlgTest, RowsBelongToTheirPriorities) {
    // Switching off a single priority tells its row apart from the neighbours, which stay on.
    sounds_.SoundOn[1] = 0;
    Run([](platform::Dialog& dialog) {
        EXPECT_EQ(dialog.GetCheck(idc::Alarm::kFirstSwitch + 1), 0);
        EXPECT_EQ(dialog.GetCheck(idc::Alarm::kFirstSwitch + 2), 1);
        EXPECT_EQ(dialog.GetItemText(idc::Alarm::kFirstFile + 3, 255), "/klang/3.wav");
        dialog.PressEscape();
    });
}

TEST_F(ClsAlarmDlgTest, BrowsedFileTakesEffectAtOnceEvenWhenCancelled) {
    // The answers are used up in order: the first browse picks a file and the second is cancelled,
    // so priority 1 keeps its old path.
    files_.Expect(platform::FileDialogKind::Open, platform::FileDialogAnswer{"/neu/gong.wav", 1});
    files_.Expect(platform::FileDialogKind::Open, std::nullopt);
    Run([](platform::Dialog& dialog) {
        dialog.ClickItem(idc::Alarm::kFirstBrowse + 2);
        EXPECT_EQ(dialog.GetItemText(idc::Alarm::kFirstFile + 2, 255), "/neu/gong.wav");
        dialog.ClickItem(idc::Alarm::kFirstBrowse + 1);
        dialog.ClickItem(platform::IDCANCEL);
    });
    // The dialog was left with Cancel, yet the browsed path is stored and the change flag is set.
    EXPECT_STREQ(sounds_.WavFile[2], "/neu/gong.wav");
    EXPECT_STREQ(sounds_.WavFile[1], "/klang/1.wav");
    EXPECT_EQ(Optionen.OptionsChanged, 1);
    ASSERT_EQ(files_.Shown().size(), 2u);
    const platform::FileDialogSetup& setup = files_.Shown()[0].setup;
    EXPECT_EQ(setup.initialDirectory, windows_.Path());
    ASSERT_EQ(setup.types.size(), 1u);
    EXPECT_EQ(setup.types[0].name, "Klang-Dateien (*.wav)");
    EXPECT_EQ(setup.types[0].pattern, "*.wav");
}

TEST_F(ClsAlarmDlgTest, OkStoresSwitchesAndTypedFilesAndMarksOnlyRealChanges) {
    // Pressing OK writes the same values back, which must not count as a change.
    Run([](platform::Dialog& dialog) { dialog.ClickItem(platform::IDOK); });
    EXPECT_EQ(Optionen.OptionsChanged, 0);
    EXPECT_STREQ(sounds_.WavFile[0], "/klang/0.wav");

    Run([](platform::Dialog& dialog) {
        // Switching a sound off keeps its file, so it can be switched on again later. The reverse
        // holds too: priority 3 loses its file but its switch stays on.
        dialog.ClickItem(idc::Alarm::kFirstSwitch + 1);
        dialog.TypeItemText(idc::Alarm::kFirstFile + 3, "");
        dialog.ClickItem(platform::IDOK);
    });
    EXPECT_EQ(sounds_.SoundOn[1], 0);
    EXPECT_STREQ(sounds_.WavFile[1], "/klang/1.wav");
    EXPECT_EQ(sounds_.SoundOn[3], 1);
    EXPECT_STREQ(sounds_.WavFile[3], "");
    EXPECT_EQ(Optionen.OptionsChanged, 1);
}

TEST_F(ClsAlarmDlgTest, TooLongBrowsedPathIsRefusedInsteadOfCut) {
    // The path has 301 characters, more than the field can hold. A shortened path would name a
    // different file, so the old one is kept and nothing is marked as changed.
    files_.Expect(platform::FileDialogKind::Open, platform::FileDialogAnswer{"/" + std::string(300, 'a'), 1});
    Run([](platform::Dialog& dialog) {
        dialog.ClickItem(idc::Alarm::kFirstBrowse);
        dialog.PressEscape();
    });
    EXPECT_STREQ(sounds_.WavFile[0], "/klang/0.wav");
    EXPECT_EQ(Optionen.OptionsChanged, 0);
}

} // namespace
