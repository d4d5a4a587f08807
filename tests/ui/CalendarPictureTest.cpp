#include "tests/ui/CalendarFixture.h"
#include "tests/ui/CalendarSample.h"

#include "platform/ImageCanvas.h"

#include <QImage>

#include <cstdlib>
#include <string>

using uitests::Day;

namespace {

std::string PictureDirectory() {
    const char* build = std::getenv("KALV_BINARY_DIR");
    return std::string(build != nullptr ? build : ".") + "/screenshots/views";
}

std::string ReferenceDirectory() {
    const char* source = std::getenv("KALV_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/ui/reference";
}

// The number of pixels in which two pictures of one size differ; -1 when either is missing or the sizes
// differ.
long DifferingPixels(const std::string& first, const std::string& second) {
    const QImage a = QImage(QString::fromStdString(first)).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(QString::fromStdString(second)).convertToFormat(QImage::Format_RGB32);
    if (a.isNull() || b.isNull() || a.size() != b.size()) {
        return -1;
    }
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return differing;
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

// The month full of cut lines, marks and colours, pixel for pixel as it was painted when the reference was
// made: measuring, cutting and drawing text faster must not move a pixel. A change meant to alter the
// picture renews the reference with the rendering saved here, once a person has looked at both.
TEST_F(CalendarPicture, TheMonthMatchesItsReferenceRendering) {
    uitests::FillSampleAppointments(Day(2026, 12, 21));
    Show(VIEW_MONTH, Day(2026, 12, 22));
    platform::ImageCanvas canvas(800, 520);
    Window().PaintView(canvas.Context(), platform::Rect{0, 0, 800, 520});
    const std::string rendering = PictureDirectory() + "/month-reference-check.png";
    ASSERT_TRUE(canvas.SavePng(rendering)) << rendering;
    EXPECT_EQ(DifferingPixels(rendering, ReferenceDirectory() + "/month-800x520.png"), 0) << rendering;
}
