/*
 * Types dates into the go-to dialog and checks its result, the messages and the date the calendar
 * window moves to. Run queues the typing with the modal driver and then executes the dialog, which
 * blocks until the queued steps have closed it.
 */
#include "ui/ClsGotoDlg.h"

#include "calendar/CurrentDate.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/CalendarFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The text is in code page 1252, where \xFC is the u umlaut.
const std::string kWrongDate = "Fehlerhaftes Datum!\n(G\xFCltiger Bereich vom 01.01.1800 bis 31.12.3999)";

class GotoDlgTest : public uitests::CalendarTest {
protected:
    ~GotoDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Types each text in turn and presses OK; after the last one, Escape ends a dialog still open.
    int Run(std::vector<std::string> typed) {
        // Registered before Execute, since nothing after that call runs while the dialog is open.
        // The lambda keeps its own copy of the texts.
        driver_.Expect(IDD_GOTO, [typed](platform::Dialog& dialog) {
            for (const std::string& text : typed) {
                dialog.TypeItemText(idc::Goto::kDateEdit, text);
                dialog.ClickItem(platform::IDOK);
            }
            if (dialog.IsRunning()) {
                dialog.PressEscape();
            }
        });
        ClsGotoDlg dialog(nullptr, *LangModule, Window());
        return dialog.Execute();
    }

    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
};

TEST_F(GotoDlgTest, TakesEveryDateOfTheRangeAndMovesTheView) {
    // Both ends of the range and a leap day.
    const std::pair<std::string, Datum> cases[] = {
        {"1.1.1800", uitests::Day(1800, 1, 1)},
        {"31.12.3999", uitests::Day(3999, 12, 31)},
        {"29.2.2024", uitests::Day(2024, 2, 29)},
    };
    for (const auto& [text, date] : cases) {
        EXPECT_EQ(Run({text}), platform::IDOK) << text;
        EXPECT_EQ(Window().DisplayDate, date) << text;
        EXPECT_EQ(SelectedDate, date) << text;
    }
}

TEST_F(GotoDlgTest, AWrongDateIsReportedAndTheDialogStaysOpen) {
    boxes_.Expect(kWrongDate, "Fehler");
    boxes_.Expect(kWrongDate, "Fehler");
    // The first text lies one day before the range and the second names no real day, hence two
    // messages; the third closes the dialog.
    EXPECT_EQ(Run({"31.12.1799", "30.2.2026", "2.3.2026"}), platform::IDOK);
    EXPECT_EQ(Window().DisplayDate, uitests::Day(2026, 3, 2));
}

TEST_F(GotoDlgTest, CancelLeavesTheViewWhereItWas) {
    const Datum before = Window().DisplayDate;
    // With no texts, Escape is the only input.
    EXPECT_EQ(Run({}), platform::IDCANCEL);
    EXPECT_EQ(Window().DisplayDate, before);
}

} // namespace
