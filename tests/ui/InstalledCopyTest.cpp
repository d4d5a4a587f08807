#include "calendar/FeiertagDatei.h"
#include "calendar/Settings.h"
#include "platform/DesktopEntries.h"
#include "platform/InstallerScreen.h"
#include "platform/MessageBox.h"
#include "setup/SetupProgram.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "tests/ui/ProgramRunner.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kYearView = 4;

// Pixels in the red of Sundays and public holidays.
int RedPixels(const std::string& picture) {
    const QImage image(QString::fromStdString(picture));
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            red += colour.red() >= 160 && colour.green() <= 90 && colour.blue() <= 90 ? 1 : 0;
        }
    }
    return red;
}

// The picture of the program's year view; the program must start without a message in front.
int RedPixelsOfTheYearView(const std::string& program, const std::string& windows, const std::string& name) {
    const std::string picture = uitests::ScreenshotDirectory() + "/" + name + ".png";
    fs::remove(picture);
    EXPECT_EQ(uitests::RunProgram(program, windows, picture), 0) << program;
    EXPECT_GE(uitests::SizeOfPng(picture).width, 600u) << "a message box in front of " << program;
    return RedPixels(picture);
}

// The distribution disk that the build lays out, installed by the real installer as a user would.
TEST(InstalledCopy, StartsWithoutAMessageAndShowsTheHolidays) {
    testsupport::WindowsDirectoryGuard windows;
    testsupport::TempDir home;
    const std::string folder = home.File("Kalvento");
    testsupport::StrictMessageBoxScript boxes;
    boxes.Expect("Die Installation wurde erfolgreich beendet.", "Kalvento");
    platform::FolderDialogScript dialog;
    dialog.Start(folder, "kv-Anwendungen");
    platform::DesktopEntries groups(windows.Path());
    ASSERT_EQ(RunSetup(uitests::BinaryDirectory() + "/../disk", windows.Path(), groups), 0);
    for (const char* name : {"kalvento", "KALVLANG.DLL", "KALVENTO.FTD", "ReadMe.TXT"}) {
        EXPECT_TRUE(fs::is_regular_file(folder + "/" + name)) << name;
    }
    EXPECT_EQ(testsupport::ReadWholeFile(folder + "/KALVENTO.FTD"),
              testsupport::ReadWholeFile(uitests::BinaryDirectory() + "/KALVENTO.FTD"));
    EXPECT_NE(testsupport::ReadWholeFile(folder + "/ReadMe.TXT").find("KALVENTO.INI"), std::string::npos);

    // The same program with a holiday file that holds no rules shows only its Sundays in red.
    const std::string bare = home.File("ohne-Feiertage");
    fs::copy(folder, bare);
    ASSERT_TRUE(WriteHolidayFile(bare + "/KALVENTO.FTD", FeiertagTabelleTyp{}));

    ASSERT_EQ(WriteSetting(std::string(SETTINGS_ROOT) + "View", "Mode", std::to_string(kYearView)), 0);
    const int installed = RedPixelsOfTheYearView(folder + "/kalvento", windows.Path(), "installed-year");
    const int sundaysOnly = RedPixelsOfTheYearView(bare + "/kalvento", windows.Path(), "installed-no-rules");
    EXPECT_GT(installed, sundaysOnly + sundaysOnly / 20) << installed << " against " << sundaysOnly;
}

} // namespace
