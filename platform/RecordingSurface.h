#pragma once

#include "platform/DeviceContext.h"

#include <string>
#include <vector>

namespace platform {

// A surface that draws nothing and remembers every call, for tests of geometry. Text is measured with
// fixed metrics: every character is half the cell height wide, so expected positions are easy to compute.
class RecordingSurface : public DrawingSurface {
public:
    enum class Op { Line, Fill, Outline, FillPolygon, OutlinePolygon, Invert, Text, Clip, NewPage };
    struct Call {
        Op op;
        Rect rect;                 // Fill, Outline, Invert, Clip; Text: its cell
        std::vector<Point> points; // Line: from and to; polygons
        std::string text;          // Windows-1252
        FontSpec font;
        Color color = 0;
        int width = 0;
    };

    RecordingSurface(int width, int height, int resolution = 96);

    int Resolution() const override { return resolution_; }
    Size DeviceSize() const override { return size_; }
    void Line(Point from, Point to, int width, Color color) override;
    void Fill(const Rect& rect, Color color) override;
    void Outline(const Rect& rect, int width, Color color) override;
    void FillPolygon(const std::vector<Point>& points, Color color) override;
    void OutlinePolygon(const std::vector<Point>& points, int width, Color color) override;
    void Invert(const Rect& rect) override;
    void Text(Point topLeft, std::string_view ansi, const FontSpec& font, Color color,
              const Color* background) override;
    int TextWidth(std::string_view ansi, const FontSpec& font) override;
    TextMetrics Metrics(const FontSpec& font) override;
    void SetClip(const Rect* rect) override;
    std::optional<PaperGeometry> Paper() const override { return paper_; }
    bool NewPage() override;

    // Makes the surface a sheet of paper that answers the printer escapes and has further sheets.
    void SetPaper(const PaperGeometry& paper) { paper_ = paper; }
    // The number of sheets begun so far, the first one included.
    int PageCount() const;

    const std::vector<Call>& Calls() const { return calls_; }
    std::vector<Call> CallsOf(Op op) const;
    // The text calls whose text contains the given piece.
    std::vector<Call> TextsContaining(std::string_view piece) const;
    void Clear() { calls_.clear(); }

private:
    int resolution_;
    Size size_;
    std::vector<Call> calls_;
    std::optional<PaperGeometry> paper_;
};

} // namespace platform
