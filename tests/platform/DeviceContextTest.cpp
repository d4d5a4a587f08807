/*
 * Tests the device context on two kinds of target. With a recording surface the tests read back
 * the calls that reach it, so exact rectangles can be compared under fixed text metrics. With an
 * image canvas they look at the finished pixels and at measured text. Selecting an object returns
 * the one selected before, and the tests keep that handle to restore it, because a selected object
 * cannot be deleted.
 */
#include "platform/DeviceContext.h"
#include "platform/ImageCanvas.h"
#include "platform/RecordingSurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

using namespace platform;

namespace {

struct Recorder {
    // Not owned: the device context owns the surface, so this pointer is valid only as long as dc
    // lives.
    RecordingSurface* surface;
    std::unique_ptr<DeviceContext> dc;
};

Recorder MakeRecorder(int resolution = 96) {
    auto surface = std::make_unique<RecordingSurface>(800, 600, resolution);
    // Taken before the move below, after which the unique pointer is empty.
    RecordingSurface* raw = surface.get();
    return {raw, std::make_unique<DeviceContext>(std::move(surface))};
}

constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kRed = Rgb(255, 0, 0);

} // namespace

TEST(DeviceContext, SelectionReturnsPreviousAndBlocksDeletion) {
    auto [surface, dc] = MakeRecorder();
    const GdiObject font = dc->CreateFont({20, 700, 0x22, "Arial"});
    const GdiObject pen = dc->CreatePen(PS_SOLID, 2, kRed);
    // The handle returned is the stock font that was selected at the start. It is kept because
    // selecting it again is what frees the new font for deletion.
    const GdiObject stockFont = dc->SelectObject(font);
    const GdiObject stockPen = dc->SelectObject(pen);
    EXPECT_NE(stockFont, kNoObject);
    EXPECT_FALSE(dc->DeleteObject(font)) << "a selected font must not be deleted";
    EXPECT_FALSE(dc->OnlyStockObjectsSelected());

    EXPECT_EQ(dc->SelectObject(stockFont), font);
    EXPECT_EQ(dc->SelectObject(stockPen), pen);
    EXPECT_TRUE(dc->DeleteObject(font));
    EXPECT_TRUE(dc->DeleteObject(pen));
    EXPECT_FALSE(dc->DeleteObject(pen)) << "deleting twice is refused";
    // Stock objects do not count as live, since they are still selected at this point.
    EXPECT_EQ(dc->LiveObjectCount(), 0u);
    EXPECT_TRUE(dc->OnlyStockObjectsSelected());
}

TEST(DeviceContext, TextAlignmentPlacesTheCellByItsReferencePoint) {
    struct Case {
        unsigned align;
        int expectedLeft;
    };
    // Fixed metrics: "abcd" in a 20-unit font is 4 x 10 wide.
    const Case cases[] = {{TA_LEFT, 100}, {TA_CENTER, 80}, {TA_RIGHT, 60}};
    for (const Case& c : cases) {
        // A new recorder for each case keeps the texts of earlier cases out of the list checked
        // below.
        auto [surface, dc] = MakeRecorder();
        const GdiObject font = dc->CreateFont({20, 400, 0x22, "Arial"});
        const GdiObject previous = dc->SelectObject(font);
        dc->SetTextAlign(c.align);
        dc->TextOut(100, 50, "abcd");
        dc->SelectObject(previous);
        const auto texts = surface->CallsOf(RecordingSurface::Op::Text);
        ASSERT_EQ(texts.size(), 1u);
        // The text is 40 wide, so it starts at 100, at 100 - 20 = 80 or at 100 - 40 = 60. The cell
        // is 20 high and runs from 50 to 70.
        EXPECT_EQ(texts[0].rect, (Rect{c.expectedLeft, 50, c.expectedLeft + 40, 70})) << "align " << c.align;
    }
}

TEST(DeviceContext, TextColourAndModesReturnTheirPreviousValues) {
    auto [surface, dc] = MakeRecorder();
    // Each setter returns the value it replaces, so the first call on a new context reveals the
    // default: black text, opaque background, left alignment.
    EXPECT_EQ(dc->SetTextColor(kRed), kBlack);
    EXPECT_EQ(dc->SetTextColor(kBlack), kRed);
    EXPECT_EQ(dc->SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc->SetTextAlign(TA_RIGHT), TA_LEFT);
    EXPECT_EQ(dc->GetDeviceCaps(NUMCOLORS), -1);
}

