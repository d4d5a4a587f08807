/*
 * Drives the category dialog with scripted steps and checks the boxes against the bit mask in
 * Optionen.ActiveCategories and the names in FarbTabelle. The mask is written back only through
 * OK, whereas a rename by right click takes effect at once and outlives Cancel. The fixture sets
 * no mask, so the tests that check it assign one before they open the dialog.
 */
#include "ui/ClsLayerDlg.h"

#include "calendar/Optionen.h"
#include "calendar/Settings.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/ClsCheckBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

class ClsLayerDlgTest : public testing::Test {
protected:
    ~ClsLayerDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // The step must be queued before Execute, which blocks until the dialog closes. LangModule is
    // dereferenced here, so the language library has to be in place by then; language_ is a member
    // for that reason.
    void Run(const platform::ModalDriver::Step& step) {
        driver_.Expect(IDD_LAYER, step);
        ClsLayerDlg(nullptr, *LangModule).Execute();
    }

    uitests::LanguageLibrary language_;
    platform::ModalDriver driver_;
};

TEST_F(ClsLayerDlgTest, BoxesShowTheCategoryNamesAndTheMask) {
    std::strcpy(FarbTabelle[kFirstCategoryItem + 3].name, "Urlaub");
    // Bit i belongs to box i. 0x0009 is 1 + 8, so boxes 0 and 3 start ticked.
    Optionen.ActiveCategories = 0x0009;
    Run([](platform::Dialog& dialog) {
        EXPECT_EQ(dialog.GetItemText(idc::Layer::kFirstBox + 3, 40), "Urlaub");
        for (int i = 0; i < kCategoryCount; ++i) {
            EXPECT_EQ(dialog.GetCheck(idc::Layer::kFirstBox + i), i == 0 || i == 3 ? 1 : 0) << i;
        }
        // Ticking box 15 adds 0x8000 and clearing box 0 takes away 0x0001, so 0x0009 becomes
        // 0x8008.
        dialog.ClickItem(idc::Layer::kFirstBox + 15);
        dialog.ClickItem(idc::Layer::kFirstBox);
        dialog.ClickItem(platform::IDOK);
    });
    EXPECT_EQ(Optionen.ActiveCategories, 0x8008);
    // A new mask does not count as a changed option; the flag stays 0 even after OK.
    EXPECT_EQ(Optionen.OptionsChanged, 0);
}

TEST_F(ClsLayerDlgTest, AllAndNoneTakeEffectOnlyThroughOk) {
    struct Case {
        int button;
        int closer;
        std::uint16_t expected;
    };
    // The starting mask 0x1234 differs from both 0x0000 and 0xFFFF, so each outcome (kept, cleared
    // or filled) can be told from the others.
    const Case cases[] = {
        {idc::Layer::kAll, platform::IDCANCEL, 0x1234},
        {idc::Layer::kNone, platform::IDOK, 0x0000},
        {idc::Layer::kAll, platform::IDOK, 0xFFFF},
    };
    for (const Case& c : cases) {
        Optionen.ActiveCategories = 0x1234;
        Run([&c](platform::Dialog& dialog) {
            dialog.ClickItem(c.button);
            dialog.ClickItem(c.closer);
        });
        EXPECT_EQ(Optionen.ActiveCategories, c.expected) << c.button << " " << c.closer;
    }
}

TEST_F(ClsLayerDlgTest, OkWithoutChangesKeepsTheMask) {
    // The bits are spread unevenly over both bytes, so a lost, shifted or swapped bit on the way
    // through the boxes would change the value.
    Optionen.ActiveCategories = 0xA5C3;
    Optionen.OptionsChanged = 0;
    Run([](platform::Dialog& dialog) { dialog.PressEnter(); });
    EXPECT_EQ(Optionen.ActiveCategories, 0xA5C3);
    EXPECT_EQ(Optionen.OptionsChanged, 0);
}

TEST_F(ClsLayerDlgTest, RightClickRenamesTheCategoryAndEscapeKeepsTheName) {
    // Has to be in place before the rename, because accepting a new name writes it to the
    // settings.
    testsupport::WindowsDirectoryGuard windows;
    // The same category is counted in three ways: box offset 2, table entry 12 and settings key
    // Layer03.
    const int third = idc::Layer::kFirstBox + 2;
    Run([&](platform::Dialog& dialog) {
        // The right click opens the small edit dialog modally and returns after it has closed. Its
        // step must therefore be queued from inside the outer step, before the click.
        driver_.Expect(IDD_MINI_EDIT, [](platform::Dialog& edit) {
            EXPECT_EQ(edit.GetItemText(idc::MiniEdit::kName, 40), FarbTabelle[12].name);
            edit.TypeItemText(idc::MiniEdit::kName, "Geburtstage");
            edit.PressEnter();
        });
        dialog.RightClickItem(third, {2, 2});
        EXPECT_EQ(dialog.GetItemText(third, 40), "Geburtstage");
        driver_.Expect(IDD_MINI_EDIT, [](platform::Dialog& edit) {
            edit.TypeItemText(idc::MiniEdit::kName, "Verworfen");
            edit.PressEscape();
        });
        dialog.RightClickItem(third + 1, {2, 2});
        EXPECT_EQ(dialog.GetItemText(third + 1, 40), FarbTabelle[13].name);
        // Cancel closes the category dialog, yet the new name must remain in the table and the
        // settings, since the rename was already accepted with Enter.
        dialog.ClickItem(platform::IDCANCEL);
    });
    EXPECT_STREQ(FarbTabelle[12].name, "Geburtstage");
    const std::string layer = std::string(SETTINGS_ROOT) + "Layer";
    EXPECT_EQ(ReadSetting(layer, "Layer03", "-"), "Geburtstage");
    // The fallback "-" comes back, which shows that the name dropped with Escape was not written.
    EXPECT_EQ(ReadSetting(layer, "Layer04", "-"), "-");
}

} // namespace
