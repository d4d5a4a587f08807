#include "platform/ImageCanvas.h"
#include "ui/PainterText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// The answer by measuring every prefix, longest first.
std::size_t LongestFittingPrefix(platform::DeviceContext& dc, std::string_view text, int limit,
                                 bool inclusive) {
    for (std::size_t length = text.size(); length > 0; --length) {
        const int width = dc.GetTextExtent(text.substr(0, length)).cx;
        if (inclusive ? width <= limit : width < limit) {
            return length;
        }
    }
    return 0;
}

} // namespace

// Proportional glyphs make a guess by the text's whole width miss by more than one character, to either side;
// kerned pairs make one by the widths of single characters miss.
TEST(CutToWidth, FindsTheLongestFittingPrefixInAProportionalFont) {
    platform::ImageCanvas canvas(400, 100);
    platform::DeviceContext& dc = canvas.Context();
    const platform::GdiObject font = dc.CreateFont(ViewFont("Arial", 16, kNormal, kTextFamily));
    const platform::GdiObject previous = dc.SelectObject(font);
    const std::string_view texts[] = {"9:00 Besprechung im Haus",
                                      "iiiiiiiiiiWWWWWWWWWW",
                                      "WWWWWWWWWWiiiiiiiiii",
                                      "AVAVAVAVAVAVAVAVAVAV",
                                      "TeTeTeTeTeTeTeTeTeTe",
                                      "W",
                                      ""};
    for (const std::string_view text : texts) {
        const int whole = dc.GetTextExtent(text).cx;
        for (int limit = -1; limit <= whole + 1; ++limit) {
            for (const bool inclusive : {true, false}) {
                EXPECT_EQ(CutToWidth(dc, text, limit, inclusive).size(),
                          LongestFittingPrefix(dc, text, limit, inclusive))
                    << '"' << text << "\" limit " << limit << (inclusive ? " inclusive" : " exclusive");
            }
        }
    }
    dc.SelectObject(previous);
    dc.DeleteObject(font);
}
