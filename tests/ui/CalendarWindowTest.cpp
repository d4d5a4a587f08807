/*
 * Drives the calendar window through set-up, view changes, date steps, closing and commands sent
 * from the frame. Settings travel both ways: the tests write text that SetupWindow turns into
 * margins and minutes, and they read back what set-up and closing have stored. Much of the state
 * lies in globals such as StartPM, SelectedDate, Optionen and TheView, so a test sets the values
 * it depends on before it acts. Expected dates sit at month and year ends, where a wrong step
 * shows at once.
 */
#include "tests/ui/CalendarFixture.h"

#include "calendar/CommandIds.h"
#include "calendar/Settings.h"
#include "platform/Charset.h"
#include "platform/MessageBox.h"
#include "ui/ClsDecoratedFrame.h"
#include "ui/DateienFiles.h"
#include "ui/StartupGlobals.h"

#include <string>

using uitests::Day;

namespace {

const std::string kPrint = std::string(SETTINGS_ROOT) + "Print";
const std::string kView = std::string(SETTINGS_ROOT) + "View";
const std::string kGeneral = std::string(SETTINGS_ROOT) + "General";

class CalendarWindow : public uitests::CalendarTest {
protected:
    // Runs the set-up without a holiday file beside the program, which it reports.
    void RunSetup() {
        // The script must hold the expected box before SetupWindow runs, because the report
        // appears during that call. The text is converted to code page 1252 so that its umlauts
        // match the bytes the program shows.
        testsupport::StrictMessageBoxScript boxes;
        boxes.Expect(platform::Utf8ToCp1252("Datei KALVENTO.FTD (Informationen über Feiertage) konnte nicht "
                                            "geöffnet werden!"),
                     "Fehler", platform::IDOK, platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION);
        Window().SetupWindow();
    }

    testsupport::ProgramDirectoryGuard programDirectory_;
};

} // namespace

// The grid values are minutes since midnight, so 720 is 12:00 and each half of the day advances in
// steps of 30 minutes.
TEST_F(CalendarWindow, FirstStartTakesTheBuiltInPrintAndGridSettings) {
    RunSetup();
    const DruckEinstellungSatz& print = Window().PrintSettings;
    EXPECT_EQ(print.leftMargin, 200);
    EXPECT_EQ(print.topMargin, 200);
    EXPECT_EQ(print.rightMargin, 200);
    EXPECT_EQ(print.bottomMargin, 200);
    EXPECT_EQ(print.Colored, 0);
    EXPECT_EQ(print.FontHeight, 0);
    EXPECT_EQ(StartAM, 0);
    EXPECT_EQ(StartPM, 720);
    EXPECT_EQ(StepAM, 30);
    EXPECT_EQ(StepPM, 30);
    // The fallback is "1", so a set-up that failed to store the flag would give "1" here and fail.
    EXPECT_EQ(ReadSetting(kGeneral, "FirstStart", "1"), "0");
}

TEST_F(CalendarWindow, MarginsAndGridTimesAreReadFieldByField) {
    struct Case {
        const char* margins;
        const char* startPm;
        int left, top, right, bottom, startPmMinutes;
    };
    // StartPM is stored as hours and minutes run together: "1330" gives 13 * 60 + 30 = 810, "1200"
    // gives 720, and "99" has no hour digits and stays 99. The margins are accepted with or
    // without spaces, and the fifth number of the first row does not disturb the first four.
    const Case cases[] = {
        {"150, 100, 120, 90, 5", "1330", 150, 100, 120, 90, 810},
        {"150,100,120,90", "99", 150, 100, 120, 90, 99},
        // A margin the text leaves out keeps its value.
        {"300", "1200", 300, 200, 200, 200, 720},
    };
    for (const Case& c : cases) {
        // Starting from a fresh record matters for the last row: without it, "300" would keep 100,
        // 120 and 90 from the row before instead of the default 200.
        Window().PrintSettings = DruckEinstellungSatz{};
        WriteSetting(kPrint, "Margins", c.margins);
        WriteSetting(kView, "StartPM", c.startPm);
        RunSetup();
        const DruckEinstellungSatz& print = Window().PrintSettings;
        EXPECT_EQ(print.leftMargin, c.left) << c.margins;
        EXPECT_EQ(print.topMargin, c.top) << c.margins;
        EXPECT_EQ(print.rightMargin, c.right) << c.margins;
        EXPECT_EQ(print.bottomMargin, c.bottom) << c.margins;
        EXPECT_EQ(StartPM, c.startPmMinutes) << c.startPm;
    }
}

