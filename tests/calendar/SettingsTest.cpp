/*
 * Checks reading, writing and deleting settings that live as sections and keys in one INI file. A
 * section is deleted by a Deleted=1 mark inside it, which hides its keys without removing them.
 * Every test creates a WindowsDirectoryGuard first and takes the path of the settings file from
 * it.
 */
#include "calendar/Settings.h"

#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const std::string kFormatPath = std::string(SETTINGS_ROOT) + "Print\\Format01";

TEST(Settings, DeletedSectionReadsDefaultsUntilAKeyIsWritten) {
    testsupport::WindowsDirectoryGuard windows;
    testsupport::WriteWholeFile(windows.File(SETTINGS_FILE),
                                "[View]\r\nMode=1\r\n[Format01]\r\nDeleted=1\r\nKey=5\r\nName=Kurz\r\n");

    // The file holds Key=5, but Deleted=1 hides it and the caller's default 7 comes back.
    EXPECT_EQ(ReadSetting(kFormatPath, "Key", "7"), "7");
    EXPECT_EQ(ReadSetting(kFormatPath, "Name", ""), "");

    EXPECT_EQ(WriteSetting(kFormatPath, "Key", "6"), 0);
    EXPECT_EQ(ReadSetting(kFormatPath, "Deleted", ""), "0");
    EXPECT_EQ(ReadSetting(kFormatPath, "Key", "7"), "6");
    // Writing Key reset the mark to 0 for the whole section, so the old Name shows again although
    // nobody wrote it.
    EXPECT_EQ(ReadSetting(kFormatPath, "Name", ""), "Kurz");
    EXPECT_EQ(ReadSetting(std::string(SETTINGS_ROOT) + "View", "Mode", "2"), "1");
}

TEST(Settings, DeletingASectionKeepsItsKeysInTheFile) {
    testsupport::WindowsDirectoryGuard windows;
    ASSERT_EQ(WriteSetting(kFormatPath, "Name", "Lang"), 0);
    EXPECT_EQ(DeleteSettingSection(kFormatPath), 0);

    EXPECT_EQ(ReadSetting(kFormatPath, "Name", "leer"), "leer");
    const std::string file = testsupport::ReadWholeFile(windows.File(SETTINGS_FILE));
    EXPECT_NE(file.find("Name=Lang"), std::string::npos) << file;
    EXPECT_NE(file.find("Deleted=1"), std::string::npos) << file;
}

TEST(Settings, TheLastPathComponentNamesTheSectionOfTheOneFile) {
    testsupport::WindowsDirectoryGuard windows;
    testsupport::WriteWholeFile(windows.File(SETTINGS_FILE),
                                "[International]\nsMonDecimalSep=.\n[Label01]\nLabelName=Ordner\n");

    EXPECT_EQ(ReadSetting("Control Panel\\International", "sMonDecimalSep", ","), ".");
    EXPECT_EQ(ReadSetting(std::string(SETTINGS_ROOT) + "Address\\Label01", "LabelName", ""), "Ordner");
    EXPECT_EQ(ReadSetting("Label01", "LabelName", ""), "Ordner");
}

TEST(Settings, BufferFormCutsToItsSize) {
    testsupport::WindowsDirectoryGuard windows;
    testsupport::WriteWholeFile(windows.File(SETTINGS_FILE),
                                "[General]\nDefaultFile=/home/user/termine.kvt\n");
    const std::string general = std::string(SETTINGS_ROOT) + "General";

    // Six bytes hold five characters and the terminator, so the path is cut to "/home".
    char small[6] = "xxxxx";
    EXPECT_EQ(ReadSetting(general, "DefaultFile", "", small, sizeof small), small);
    EXPECT_STREQ(small, "/home");

    // Callers may pass their own buffer as the default.
    char buffer[16] = "vorher";
    ReadSetting(general, "Missing", buffer, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "vorher");

    // With size 0 not even a terminator may be written, so the "u" has to survive.
    char untouched[2] = "u";
    ReadSetting(general, "DefaultFile", "", untouched, 0);
    EXPECT_STREQ(untouched, "u");
}

TEST(Settings, FailedWriteIsReportedAsOne) {
    testsupport::WindowsDirectoryGuard windows;
    // A directory in place of the file cannot be written, not even by root.
    std::filesystem::create_directory(windows.File(SETTINGS_FILE));

    // Both writing calls return 0 for success and 1 for failure; reading has no error result and
    // falls back to the default.
    EXPECT_EQ(WriteSetting(kFormatPath, "Name", "Lang"), 1);
    EXPECT_EQ(DeleteSettingSection(kFormatPath), 1);
    EXPECT_EQ(ReadSetting(kFormatPath, "Name", "leer"), "leer");
}

} // namespace
