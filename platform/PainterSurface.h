#pragma once

#include "platform/DeviceContext.h"

#include <QFont>
#include <QFontMetrics>
#include <QSize>

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class QPainter;

namespace platform {

// Draws with a QPainter that the owner keeps alive: on a window's backing image, an image or a printer.
class PainterSurface : public DrawingSurface {
public:
    PainterSurface(QPainter& painter, int resolution, QSize deviceSize);

    int Resolution() const override { return resolution_; }
    Size DeviceSize() const override { return {deviceSize_.width(), deviceSize_.height()}; }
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

private:
    // Hashes texts and looks them up by view, so that a measured text is not copied to be found again.
    struct TextHash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    // A font the painters asked for, with what was measured in it: a paint measures the same texts (the
    // marks, the day numbers, the prefixes a cut line tries) over and over, and shaping them costs.
    struct ResolvedFont {
        FontSpec spec;
        QFont font;
        QFontMetrics metrics;
        std::optional<TextMetrics> textMetrics;
        std::unordered_map<std::string, int, TextHash, std::equal_to<>> widths;
    };

    ResolvedFont& Resolve(const FontSpec& font);

    QPainter& painter_;
    int resolution_;
    QSize deviceSize_;
    std::deque<ResolvedFont> fonts_;
    ResolvedFont* lastResolved_ = nullptr;
};

// The face that stands in for a face name the organiser asks for ("Arial" and the dialog faces).
QString SubstituteFace(const std::string& face);
// The Qt font that the painters draw for a font the organiser creates.
QFont QtFont(const FontSpec& spec);

} // namespace platform