TEST_F(CalendarWindow, ViewTitlesNameTheWeekFromMondayAndTheMonth) {
    // 30.12.2026 is a Wednesday, so the week runs from Monday the 28th into January and still
    // counts as week 53. One-digit days and months are padded with a space, as in " 3. 1.2027".
    Show(VIEW_WEEK, Day(2026, 12, 30));
    EXPECT_STREQ(Window().ViewTitle(), "28.12.2026 bis 3. 1.2027  53. KW");
    Show(VIEW_MONTH, Day(2026, 12, 30));
    EXPECT_STREQ(Window().ViewTitle(), "Dezember 2026");
}

TEST_F(CalendarWindow, RefusedStepsBeepAndKeepTheDate) {
    Show(VIEW_YEAR, Day(3999, 6, 1));
    // The selection starts far from the shown date, so the later check can tell that the refused
    // step really moved it.
    SelectedDate = Day(2000, 1, 1);
    const int beeps = platform::BeepCountForTests();
    Window().CmGotoNext();
    EXPECT_EQ(platform::BeepCountForTests(), beeps + 1);
    EXPECT_EQ(Window().DisplayDate, Day(3999, 6, 1));
    EXPECT_EQ(SelectedDate, Day(3999, 6, 1)) << "the selection follows even a refused step";
    // This step is accepted, so the beep count must stay where the refusal left it. December 31
    // moves to January 31 of the next year.
    Show(VIEW_MONTH, Day(1997, 12, 31));
    Window().CmGotoNext();
    EXPECT_EQ(platform::BeepCountForTests(), beeps + 1);
    EXPECT_EQ(Window().DisplayDate, Day(1998, 1, 31));
    Window().CmGotoToday();
    // The expected date is fixed, so this relies on the tests running with today held at
    // 26.12.2026.
    EXPECT_EQ(Window().DisplayDate, Day(2026, 12, 26));
}

TEST_F(CalendarWindow, ClosingWritesTheMenuAndBackgroundSettings) {
    Window().PrintSettings.ColoredTermBackground = 1;
    Optionen.ShowMenu = 0;
    // Replacing the window closes the old one, which writes the settings, and builds a new one.
    // The last check therefore covers the whole way from record to setting and back.
    RecreateWindow();
    EXPECT_EQ(ReadSetting(kPrint, "ColoredTermBackground", ""), "1");
    EXPECT_EQ(ReadSetting(kGeneral, "ShowMenu", ""), "0");
    EXPECT_EQ(Window().PrintSettings.ColoredTermBackground, 1) << "read back by the next window";
}

TEST_F(CalendarWindow, TheFramesNavigationCommandsMoveTheView) {
    DateienFiles files;
    ClsDecoratedFrame frame("Kalvento", &Window(), files);
    TheView = &Window();
    Show(VIEW_DAY, Day(2026, 12, 31));
    struct Step {
        unsigned command;
        Datum expected;
    };
    // The steps build on each other: one day on, seven days on, one day back and seven days back
    // return to 31.12.2026 before the jump to today. Reordering them changes the expected dates.
    const Step steps[] = {{CM_GOTO_NEXT, Day(2027, 1, 1)},
                          {CM_GOTO_NEXT_FAR, Day(2027, 1, 8)},
                          {CM_GOTO_PREVIOUS, Day(2027, 1, 7)},
                          {CM_GOTO_PREVIOUS_FAR, Day(2026, 12, 31)},
                          {CM_GOTO_TODAY, Day(2026, 12, 26)}};
    for (const Step& step : steps) {
        EXPECT_TRUE(frame.RouteCommand(step.command)) << step.command;
        EXPECT_EQ(Window().DisplayDate, step.expected) << step.command;
        EXPECT_EQ(SelectedDate, step.expected) << step.command;
    }
    // The global must not keep pointing at the fixture's window after the test has ended.
    TheView = nullptr;
}
