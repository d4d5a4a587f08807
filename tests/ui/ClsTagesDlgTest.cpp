/*
 * Drives the day view dialog with scripted input and checks what it shows, stores and refuses. The
 * dialog works on the globals StartAM, StepAM, StartPM and StepPM, all in minutes, which the
 * fixture sets to a known grid. A test queues a step on the modal driver, then Execute opens the
 * dialog and the step plays the user. Expected message boxes have to be queued before that too.
 */
#include "ui/ClsTagesDlg.h"

#include "calendar/Optionen.h"
#include "platform/Charset.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kCaption = "Tagesansicht";

struct Grid {
    const char* startAM;
    const char* stepAM;
    const char* startPM;
    const char* stepPM;
};

class ClsTagesDlgTest : public testing::Test {
protected:
    // 8:00 and 14:00 in steps of 15 minutes. Typing in the dialog writes these globals even when
    // it is cancelled, so each test needs this fresh start.
    ClsTagesDlgTest() {
        StartAM = 480;
        StepAM = 15;
        StartPM = 840;
        StepPM = 15;
    }
    ~ClsTagesDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Types the grid, presses OK, and when it stays open closes it with Cancel; true when OK closed it.
    bool TypeAndConfirm(const Grid& grid) {
        bool closedByOk = false;
        driver_.Expect(IDD_TAGESANSICHT, [&](platform::Dialog& dialog) {
            dialog.TypeItemText(idc::Tagesansicht::kStartAM, grid.startAM);
            dialog.TypeItemText(idc::Tagesansicht::kStepAM, grid.stepAM);
            dialog.TypeItemText(idc::Tagesansicht::kStartPM, grid.startPM);
            dialog.TypeItemText(idc::Tagesansicht::kStepPM, grid.stepPM);
            dialog.ClickItem(platform::IDOK);
            closedByOk = !dialog.IsRunning() || dialog.Result() == platform::IDOK;
            // A refused OK leaves the dialog running. It has to be closed from here, because
            // Execute is modal and returns only then.
            if (dialog.IsRunning()) {
                dialog.ClickItem(platform::IDCANCEL);
            }
        });
        ClsTagesDlg(nullptr, *LangModule).Execute();
        return closedByOk;
    }

    uitests::LanguageLibrary language_;
    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
};

TEST(TimeFieldMinutes, ReadsHoursMinutesAndBareNumbers) {
    struct Case {
        const char* text;
        bool isStart;
        int minutes;
    };
    // A bare number is hours for a start and minutes for a step: "8" gives 8 * 60 = 480, "30"
    // gives 30. The oversized "830" and "99999999" both end at 19687, far above the 1440 minutes
    // of a day, so a range test can refuse them.
    const Case cases[] = {
        {"8", true, 480},
        {"8:00", true, 480},
        {"8:30", true, 510},
        {"830", true, 19687},
        {"30", false, 30},
        {"1:00", false, 60},
        {"", false, 0},
        {"", true, 0},
        {"7:5x", true, 75},
        {"-0:05", true, -5},
        {"99999999", false, 19687},
        {"12:34:56", true, 754},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeFieldMinutes(c.text, c.isStart), c.minutes) << c.text;
    }
}

