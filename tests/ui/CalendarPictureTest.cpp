#include "tests/ui/CalendarFixture.h"
#include "tests/ui/CalendarSample.h"

#include "platform/ImageCanvas.h"

#include <cstdlib>
#include <string>

using uitests::Day;

namespace {

std::string PictureDirectory() {
    const char* build = std::getenv("KALV_BINARY_DIR");
    return std::string(build != nullptr ? build : ".") + "/screenshots/views";
}

class CalendarPicture : public uitests::CalendarTest {};

} // namespace

// Renders every view at two sizes, as the screen shows it, for a person to look at.
TEST_F(CalendarPicture, EveryViewAtTwoSizes) {
    uitests::FillSampleAppointments(Day(2026, 12, 21));
    const char* names[] = {"day", "week", "month", "", "year"};
    for (int mode : {VIEW_DAY, VIEW_WEEK, VIEW_MONTH, VIEW_YEAR}) {
        for (const auto& [width, height] : {std::pair{800, 520}, std::pair{1280, 860}}) {
            Show(mode, Day(2026, 12, 22));
            platform::ImageCanvas canvas(width, height);
            Window().PaintView(canvas.Context(), platform::Rect{0, 0, width, height});
            const std::string path = PictureDirectory() + "/" + names[mode] + "-" + std::to_string(width) +
                                     "x" + std::to_string(height) + ".png";
            EXPECT_TRUE(canvas.SavePng(path)) << path;
            EXPECT_EQ(canvas.Context().LiveObjectCount(), 0u);
        }
    }
}