TEST(DeviceContext, TabbedTextMovesToTheNextStopBeyondThePosition) {
    auto [surface, dc] = MakeRecorder();
    const GdiObject font = dc->CreateFont({20, 400, 0x22, "Arial"});
    const GdiObject previous = dc->SelectObject(font);
    // "ab" ends at 30 (origin 10); the first stop beyond it is 10 + 50. "cdefg" then ends at 110, past the
    // second stop, so the last piece follows at once.
    dc->TabbedTextOut(10, 0, "ab\tcdefg\th", {15, 50, 90}, 10);
    // Measured from the origin at 10, the stops lie at 25, 60 and 100. The first is already passed
    // when "ab" ends at 30.
    dc->SelectObject(previous);
    const auto texts = surface->CallsOf(RecordingSurface::Op::Text);
    // Each piece between tabs is drawn by a call of its own, and the tabs themselves draw nothing.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].rect.left, 10);
    EXPECT_EQ(texts[1].rect.left, 60);
    EXPECT_EQ(texts[2].rect.left, 110);
}

TEST(DeviceContext, PaperMappingModesScaleAndTurnTheVerticalAxis) {
    auto [surface, dc] = MakeRecorder(600);
    dc->SetMapMode(MapMode::LoMetric);
    // 254 tenths of a millimetre are one inch: 600 device units, the y axis pointing up.
    EXPECT_EQ(dc->LPtoDP({254, -254}), (Point{600, 600}));
    EXPECT_EQ(dc->DPtoLP({600, 600}), (Point{254, -254}));
    dc->SetMapMode(MapMode::Twips);
    // There are 1440 twips to the inch, so 1440 across is 600 device units and 720 is half of
    // that. The sign of y turns because the logical axis points up.
    EXPECT_EQ(dc->LPtoDP({1440, -720}), (Point{600, 300}));
    dc->SetMapMode(MapMode::Text);
    // Text mode maps one to one even at 600 units per inch, and nothing of the earlier modes may
    // remain.
    EXPECT_EQ(dc->DPtoLP({1, 1}), (Point{1, 1}));
}

TEST(DeviceContext, RectangleWithNullPenFillsOneUnitLess) {
    auto [surface, dc] = MakeRecorder();
    const GdiObject pen = dc->CreatePen(PS_NULL, 1, kBlack);
    const GdiObject brush = dc->CreateSolidBrush(kRed);
    const GdiObject oldPen = dc->SelectObject(pen);
    const GdiObject oldBrush = dc->SelectObject(brush);
    dc->Rectangle(10, 20, 30, 40);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    const auto fills = surface->CallsOf(RecordingSurface::Op::Fill);
    ASSERT_EQ(fills.size(), 1u);
    // The right and bottom edges come in by one, from 30 to 29 and from 40 to 39. With a null pen
    // there is no outline call either.
    EXPECT_EQ(fills[0].rect, (Rect{10, 20, 29, 39}));
    EXPECT_TRUE(surface->CallsOf(RecordingSurface::Op::Outline).empty());
}

TEST(DeviceContextOnImage, LinesLeaveOutTheirEndPointAndRectanglesKeepInside) {
    ImageCanvas canvas(40, 40, kWhite);
    DeviceContext& dc = canvas.Context();
    dc.MoveTo(5, 10);
    // Drawing from 5 to 15 colours the pixels 5 to 14, so lines joined end to end do not draw the
    // shared point twice.
    dc.LineTo(15, 10);
    EXPECT_EQ(canvas.PixelAt(5, 10), kBlack);
    EXPECT_EQ(canvas.PixelAt(14, 10), kBlack);
    EXPECT_EQ(canvas.PixelAt(15, 10), kWhite) << "the end point is not drawn";

    const GdiObject brush = dc.CreateSolidBrush(kRed);
    const GdiObject old = dc.SelectObject(brush);
    // The right and bottom limits are exclusive: the outline lies on 20 and 29, the brush fills
    // what is between, and pixel 30 stays white.
    dc.Rectangle(20, 20, 30, 30);
    dc.SelectObject(old);
    dc.DeleteObject(brush);
    EXPECT_EQ(canvas.PixelAt(20, 20), kBlack);
    EXPECT_EQ(canvas.PixelAt(29, 29), kBlack);
    EXPECT_EQ(canvas.PixelAt(25, 25), kRed);
    EXPECT_EQ(canvas.PixelAt(30, 30), kWhite);
}

