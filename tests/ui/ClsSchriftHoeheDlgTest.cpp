/*
 * Tests the dialog for the smallest and largest font height and WholeNumber, the parser for such
 * entries. The bounds live in the globals MinStdFontHeight and MaxStdFontHeight, which the fixture
 * sets to 8 and 16 before each test. OK either stores both bounds, sets OptionsChanged and closes,
 * or shows a message and leaves everything as it was.
 */
#include "ui/ClsSchriftHoeheDlg.h"

#include "calendar/Optionen.h"
#include "platform/Charset.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::string kRange = platform::Utf8ToCp1252(
    "Fehlerhafte Werte für die Schrifthöhe.\nZulässige Werte für die Schrifthöhe liegen zwischen 6 "
    "und 24.");
const std::string kOrder = platform::Utf8ToCp1252(
    "Fehlerhafte Werte für die Schrifthöhe.\nDie minimale Schrifthöhe muß kleiner als die "
    "maximale Schrifthöhe sein.");

// The start values are a valid pair that differs from the typed bounds, so both a stored and a
// refused entry can be recognised.
class ClsSchriftHoeheDlgTest : public testing::Test {
protected:
    ClsSchriftHoeheDlgTest() {
        MinStdFontHeight = 8;
        MaxStdFontHeight = 16;
        Optionen.OptionsChanged = 0;
    }
    ~ClsSchriftHoeheDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Types both bounds and presses OK; true when the dialog closed.
    bool TypeAndConfirm(const std::string& minimum, const std::string& maximum) {
        bool closed = false;
        // The lambda writes closed by reference. This works because Execute runs the step and
        // returns before TypeAndConfirm ends.
        driver_.Expect(IDD_SCHRIFTHOEHE, [&](platform::Dialog& dialog) {
            dialog.TypeItemText(idc::Schrifthoehe::kMinimum, minimum);
            dialog.TypeItemText(idc::Schrifthoehe::kMaximum, maximum);
            dialog.ClickItem(platform::IDOK);
            // Whether the dialog still runs after OK tells if the entries were accepted.
            closed = !dialog.IsRunning();
            if (!closed) {
                EXPECT_EQ(dialog.GetItemText(idc::Schrifthoehe::kMinimum, 20), minimum);
                // A refused dialog stays open, so the step has to cancel it; otherwise the modal
                // Execute would have no end.
                dialog.ClickItem(platform::IDCANCEL);
            }
        });
        ClsSchriftHoeheDlg(nullptr, *LangModule, 11).Execute();
        return closed;
    }

    uitests::LanguageLibrary language_;
    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
};

TEST(WholeNumber, AcceptsOnlyASignedNumberBetweenBlanks) {
    EXPECT_EQ(WholeNumber(" 12 "), 12);
    EXPECT_EQ(WholeNumber("-7"), -7);
    EXPECT_EQ(WholeNumber("+9"), 9);
    // The whole text must be one number. An empty text gives no value rather than 0, "12a" is not
    // cut to 12, a blank inside or a second sign is refused, and 99999999999 is beyond a 32-bit
    // int, whose largest value is 2147483647.
    for (const char* text : {"", "  ", "12a", "1 2", "0x10", "99999999999", "+-3", "1.5"}) {
        EXPECT_EQ(WholeNumber(text), std::nullopt) << text;
    }
}

TEST_F(ClsSchriftHoeheDlgTest, SetupShowsTheCurrentHeightAndTheBounds) {
    driver_.Expect(IDD_SCHRIFTHOEHE, [](platform::Dialog& dialog) {
        // The current height is the constructor's last argument, 11. The two bounds are read from
        // the globals.
        EXPECT_EQ(dialog.GetItemText(idc::Schrifthoehe::kCurrent, 20), "11");
        EXPECT_EQ(dialog.GetItemText(idc::Schrifthoehe::kMinimum, 20), "8");
        EXPECT_EQ(dialog.GetItemText(idc::Schrifthoehe::kMaximum, 20), "16");
        dialog.PressEscape();
    });
    ClsSchriftHoeheDlg(nullptr, *LangModule, 11).Execute();
    EXPECT_EQ(Optionen.OptionsChanged, 0);
}

TEST_F(ClsSchriftHoeheDlgTest, BoundsWithinSixToTwentyFourAreStored) {
    // Both limits belong to the allowed range, and a minimum equal to the maximum is accepted.
    const std::pair<const char*, const char*> accepted[] = {{"6", "24"}, {"12", "12"}};
    for (const auto& [minimum, maximum] : accepted) {
        // The flag must go back to 0 in each round, or the second pair would pass on the 1 left by
        // the first.
        Optionen.OptionsChanged = 0;
        EXPECT_TRUE(TypeAndConfirm(minimum, maximum));
        EXPECT_EQ(MinStdFontHeight, std::stoi(minimum));
        EXPECT_EQ(MaxStdFontHeight, std::stoi(maximum));
        EXPECT_EQ(Optionen.OptionsChanged, 1);
    }
}

TEST_F(ClsSchriftHoeheDlgTest, BadBoundsKeepTheDialogOpenAndChangeNothing) {
    struct Case {
        const char* minimum;
        const char* maximum;
        // A reference is enough here, since kRange and kOrder live as long as the program.
        const std::string& text;
    };
    // 5 and 25 lie just outside 6 to 24, and an entry that is no whole number gets the same range
    // message. 14 and 12 are both within range, so only their order is wrong and the other message
    // is due.
    const Case cases[] = {
        {"5", "12", kRange},  {"6", "25", kRange},  {"", "12", kRange},
        {"8x", "12", kRange}, {"14", "12", kOrder},
    };
    for (const Case& c : cases) {
        // The message appears during the OK click inside TypeAndConfirm, so it must be announced
        // first, once per round.
        boxes_.Expect(c.text, platform::Utf8ToCp1252("Schrifthöhe"), platform::IDOK,
                      platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        EXPECT_FALSE(TypeAndConfirm(c.minimum, c.maximum)) << c.minimum << " " << c.maximum;
        EXPECT_EQ(MinStdFontHeight, 8);
        EXPECT_EQ(MaxStdFontHeight, 16);
        EXPECT_EQ(Optionen.OptionsChanged, 0);
    }
}

} // namespace
