#include "calendar/ClsListe.h"
#include "calendar/DateArithmetic.h"
#include "calendar/Settings.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Profile.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/CalendarSample.h"
#include "tests/ui/LanguageLibrary.h"
#include "tests/ui/ProgramRunner.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

Datum MondayOfThisWeek() {
    const platform::LocalTime now = platform::CurrentLocalTime();
    const int back = DayOfWeek(now.year, now.month, now.day, 1) - 1;
    return DayOfYearToDate(now.year, DayOfYear(now.year, now.month, now.day) - back);
}

void WriteSampleFile(const std::string& path) {
    TerminListe.InitEmpty();
    uitests::FillSampleAppointments(MondayOfThisWeek());
    platform::File file = platform::File::Create(path);
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(TerminListe.Write(file, false));
    file.Close();
    TerminListe.Clear();
}

void SetWindow(int mode, int width, int height) {
    ASSERT_EQ(WriteSetting(std::string(SETTINGS_ROOT) + "View", "Mode", std::to_string(mode)), 0);
    const std::pair<const char*, int> position[] = {{"X", 0}, {"Y", 0}, {"W", width}, {"H", height}};
    for (const auto& [key, value] : position) {
        ASSERT_TRUE(platform::WriteProfileString("KALVENTO.INI", "Kalvento", key, std::to_string(value)));
    }
}

// A Windows directory of its own with the language library, the sample file of this week's appointments and a
// screen for the program.
struct SampleProgram {
    SampleProgram() { WriteSampleFile(sample); }

    testsupport::WindowsDirectoryGuard windows;
    uitests::LanguageLibrary language;
    const std::string sample = windows.File("Beispiel.kvt");
    const std::string platform = uitests::OffscreenWithScreen(windows.Path(), 1600, 1200);
    const std::string program = uitests::BinaryDirectory() + "/kalvento";
};

} // namespace

// The real program on a file of this week's appointments, in each view at two window sizes.
TEST(CalendarScreenshot, EveryViewOfTheRealProgramAtTwoSizes) {
    testsupport::WindowsDirectoryGuard windows;
    uitests::LanguageLibrary language;
    const std::string sample = windows.File("Beispiel.kvt");
    WriteSampleFile(sample);
    const char* names[] = {"day", "week", "month", "", "year"};
    const std::string platform = uitests::OffscreenWithScreen(windows.Path(), 1600, 1200);
    for (int mode : {0, 1, 2, 4}) {
        for (const auto& [width, height] : {std::pair{800, 560}, std::pair{1280, 900}}) {
            SetWindow(mode, width, height);
            const std::string picture = uitests::ScreenshotDirectory() + "/program-" + names[mode] + "-" +
                                        std::to_string(width) + "x" + std::to_string(height) + ".png";
            std::filesystem::remove(picture);
            const std::string program = uitests::BinaryDirectory() + "/kalvento";
            EXPECT_EQ(uitests::RunProgram(program, windows.Path(), picture, {sample}, platform), 0)
                << picture;
            const uitests::PngSize size = uitests::SizeOfPng(picture);
            EXPECT_EQ(size.width, static_cast<std::uint32_t>(width)) << picture;
        }
    }
}

// The popups of the real program: the go-to popup from its menu, the appointment menu and the day popup
// from right clicks on the week view.
TEST(CalendarScreenshot, ThePopupsOfTheRealProgram) {
    const SampleProgram run;
    SetWindow(1, 1280, 900);
    struct Shot {
        const char* name;
        const char* menuItem;
        const char* rightClick;
        unsigned minWidth;
    };
    const Shot shots[] = {
        {"popup-goto", "Gehe zu/Datum", "", 600},
        {"popup-day", "", "200,110", 300},
        {"popup-appointment-menu", "", "300,330", 60},
    };
    for (const Shot& shot : shots) {
        const std::string picture = uitests::ScreenshotDirectory() + "/" + shot.name + ".png";
        std::filesystem::remove(picture);
        EXPECT_EQ(uitests::RunProgram(run.program, run.windows.Path(), picture, {run.sample}, run.platform,
                                      shot.menuItem, shot.rightClick),
                  0)
            << shot.name;
        EXPECT_GE(uitests::SizeOfPng(picture).width, shot.minWidth) << shot.name;
    }
}

// The real program started on the sample as its default file, which it reads while it starts, shows the
// calendar as it does started with the sample named on its command line. The status bar, with its clock,
// is left out of the comparison.
TEST(CalendarScreenshot, TheDefaultFileShowsAsTheFileOnTheCommandLineDoes) {
    const SampleProgram run;
    SetWindow(1, 1280, 900);
    const std::string named = uitests::ScreenshotDirectory() + "/start-named-file.png";
    EXPECT_EQ(uitests::RunProgram(run.program, run.windows.Path(), named, {run.sample}, run.platform), 0);
    ASSERT_EQ(WriteSetting(std::string(SETTINGS_ROOT) + "General", "DefaultFile", run.sample), 0);
    const std::string byDefault = uitests::ScreenshotDirectory() + "/start-default-file.png";
    EXPECT_EQ(uitests::RunProgram(run.program, run.windows.Path(), byDefault, {}, run.platform), 0);
    const QImage first(QString::fromStdString(named));
    const QImage second(QString::fromStdString(byDefault));
    ASSERT_FALSE(first.isNull());
    ASSERT_EQ(first.size(), second.size());
    constexpr int kStatusBarRows = 40;
    const QRect calendar(0, 0, first.width(), first.height() - kStatusBarRows);
    EXPECT_EQ(first.copy(calendar), second.copy(calendar));
}
