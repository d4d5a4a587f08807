/*
 * Checks the dialog for appointment defaults against the globals Optionen and ShortDayNames. The
 * fixture gives Optionen its default values and a lead time; Run queues a step that works the
 * controls and then opens the dialog, so the step runs inside Execute. OK writes the choices and
 * sets OptionsChanged, while Cancel and Escape leave Optionen as it was.
 */
#include "ui/ClsVorgabenTerminDlg.h"

#include "calendar/Optionen.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"
#include "platform/ModalDriver.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/Options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ClsVorgabenTerminDlgTest : public testing::Test {
protected:
    ClsVorgabenTerminDlgTest() {
        Optionen = OptionenSatz{};
        // 1 day, 2 hours and 30 minutes; the fields kDays, kDays + 1 and kDays + 2 show them in
        // this order.
        Optionen.DefaultAlarmtimeDay = 1;
        Optionen.DefaultAlarmtimeHour = 2;
        Optionen.DefaultAlarmtimeMinute = 30;
    }
    ~ClsVorgabenTerminDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    void Run(const platform::ModalDriver::Step& step) {
        driver_.Expect(IDD_VORGABEN_TERMINE, step);
        ClsVorgabenTerminDlg(nullptr, *LangModule).Execute();
    }

    uitests::LanguageLibrary language_;
    platform::ModalDriver driver_;
};

TEST_F(ClsVorgabenTerminDlgTest, OkTakesTheChoicesAndMarksTheOptions) {
    Run([](platform::Dialog& dialog) {
        EXPECT_EQ(dialog.GetCheck(idc::VorgabenTermine::kAutoFinished), 1);
        EXPECT_EQ(dialog.GetCheck(idc::VorgabenTermine::kMoveNo), 1);
        EXPECT_EQ(dialog.GetItemText(idc::VorgabenTermine::kDays + 2, 20), "30");
        EXPECT_TRUE(dialog.IsItemEnabled(idc::VorgabenTermine::kDays));
        dialog.ClickItem(idc::VorgabenTermine::kByHand);
        dialog.ClickItem(idc::VorgabenTermine::kMoveYes);
        // 99999 is more than the hours can hold and is stored as 32767; nothing is carried over to
        // the days.
        dialog.TypeItemText(idc::VorgabenTermine::kDays + 1, "99999");
        dialog.ClickItem(idc::VorgabenTermine::kSunday);
        dialog.ClickItem(platform::IDOK);
    });
    EXPECT_EQ(Optionen.AutoFinished, 0);
    EXPECT_EQ(Optionen.MoveManuelTerm, 1);
    EXPECT_EQ(Optionen.DefaultAlarmtimeDay, 1);
    EXPECT_EQ(Optionen.DefaultAlarmtimeHour, 32767);
    // Sunday is day 7, and choosing it also turns the table of short names round so that So stands
    // first.
    EXPECT_EQ(Optionen.FirstDayOfWeek, 7);
    EXPECT_EQ(Optionen.OptionsChanged, 1);
    const char* expected[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(ShortDayNames[i], expected[i]) << i;
    }
}

TEST_F(ClsVorgabenTerminDlgTest, UncheckedLeadTimeMeansNoneAndReopensAsDisabledZeros) {
    Run([](platform::Dialog& dialog) {
        dialog.ClickItem(idc::VorgabenTermine::kLeadTime);
        EXPECT_FALSE(dialog.IsItemEnabled(idc::VorgabenTermine::kDays + 1));
        dialog.ClickItem(platform::IDOK);
    });
    // Without a lead time all three parts are -1. The dialog shows such values as 0 in disabled
    // fields, and ticking the box enables them again.
    EXPECT_EQ(Optionen.DefaultAlarmtimeDay, -1);
    EXPECT_EQ(Optionen.DefaultAlarmtimeHour, -1);
    EXPECT_EQ(Optionen.DefaultAlarmtimeMinute, -1);
    Run([](platform::Dialog& dialog) {
        for (int part = 0; part < 3; ++part) {
            EXPECT_EQ(dialog.GetItemText(idc::VorgabenTermine::kDays + part, 20), "0");
            EXPECT_FALSE(dialog.IsItemEnabled(idc::VorgabenTermine::kDays + part));
        }
        EXPECT_EQ(dialog.GetCheck(idc::VorgabenTermine::kLeadTime), 0);
        dialog.ClickItem(idc::VorgabenTermine::kLeadTime);
        EXPECT_TRUE(dialog.IsItemEnabled(idc::VorgabenTermine::kDays));
        // Escape drops the ticked box, so the stored -1 is not replaced by the 0 on display.
        dialog.PressEscape();
    });
    EXPECT_EQ(Optionen.DefaultAlarmtimeDay, -1);
}

TEST_F(ClsVorgabenTerminDlgTest, CancelChangesNothingAndHelpOpensItsContext) {
    // The help engine tells in a box that the file is missing.
    platform::MessageBoxScript helpMessage;
    // The request list is not part of the fixture, so it is cleared before the run and again at
    // the end; requests left over would spoil the count of 1.
    platform::ClearHelpRequestsForTests();
    Run([](platform::Dialog& dialog) {
        // With OK this choice would set AutoFinished to 0, so the 1 below shows that Cancel
        // dropped it.
        dialog.ClickItem(idc::VorgabenTermine::kByHand);
        dialog.ClickItem(idc::VorgabenTermine::kHelp);
        dialog.ClickItem(platform::IDCANCEL);
    });
    EXPECT_EQ(Optionen.AutoFinished, 1);
    EXPECT_EQ(Optionen.OptionsChanged, 0);
    ASSERT_EQ(platform::HelpRequestsForTests().size(), 1u);
    EXPECT_EQ(platform::HelpRequestsForTests()[0].command, platform::HELP_CONTEXT);
    EXPECT_EQ(platform::HelpRequestsForTests()[0].data, 3607u);
    platform::ClearHelpRequestsForTests();
}

} // namespace
