/*
 * Runs the category dialog under a modal driver and renames one category through its check box. A
 * right click on the box opens the edit dialog, and the confirmed name is then checked in the box,
 * the colour table and the settings.
 */
#include "ui/ClsCheckBox.h"
#include "calendar/Optionen.h"
#include "calendar/Settings.h"
#include "platform/Dialog.h"
#include "platform/ModalDriver.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/StartupGlobals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr unsigned kCategoryTemplate = 8362;
constexpr int kThirdCategory = 12;

TEST(RenamableCheckBox, CategoryNameGoesToTheColourTableAndItsLayerSettingInFull) {
    testsupport::WindowsDirectoryGuard windows;
    uitests::LanguageLibrary language;
    platform::ModalDriver driver;
    platform::Dialog categories(nullptr, *LangModule, kCategoryTemplate);
    // Exactly 20 characters; the added "!" makes 21, so the checks hold only if the last one is
    // dropped.
    const std::string twenty = "Zwanzig Zeichen lang";
    driver.Expect(kCategoryTemplate, [&](platform::Dialog& d) {
        ClsCheckBox box(d, kThirdCategory);
        // Registered before the right click, which opens this dialog.
        driver.Expect(IDD_MINI_EDIT, [&](platform::Dialog& edit) {
            edit.TypeItemText(idc::MiniEdit::kName, twenty + "!");
            edit.ClickItem(1);
        });
        d.RightClickItem(kThirdCategory, {1, 1});
        EXPECT_EQ(d.GetItemText(kThirdCategory, 40), twenty);
        d.PressEscape();
    });
    categories.Execute();
    EXPECT_EQ(std::string(FarbTabelle[kThirdCategory].name), twenty);
    EXPECT_EQ(ReadSetting(std::string(SETTINGS_ROOT) + "Layer", "Layer03", ""), twenty);
    for (const std::string& failure : driver.Failures()) {
        ADD_FAILURE() << failure;
    }
}

} // namespace
