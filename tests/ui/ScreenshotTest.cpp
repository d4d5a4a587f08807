/*
 * Runs the built program with an empty Windows directory and judges it by its exit code, the PNG
 * and KALVENTO.INI. A width of at least 600 means the frame, one between 100 and 600 the message.
 * The INI file must exist after the first and be absent after the second.
 */
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "tests/ui/ProgramRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(Screenshot, FirstStartWithoutIniShowsTheFrame) {
    testsupport::TempDir windows;
    const std::string picture = uitests::ScreenshotDirectory() + "/first-start.png";
    // A picture left by an earlier run would otherwise satisfy the size checks.
    std::filesystem::remove(picture);
    EXPECT_EQ(uitests::RunProgram(uitests::BinaryDirectory() + "/kalvento", windows.Path(), picture), 0);
    const uitests::PngSize size = uitests::SizeOfPng(picture);
    EXPECT_GE(size.width, 600u);
    EXPECT_GE(size.height, 400u);
    // It ended through its own closing, which writes the position.
    EXPECT_NE(testsupport::ReadWholeFile(windows.File("KALVENTO.INI")).find("[Kalvento]"), std::string::npos);
}

TEST(Screenshot, MissingLanguageLibraryShowsTheMessage) {
    testsupport::TempDir windows;
    testsupport::TempDir programDirectory;
    const std::string program = programDirectory.File("kalvento");
    // The copy stands alone in its new directory, so no language library lies beside it.
    std::filesystem::copy_file(uitests::BinaryDirectory() + "/kalvento", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string picture = uitests::ScreenshotDirectory() + "/missing-library.png";
    std::filesystem::remove(picture);
    EXPECT_EQ(uitests::RunProgram(program, windows.Path(), picture), 0);
    const uitests::PngSize size = uitests::SizeOfPng(picture);
    EXPECT_GT(size.width, 100u);
    EXPECT_LT(size.width, 600u);
    EXPECT_FALSE(std::filesystem::exists(windows.File("KALVENTO.INI")));
}

} // namespace
