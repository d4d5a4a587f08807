/*
 * Appends an entry to one list for each drawing call, in call order, and lets tests filter that
 * list afterwards. Text sizes are computed from the font height alone, so they don't depend on
 * installed fonts. The entries are filled by position, so their values must follow the field order
 * of Call. New pages are refused until paper has been set.
 */
#include "platform/RecordingSurface.h"

#include <cstdlib>

namespace platform {

namespace {

// The sign of the height is ignored, and 0 stands for a height of 16.
int CellHeight(const FontSpec& font) {
    const int height = std::abs(font.height);
    return height == 0 ? 16 : height;
}

} // namespace

RecordingSurface::RecordingSurface(int width, int height, int resolution)
    : resolution_(resolution), size_{width, height} {}

void RecordingSurface::Line(Point from, Point to, int width, Color color) {
    calls_.push_back({Op::Line, {}, {from, to}, {}, {}, color, width});
}

void RecordingSurface::Fill(const Rect& rect, Color color) {
    calls_.push_back({Op::Fill, rect, {}, {}, {}, color, 0});
}

void RecordingSurface::Outline(const Rect& rect, int width, Color color) {
    calls_.push_back({Op::Outline, rect, {}, {}, {}, color, width});
}

void RecordingSurface::FillPolygon(const std::vector<Point>& points, Color color) {
    calls_.push_back({Op::FillPolygon, {}, points, {}, {}, color, 0});
}

void RecordingSurface::OutlinePolygon(const std::vector<Point>& points, int width, Color color) {
    calls_.push_back({Op::OutlinePolygon, {}, points, {}, {}, color, width});
}

void RecordingSurface::Invert(const Rect& rect) {
    calls_.push_back({Op::Invert, rect, {}, {}, {}, 0, 0});
}

// The background colour is not recorded. With a font height of -20, "abc" gets a cell 30 wide and
// 20 high.
void RecordingSurface::Text(Point topLeft, std::string_view ansi, const FontSpec& font, Color color,
                            const Color*) {
    const Rect cell{topLeft.x, topLeft.y, topLeft.x + TextWidth(ansi, font), topLeft.y + CellHeight(font)};
    calls_.push_back({Op::Text, cell, {topLeft}, std::string(ansi), font, color, 0});
}

int RecordingSurface::TextWidth(std::string_view ansi, const FontSpec& font) {
    // The halving rounds down before multiplying: at height 15, three characters measure 21.
    return static_cast<int>(ansi.size()) * (CellHeight(font) / 2);
}

TextMetrics RecordingSurface::Metrics(const FontSpec& font) {
    const int height = CellHeight(font);
    const int ascent = height * 4 / 5;
    // Subtracting makes both parts add up to the height despite rounding: 16 gives 12 and 4.
    return {height, ascent, height - ascent, height / 2};
}

// The clip is only noted and does not cut later calls; null is stored as an empty-initialised
// Rect.
void RecordingSurface::SetClip(const Rect* rect) {
    calls_.push_back({Op::Clip, rect == nullptr ? Rect{} : *rect, {}, {}, {}, 0, 0});
}

std::vector<RecordingSurface::Call> RecordingSurface::CallsOf(Op op) const {
    std::vector<Call> found;
    for (const Call& call : calls_) {
        if (call.op == op) {
            found.push_back(call);
        }
    }
    return found;
}

std::vector<RecordingSurface::Call> RecordingSurface::TextsContaining(std::string_view piece) const {
    std::vector<Call> found;
    for (const Call& call : calls_) {
        // An empty piece matches each text call.
        if (call.op == Op::Text && call.text.find(piece) != std::string::npos) {
            found.push_back(call);
        }
    }
    return found;
}

bool RecordingSurface::NewPage() {
    if (!paper_) {
        return false;
    }
    calls_.push_back({Op::NewPage, {}, {}, {}, {}, 0, 0});
    return true;
}

int RecordingSurface::PageCount() const {
    // Pages are counted from the recorded calls, so Clear sets the count back to 1.
    return 1 + static_cast<int>(CallsOf(Op::NewPage).size());
}

} // namespace platform