TEST_F(ClsTagesDlgTest, SetupShowsTheGridAndTheStartOfEachColumnsLastSlot) {
    StepAM = 30;
    driver_.Expect(IDD_TAGESANSICHT, [](platform::Dialog& dialog) {
        EXPECT_EQ(dialog.GetItemText(idc::Tagesansicht::kStartAM, 20), "8:00");
        EXPECT_EQ(dialog.GetItemText(idc::Tagesansicht::kStepAM, 20), "30");
        // A column has 24 slots, so the last one starts 23 steps after the first: 480 + 23 * 30 =
        // 1170, which is 19:30. With 10 minutes the afternoon ends at 840 + 230 = 1070, or 17:50,
        // as soon as the step is typed.
        EXPECT_EQ(dialog.GetItemText(idc::Tagesansicht::kEndAM, 20), "19:30");
        EXPECT_EQ(dialog.GetItemText(idc::Tagesansicht::kStartPM, 20), "14:00");
        EXPECT_EQ(dialog.GetItemText(idc::Tagesansicht::kEndPM, 20), "19:45");
        dialog.TypeItemText(idc::Tagesansicht::kStepPM, "10");
        EXPECT_EQ(dialog.GetItemText(idc::Tagesansicht::kEndPM, 20), "17:50");
        dialog.ClickItem(platform::IDCANCEL);
    });
    ClsTagesDlg(nullptr, *LangModule).Execute();
    EXPECT_EQ(StepPM, 10);
}

TEST_F(ClsTagesDlgTest, EveryChangeIsStoredAtOnceSoCancelKeepsIt) {
    driver_.Expect(IDD_TAGESANSICHT, [](platform::Dialog& dialog) {
        dialog.TypeItemText(idc::Tagesansicht::kStepAM, "0");
        dialog.ClickItem(platform::IDCANCEL);
    });
    ClsTagesDlg(nullptr, *LangModule).Execute();
    EXPECT_EQ(StepAM, 0);
    EXPECT_EQ(StartAM, 480);
}

TEST_F(ClsTagesDlgTest, OkAcceptsGridsThatFitTheDay) {
    // The afternoon may fill the day exactly: 14:00 with 25 gives 840 + 24 * 25 = 1440, and 23:36
    // with 1 gives 1416 + 24 = 1440.
    const Grid grids[] = {
        {"0:00", "30", "12:00", "30"},
        {"8:00", "15", "14:00", "25"},
        {"11:59", "1", "23:36", "0:01"},
    };
    for (const Grid& grid : grids) {
        EXPECT_TRUE(TypeAndConfirm(grid)) << grid.startAM << " " << grid.startPM << " " << grid.stepPM;
    }
    EXPECT_EQ(StartAM, 719);
    EXPECT_EQ(StepAM, 1);
    EXPECT_EQ(StartPM, 1416);
    EXPECT_EQ(StepPM, 1);
}

TEST_F(ClsTagesDlgTest, OkRejectsABadGridWithTheFirstFailingTestsMessage) {
    struct Case {
        Grid grid;
        std::string text;
    };
    // 8:00 with 31 would also run past 14:00, yet the step is reported because it is tested first.
    // In the fourth row the morning runs to 24 * 30 = 720, one minute past 11:59. 14:30 with 25
    // would need 870 + 600 = 1470 minutes, more than the day has.
    const Case cases[] = {
        {{"830", "15", "14:00", "15"}, "Fehlerhafte Uhrzeit in 'Vormittags ab'!"},
        {{"12:00", "15", "14:00", "15"}, "Fehlerhafte Uhrzeit in 'Vormittags ab'!"},
        {{"8:00", "31", "14:00", "15"}, "Fehlerhafte Schrittweite Vormittags!"},
        {{"0:00", "30", "11:59", "15"}, "Überschneidung zwischen Vor- und Nachmittag ist nicht erlaubt!"},
        {{"0:00", "30", "24:00", "15"}, "Fehlerhafte Uhrzeit in 'Nachmittags ab'!"},
        {{"0:00", "30", "12:00", "31"}, "Fehlerhafte Schrittweite Nachmittags!"},
        {{"8:00", "15", "14:30", "25"}, "Fehlerhafte Schrittweite Nachmittags!"},
        {{"8:00", "15", "14:00", "0"}, "Fehlerhafte Schrittweite Nachmittags!"},
    };
    for (const Case& c : cases) {
        boxes_.Expect(platform::Utf8ToCp1252(c.text), kCaption, platform::IDOK,
                      platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        EXPECT_FALSE(TypeAndConfirm(c.grid)) << c.text;
    }
}

} // namespace
