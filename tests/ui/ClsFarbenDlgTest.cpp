/*
 * Runs the colour dialog with scripted steps and checks what reaches the global FarbTabelle and
 * Optionen. A test queues a step with the modal driver, the dialog runs until that step closes it,
 * and the globals are inspected afterwards. Picks stay in the dialog until OK, while
 * OptionsChanged is set by the pick itself. The preview test calls the static drawing function on
 * a canvas and opens no dialog. The later tests follow chosen colours into the painted calendar
 * window and through saving and loading, and feed damaged settings to the loader.
 */
#include "ui/ClsFarbenDlg.h"

#include "calendar/Optionen.h"
#include "calendar/Settings.h"
#include "platform/ImageCanvas.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "platform/RecordingSurface.h"
#include "tests/ui/CalendarFixture.h"
#include "ui/Options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using platform::Rgb;

namespace {

constexpr int kRed = idc::Colors::kFirstSwatch + 6;
constexpr int kBlack = idc::Colors::kFirstSwatch + 24;
constexpr int kDarkGreen = idc::Colors::kFirstSwatch + 14; // 0,70,0: no default colour

// The base fixture is constructed before savedOptions_ is copied, so the copy holds the options as
// the base left them. The destructor body runs before the base is torn down, so the base sees the
// restored options too.
class FarbenDlgTest : public uitests::CalendarTest {
protected:
    FarbenDlgTest() : savedOptions_(Optionen) {}
    ~FarbenDlgTest() override {
        // The driver only collects its failures. They have to be turned into test failures here,
        // while driver_ still exists, or a step that went wrong would pass unnoticed.
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
        Optionen = savedOptions_;
    }

    // The step is queued first because RunColorDialog is modal and returns only after the dialog
    // has ended. The step therefore has to close the dialog itself, with OK, Cancel, Enter or
    // Escape.
    void Run(const platform::ModalDriver::Step& step) {
        driver_.Expect(IDD_COLORS, step);
        RunColorDialog(nullptr);
    }

