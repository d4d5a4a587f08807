/*
 * Checks the text of the about box, first through the formatter for free memory and then through
 * the dialog itself. The dialog tests replace the system figures with fixed ones, queue a step
 * that inspects the open box, and then run it. Those figures are passed by pointer to a local
 * variable, so each test takes them back before it returns.
 */
#include "ui/ClsAboutDlg.h"

#include "platform/Charset.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "platform/SystemInfo.h"
#include "tests/ui/LanguageLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A single point is set, however long the number is: 1234567 becomes "1234.567", not "1.234.567".
// Numbers below 1000 get none.
TEST(AboutBox, FreeMemoryGetsOnePointBeforeItsLastThreeDigits) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {999, "999 KB frei"},          {1234, "1.234 KB frei"},         {12345, "12.345 KB frei"},
        {1234567, "1234.567 KB frei"}, {16384000, "16384.000 KB frei"}, {0, "0 KB frei"},
    };
    for (const auto& [kilobytes, text] : cases) {
        EXPECT_EQ(FreeMemoryText(kilobytes), text) << kilobytes;
    }
}

TEST(AboutBox, ShowsNameVersionAndTheSystemLinesThroughItsTemplate) {
    uitests::LanguageLibrary language;
    platform::SystemFigures figures{"X11", "AMD Ryzen 7 5800X 8-Core Processor", 12345, 38};
    ClsAboutDlg::SetFiguresForTests(&figures);
    platform::ModalDriver driver;
    // The step has to be queued before RunAboutBox, which returns after the box has closed. The
    // step must also close the box itself, here with Escape.
    driver.Expect(IDD_ABOUT, [](platform::Dialog& d) {
        EXPECT_EQ(platform::Cp1252ToUtf8(d.Caption()), "Info über Kalvento");
        EXPECT_EQ(d.GetItemText(idc::About::kName, 40), "Kalvento");
        EXPECT_EQ(d.GetItemText(idc::About::kVersion, 40), "Version 6.0.9 /16");
        EXPECT_EQ(d.GetItemText(idc::About::kWindowSystem, 80), "Fenstersystem: X11");
        EXPECT_EQ(d.GetItemText(idc::About::kProcessor, 80), "CPU: AMD Ryzen 7 5800X 8-Core Processor");
        // The raw figure 12345 arrives here already formatted, which ties the dialog to
        // FreeMemoryText.
        EXPECT_EQ(d.GetItemText(idc::About::kFreeMemory, 40), "12.345 KB frei");
        EXPECT_EQ(d.GetItemText(idc::About::kResourcesLabel, 40), "Ressourcen:");
        EXPECT_EQ(d.GetItemText(idc::About::kResources, 40), "38% frei");
        d.PressEscape();
    });
    RunAboutBox(nullptr);
    ClsAboutDlg::SetFiguresForTests(nullptr);
    // Mismatches noted by the driver do not fail a test by themselves, so they are passed on to
    // the test framework here.
    for (const std::string& failure : driver.Failures()) {
        ADD_FAILURE() << failure;
    }
}

TEST(AboutBox, UnknownFiguresLeaveTheirLinesEmpty) {
    uitests::LanguageLibrary language;
    // An empty processor name and two missing numbers stand for figures the system could not
    // supply. A missing number must not appear as "0 KB frei", which is the text for a real zero.
    platform::SystemFigures figures{"offscreen", "", std::nullopt, std::nullopt};
    ClsAboutDlg::SetFiguresForTests(&figures);
    platform::ModalDriver driver;
    driver.Expect(IDD_ABOUT, [](platform::Dialog& d) {
        EXPECT_EQ(d.GetItemText(idc::About::kProcessor, 80), "");
        EXPECT_EQ(d.GetItemText(idc::About::kFreeMemory, 40), "");
        EXPECT_EQ(d.GetItemText(idc::About::kResourcesLabel, 40), "");
        // A second command while the box is open opens nothing.
        RunAboutBox(nullptr);
        d.ClickItem(platform::IDCANCEL);
    });
    RunAboutBox(nullptr);
    ClsAboutDlg::SetFiguresForTests(nullptr);
    // One shown dialog proves that the nested call inside the step opened no second box.
    EXPECT_EQ(driver.Shown().size(), 1u);
    for (const std::string& failure : driver.Failures()) {
        ADD_FAILURE() << failure;
    }
}

} // namespace