TEST(DeviceContextOnImage, PositiveFontHeightIsTheCellHeight) {
    ImageCanvas canvas(200, 100, kWhite);
    DeviceContext& dc = canvas.Context();
    // A measured height may fall short of the requested one by a single unit but never exceed it:
    // 13 may give 12 or 13.
    for (int height : {8, 13, 19, 24, 30}) {
        const GdiObject font = dc.CreateFont({height, 400, 0x22, "Arial"});
        const GdiObject old = dc.SelectObject(font);
        const Size extent = dc.GetTextExtent("Termine");
        EXPECT_LE(extent.cy, height);
        EXPECT_GE(extent.cy, height - 1) << "cell height " << height;
        EXPECT_GT(extent.cx, 0);
        // The font must be deselected before it can be deleted, and the next pass starts from the
        // original one again.
        dc.SelectObject(old);
        dc.DeleteObject(font);
    }
}

TEST(DeviceContextOnImage, TransparentTextLeavesTheBackground) {
    ImageCanvas canvas(100, 40, kWhite);
    DeviceContext& dc = canvas.Context();
    // In this mode the red background colour set next must not show around the text.
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(kRed);
    dc.TextOut(2, 2, "\xB9\xB2");
    EXPECT_EQ(canvas.PixelAt(1, 1), kWhite);
    dc.SetBkMode(OPAQUE);
    dc.TextOut(2, 20, "W");
    // In opaque mode the whole text cell is filled first, so its top left corner shows the
    // background colour where the letter leaves it free.
    EXPECT_EQ(canvas.PixelAt(2, 20), kRed);
}

TEST(DeviceContextOnImage, CharacterWidthsFollowTheSelectedFontAndMapping) {
    ImageCanvas canvas(200, 100, kWhite);
    DeviceContext& dc = canvas.Context();
    // More fonts than the context keeps widths for, visited twice, the stock font among them, and each
    // in a paper mapping too: a width remembered for another font or mapping shows up as a mismatch.
    std::vector<GdiObject> fonts = {
        dc.CreateFont({13, 400, 0x22, "Arial"}), dc.CreateFont({13, 700, 0x22, "Arial"}),
        dc.CreateFont({24, 400, 0x22, "Arial"}), dc.CreateFont({-11, 400, 0x12, "Times New Roman"}),
        dc.CreateFont({16, 400, 0x31, "Courier New"})};
    // The first selection returns the stock font, which joins the list as its sixth entry and is
    // restored at the end.
    const GdiObject stock = dc.SelectObject(fonts.front());
    fonts.push_back(stock);
    for (int round = 0; round < 2; ++round) {
        for (GdiObject font : fonts) {
            dc.SelectObject(font);
            // Text mode comes both before and after the metric mode, so widths kept from the
            // metric mode would be noticed on the way back.
            for (MapMode mode : {MapMode::Text, MapMode::LoMetric, MapMode::Text}) {
                dc.SetMapMode(mode);
                // Covers the 224 codes from the space up to 255, so accented letters are compared
                // too.
                for (int code = 32; code < 256; ++code) {
                    const char c = static_cast<char>(code);
                    // The general text measurement is the reference for the single-character
                    // width. The view has a length of one, so no final zero is needed, and the
                    // assertion stops at the first mismatch.
                    ASSERT_EQ(dc.CharacterWidth(c), dc.GetTextExtent(std::string_view(&c, 1)).cx)
                        << "character " << code << ", font " << font << ", round " << round;
                }
            }
        }
    }
    dc.SetMapMode(MapMode::Text);
    dc.SelectObject(stock);
}
