/*
 * Checks font choice and text measuring against slow but simple reference answers. The pixel size
 * QtFont picks is compared with a step-by-step search, and widths from a canvas shared by all
 * fonts are compared with those from a fresh canvas that has measured nothing yet. A remembered
 * width handed to the wrong font would show up as a difference between the two canvases.
 */
#include "platform/PainterSurface.h"
#include "platform/DeviceContext.h"
#include "platform/ImageCanvas.h"
#include "platform/QtRuntime.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

#include <string_view>

using namespace platform;

namespace {

// The largest pixel size whose line fits the cell, by asking the sizes from the smallest up.
int LargestFittingPixelSize(QFont font, int cellHeight) {
    // Tries one size ahead and returns the last one before the line gets too tall: if 12 fits and
    // 13 does not, the result is 12. It never goes below 1, since Qt needs a pixel size above
    // zero, even if that line is taller than the cell.
    int fitting = 1;
    for (;; ++fitting) {
        font.setPixelSize(fitting + 1);
        if (QFontMetrics(font).height() > cellHeight) {
            return fitting;
        }
    }
}

int WidthIn(DeviceContext& dc, const FontSpec& spec, std::string_view text) {
    const GdiObject font = dc.CreateFont(spec);
    const GdiObject previous = dc.SelectObject(font);
    const int width = dc.GetTextExtent(text).cx;
    // The old font goes back first, following the GDI rule that an object still selected into a
    // context must not be deleted.
    dc.SelectObject(previous);
    dc.DeleteObject(font);
    return width;
}

} // namespace

TEST(QtFont, APositiveHeightTakesTheLargestPixelSizeWhoseLineFitsTheCell) {
    EnsureQtApplication();
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
        for (const int weight : {400, 700}) {
            for (const bool italic : {false, true}) {
                for (int height = 1; height <= 60; ++height) {
                    const QFont font = QtFont(FontSpec{height, weight, 0x22, face, italic});
                    EXPECT_EQ(font.pixelSize(), LargestFittingPixelSize(font, height))
                        << face << " weight " << weight << (italic ? " italic" : "") << " cell height "
                        << height;
                }
            }
        }
    }
}

// A surface remembers what it measured; fonts that differ in any way that picks the font keep apart.
TEST(PainterSurface, RemembersWidthsForEachFontApart) {
    // The other fonts each differ from the first in one field: height, weight, face, italic, or
    // just the sign of the height.
    const FontSpec fonts[] = {{16, 400, 0x22, "Arial"},       {24, 400, 0x22, "Arial"},
                              {16, 700, 0x22, "Arial"},       {16, 400, 0x22, "Courier New"},
                              {16, 400, 0x22, "Arial", true}, {-16, 400, 0x22, "Arial"}};
    const std::string_view texts[] = {"9:00 Termin", "9:00 Termin\xB9", "W", ""};
    ImageCanvas shared(200, 100);
    // The first round fills the shared canvas's memory; the second asks for the same widths again
    // once all the fonts have been through it.
    for (int round = 0; round < 2; ++round) {
        for (const FontSpec& spec : fonts) {
            for (const std::string_view text : texts) {
                ImageCanvas alone(200, 100);
                EXPECT_EQ(WidthIn(shared.Context(), spec, text), WidthIn(alone.Context(), spec, text))
                    << spec.face << ' ' << spec.height << ' ' << spec.weight << (spec.italic ? " italic" : "")
                    << " \"" << text << '"';
            }
        }
    }
}