    platform::ModalDriver driver_;
    const OptionenSatz savedOptions_;
};

TEST_F(FarbenDlgTest, OpensOnTheHolidaysWithTheirColourAndListsEveryEntry) {
    // Category entries are listed with a prefix in front of their name, so "Privat" is expected as
    // "Hintergrund, Privat". Entry 0 appears under its bare name.
    std::strcpy(FarbTabelle[kFirstCategoryItem].name, "Privat");
    Run([](platform::Dialog& d) {
        // The driver hands out the base class. The cast is needed for SelectedColour and relies on
        // IDD_COLORS being run by a ClsFarbenDlg.
        auto& dialog = static_cast<ClsFarbenDlg&>(d);
        EXPECT_EQ(d.GetCount(idc::Colors::kElements), kFarbTabelleSize);
        EXPECT_EQ(d.GetSelIndex(idc::Colors::kElements), 0);
        EXPECT_EQ(d.GetString(idc::Colors::kElements, 0), FarbTabelle[0].name);
        EXPECT_EQ(d.GetString(idc::Colors::kElements, kFirstCategoryItem), "Hintergrund, Privat");
        EXPECT_EQ(dialog.SelectedColour(), FarbTabelle[0].colour);
        d.ChooseItem(idc::Colors::kElements, FARB_BACKGROUND_TODAY);
        EXPECT_EQ(dialog.SelectedColour(), FarbTabelle[FARB_BACKGROUND_TODAY].colour);
        d.PressEscape();
    });
}

TEST_F(FarbenDlgTest, PickedColoursReachTheTableOnlyThroughOk) {
    // A copy by value, so it keeps the old colours while the dialog works on the global table. It
    // serves both runs below, because the cancelled first run leaves the table as it was.
    const FarbTabelleTyp before = FarbTabelle;
    Optionen.OptionsChanged = 0;
    Run([](platform::Dialog& d) {
        d.ChooseItem(idc::Colors::kElements, kFirstCategoryItem + 2);
        d.ClickItem(kRed);
        EXPECT_EQ(static_cast<ClsFarbenDlg&>(d).SelectedColour(), Rgb(255, 0, 0));
        d.ClickItem(platform::IDCANCEL);
    });
    EXPECT_EQ(FarbTabelle[kFirstCategoryItem + 2].colour, before[kFirstCategoryItem + 2].colour);
    EXPECT_EQ(Optionen.OptionsChanged, 1); // the pick counts even when the dialog is cancelled

    Run([](platform::Dialog& d) {
        d.ChooseItem(idc::Colors::kElements, kFirstCategoryItem + 2);
        d.ClickItem(kRed);
        d.ClickItem(idc::Colors::kSelected); // the selected colour is no swatch to pick
        // Index -1 removes the selection, so the click on black finds no entry to colour and the
        // red picked before must survive.
        d.SetSelIndex(idc::Colors::kElements, -1);
        d.ClickItem(kBlack); // nothing chosen: nothing changes
        d.ClickItem(platform::IDOK);
    });
    EXPECT_EQ(FarbTabelle[kFirstCategoryItem + 2].colour, Rgb(255, 0, 0));
    // Only the chosen entry may differ from the snapshot. This would catch the later clicks
    // landing on a neighbouring entry.
    for (int item = 0; item < kFarbTabelleSize; ++item) {
        if (item != kFirstCategoryItem + 2) {
            EXPECT_EQ(FarbTabelle[item].colour, before[item].colour) << item;
        }
    }
}

TEST_F(FarbenDlgTest, StandardGivesTheDefaultColoursAndKeepsTheNames) {
    std::strcpy(FarbTabelle[kFirstCategoryItem + 5].name, "Sport");
    // Each entry gets the same odd colour first, so one that Standard skipped would still show
    // 1,2,3 instead of its default.
    for (FarbSatz& entry : FarbTabelle) {
        entry.colour = Rgb(1, 2, 3);
    }
    Optionen.OptionsChanged = 0;
    Run([](platform::Dialog& d) {
        d.ClickItem(idc::Colors::kStandard);
        d.ClickItem(platform::IDOK);
    });
    // The expected values come from DefaultColours itself, applied to a copy. The global table
    // stays untouched for the comparison.
    FarbTabelleTyp defaults = FarbTabelle;
    DefaultColours(defaults);
    for (int item = 0; item < kFarbTabelleSize; ++item) {
        EXPECT_EQ(FarbTabelle[item].colour, defaults[item].colour) << item;
    }
    EXPECT_STREQ(FarbTabelle[kFirstCategoryItem + 5].name, "Sport");
    EXPECT_EQ(Optionen.OptionsChanged, 1);
}

TEST_F(FarbenDlgTest, TheHidden3DBoxWritesTheOptionBackAsItWas) {
    // Both values are tried, because a dialog that wrote back a constant would pass with just one
    // of them.
    for (const std::uint8_t look : {0, 1}) {
        Optionen.Look3D = look;
        Run([look](platform::Dialog& d) {
            EXPECT_FALSE(d.IsItemVisible(idc::Colors::kLook3D));
            EXPECT_EQ(d.GetCheck(idc::Colors::kLook3D), look);
            d.ClickItem(platform::IDOK);
        });
        EXPECT_EQ(Optionen.Look3D, look);
    }
}

// The preview draws the view background, the cell background and, with 3D, light edges that stay visible
// on white cells.
TEST_F(FarbenDlgTest, ThePreviewUsesTheEditedColours) {
    // The input is the cell colour and the 3D switch; edge is the colour expected at the pixel
    // where the light edge is drawn.
    struct Case {
        platform::Color cells;
        bool look3D;
        platform::Color edge;
    };
    // A white edge would vanish on white cells, so these get grey 192. The pale yellow cells get a
    // white edge with 3D, and without 3D the same pixel simply has the cell colour.
    const Case cases[] = {
        {Rgb(255, 255, 255), true, Rgb(192, 192, 192)},
        {Rgb(255, 255, 196), true, Rgb(255, 255, 255)},
        {Rgb(255, 255, 196), false, Rgb(255, 255, 196)},
    };
    for (const Case& c : cases) {
        // The preview takes the table as an argument, so the test edits a local copy and the
        // global colours stay as they are.
        FarbTabelleTyp colours = FarbTabelle;
        colours[FARB_BACKGROUND_PROGRAM].colour = Rgb(0, 0, 128);
        colours[FARB_BACKGROUND_APPOINTMENTS].colour = c.cells;
        const int w = 140;
        const int h = 80;
        platform::ImageCanvas canvas(w, h);
        ClsExampleWindow::DrawExample(canvas.Context(), platform::Rect{0, 0, w, h}, colours, c.look3D);
        EXPECT_EQ(canvas.PixelAt(3, 3), Rgb(0, 0, 128));
        EXPECT_EQ(canvas.PixelAt(w - 2, h / 2), Rgb(0, 0, 128)); // right of the cells
        // With w = 140 and h = 80 this samples (35, 77), inside a cell. The edge is looked for at
        // (69, 77), from (140 - 4) / 2 + 1, so a change to the cell layout in DrawExample moves
        // these points.
        EXPECT_EQ(canvas.PixelAt(w / 4, h - 3), c.cells);
        EXPECT_EQ(canvas.PixelAt((w - 4) / 2 + 1, h - 3), c.edge);
    }
}

// From the dialog to the calendar window, which paints with the new colour at once, and through the saved
// options into the next start.
TEST_F(FarbenDlgTest, ChosenColoursArePaintedAtOnceAndSurviveARestart) {
    Run([](platform::Dialog& d) {
        d.ChooseItem(idc::Colors::kElements, FARB_BACKGROUND_PROGRAM);
        d.ClickItem(kDarkGreen);
        // A second entry is coloured in the same run. Enter must then store both picks, as OK
        // does.
        d.ChooseItem(idc::Colors::kElements, kFirstCategoryItem + 15);
        d.ClickItem(kRed);
        d.PressEnter();
    });
    const uitests::RecordingContext painted = PaintAt(800, 520);
    const auto fills = painted.surface->CallsOf(platform::RecordingSurface::Op::Fill);
    // Dark green is not among the default colours, so a fill with it can only come from the new
    // choice. The width limit of 100 leaves out small areas and asks for a large background.
    EXPECT_TRUE(std::any_of(fills.begin(), fills.end(), [](const auto& call) {
        return call.color == Rgb(0, 70, 0) && call.rect.Width() > 100;
    }));

    SaveAllOptions(AlarmSounds{});
    // The defaults overwrite the table between saving and loading. Without this step the checks
    // would pass on the values still in memory, even if nothing had been saved.
    DefaultColours(FarbTabelle);
    LoadOptions();
    EXPECT_EQ(FarbTabelle[FARB_BACKGROUND_PROGRAM].colour, Rgb(0, 70, 0));
    EXPECT_EQ(FarbTabelle[kFirstCategoryItem + 15].colour, Rgb(255, 0, 0));
}

// Damaged colour settings give some colour within range, never a failure, and the dialog shows it.
TEST_F(FarbenDlgTest, ColourSettingsOutOfRangeLoadAndShow) {
    const std::string colors = std::string(SETTINGS_ROOT) + "Colors";
    // The values are broken in different ways: 300 is too large for a colour component, -5 is
    // negative and abc is no number. Layer01 adds a number too long for any built-in integer and
    // two empty parts.
    ASSERT_EQ(WriteSetting(colors, "PublicHolidays", "300,-5,abc"), 0);
    ASSERT_EQ(WriteSetting(colors, "Layer01", "99999999999999999999,,"), 0);
    ASSERT_EQ(WriteSetting(std::string(SETTINGS_ROOT) + "View", "Colors", "-1,17,9999,x"), 0);
    LoadOptions();
    // No particular colour is required, only one that fits three components of 8 bits, whose
    // largest value is 0xFFFFFF.
    EXPECT_LE(FarbTabelle[FARB_PUBLIC_HOLIDAYS].colour, 0xFFFFFFu);
    EXPECT_LE(FarbTabelle[kFirstCategoryItem].colour, 0xFFFFFFu);
    Run([](platform::Dialog& d) {
        // The dialog opens with the holidays selected, so their colour can be compared without
        // choosing an entry first.
        EXPECT_EQ(static_cast<ClsFarbenDlg&>(d).SelectedColour(), FarbTabelle[FARB_PUBLIC_HOLIDAYS].colour);
        d.PressEnter();
    });
}

} // namespace
