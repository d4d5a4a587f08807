#include "platform/PainterSurface.h"

#include "platform/Charset.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

QColor ToQColor(Color c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

QString ToQString(std::string_view ansi) {
    const std::u16string text = Cp1252ToUtf16(ansi);
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

QPolygon ToQPolygon(const std::vector<Point>& points) {
    QPolygon polygon;
    for (const Point& p : points) {
        polygon << QPoint(p.x, p.y);
    }
    return polygon;
}

// Whether two specs give the same Qt font: the pitch and family do not take part in choosing it.
bool SameQtFont(const FontSpec& a, const FontSpec& b) {
    return a.height == b.height && a.weight == b.weight && a.italic == b.italic && a.face == b.face;
}

// Widths remembered per font: more than a page shows, few enough that a long print job stays small.
constexpr std::size_t kRememberedWidths = 4096;

// The line height at another pixel size from a copy of the face made at that size: the font's own
// metrics round its ascent and descent alike, and the copy needs no font match. None where no copy can
// be made, as for a face without scalable outlines.
std::optional<int> LineHeightOfCopy(QRawFont& face, int pixels) {
    if (!face.isValid()) {
        return std::nullopt;
    }
    face.setPixelSize(pixels);
    if (!face.isValid()) {
        return std::nullopt;
    }
    return static_cast<int>(std::lround(face.ascent())) + static_cast<int>(std::lround(face.descent()));
}

// A positive height asks for the whole character cell, so the pixel size is the largest whose line
// height does not exceed it. Loading a font at a size costs a font match, so only the first size asked is
// loaded and the others are measured on copies of its face; the substitute faces' lines are about 1.11
// times their pixel size, so that first size is mostly the answer.
int PixelSizeForCellHeight(QFont font, int cellHeight) {
    int size = std::max(1, (cellHeight * 9 + 9) / 10);
    font.setPixelSize(size);
    QRawFont face = QRawFont::fromFont(font);
    auto heightAt = [&](int pixels) {
        if (const std::optional<int> height = LineHeightOfCopy(face, pixels)) {
            return *height;
        }
        font.setPixelSize(pixels);
        return QFontMetrics(font).height();
    };
    while (size > 1 && heightAt(size) > cellHeight) {
        --size;
    }
    while (heightAt(size + 1) <= cellHeight) {
        ++size;
    }
    return size;
}

} // namespace

QString SubstituteFace(const std::string& face) {
    if (face == "Arial" || face == "MS Sans Serif" || face == "Helv" || face == "System" || face.empty()) {
        return QStringLiteral("Liberation Sans");
    }
    if (face == "Times New Roman" || face == "Tms Rmn") {
        return QStringLiteral("Liberation Serif");
    }
    if (face == "Courier New" || face == "Courier") {
        return QStringLiteral("Liberation Mono");
    }
    return QString::fromStdString(face);
}

QFont QtFont(const FontSpec& spec) {
    QFont font(SubstituteFace(spec.face));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(spec.weight, 100, 900)));
    font.setItalic(spec.italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    const int height = spec.height == 0 ? 16 : spec.height;
    font.setPixelSize(height > 0 ? PixelSizeForCellHeight(font, height) : -height);
    return font;
}

PainterSurface::PainterSurface(QPainter& painter, int resolution, QSize deviceSize)
    : painter_(painter), resolution_(resolution), deviceSize_(deviceSize) {}

PainterSurface::ResolvedFont& PainterSurface::Resolve(const FontSpec& spec) {
    if (lastResolved_ != nullptr && SameQtFont(lastResolved_->spec, spec)) {
        return *lastResolved_;
    }
    const auto found = std::find_if(fonts_.begin(), fonts_.end(), [&spec](const ResolvedFont& font) {
        return SameQtFont(font.spec, spec);
    });
    if (found != fonts_.end()) {
        lastResolved_ = &*found;
        return *found;
    }
    const QFont font = QtFont(spec);
    lastResolved_ = &fonts_.emplace_back(ResolvedFont{spec, font, QFontMetrics(font), {}, {}});
    return *lastResolved_;
}

void PainterSurface::Line(Point from, Point to, int width, Color color) {
    if (width <= 0 || from == to) {
        return;
    }
    QPen pen(ToQColor(color));
    pen.setWidth(width);
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    // The end point itself is not drawn; with pixel centres at +0.5 a flat-capped line from the first centre
    // to the last one's edge covers exactly the pixels before it.
    const QPointF a(from.x + 0.5, from.y + 0.5);
    const QPointF b(to.x + 0.5, to.y + 0.5);
    const QPointF direction = b - a;
    const double length = std::hypot(direction.x(), direction.y());
    const QPointF unit = direction / length;
    painter_.drawLine(QLineF(a - unit * 0.5, b - unit * 0.5));
}

void PainterSurface::Fill(const Rect& rect, Color color) {
    if (rect.right > rect.left && rect.bottom > rect.top) {
        painter_.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(color));
    }
}

void PainterSurface::Outline(const Rect& rect, int width, Color color) {
    const int w = std::min({width, std::max(1, rect.Width()), std::max(1, rect.Height())});
    Fill({rect.left, rect.top, rect.right, rect.top + w}, color);
    Fill({rect.left, rect.bottom - w, rect.right, rect.bottom}, color);
    Fill({rect.left, rect.top, rect.left + w, rect.bottom}, color);
    Fill({rect.right - w, rect.top, rect.right, rect.bottom}, color);
}

void PainterSurface::FillPolygon(const std::vector<Point>& points, Color color) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToQColor(color));
    painter_.drawPolygon(ToQPolygon(points));
}

void PainterSurface::OutlinePolygon(const std::vector<Point>& points, int width, Color color) {
    QPen pen(ToQColor(color));
    pen.setWidth(width);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPolygon(ToQPolygon(points));
}

void PainterSurface::Invert(const Rect& rect) {
    const QPainter::CompositionMode previous = painter_.compositionMode();
    painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), Qt::black);
    painter_.setCompositionMode(previous);
}

void PainterSurface::Text(Point topLeft, std::string_view ansi, const FontSpec& spec, Color color,
                          const Color* background) {
    const ResolvedFont& font = Resolve(spec);
    const QFontMetrics& metrics = font.metrics;
    const QString text = ToQString(ansi);
    if (background != nullptr) {
        painter_.fillRect(QRect(topLeft.x, topLeft.y, metrics.horizontalAdvance(text), metrics.height()),
                          ToQColor(*background));
    }
    painter_.setFont(font.font);
    painter_.setPen(ToQColor(color));
    painter_.drawText(QPoint(topLeft.x, topLeft.y + metrics.ascent()), text);
}

int PainterSurface::TextWidth(std::string_view ansi, const FontSpec& spec) {
    ResolvedFont& font = Resolve(spec);
    const auto found = font.widths.find(ansi);
    if (found != font.widths.end()) {
        return found->second;
    }
    if (font.widths.size() >= kRememberedWidths) {
        font.widths.clear();
    }
    const int width = font.metrics.horizontalAdvance(ToQString(ansi));
    font.widths.emplace(ansi, width);
    return width;
}

TextMetrics PainterSurface::Metrics(const FontSpec& spec) {
    ResolvedFont& font = Resolve(spec);
    if (!font.textMetrics) {
        const QFontMetrics& metrics = font.metrics;
        font.textMetrics =
            TextMetrics{metrics.height(), metrics.ascent(), metrics.descent(), metrics.averageCharWidth()};
    }
    return *font.textMetrics;
}

void PainterSurface::SetClip(const Rect* rect) {
    if (rect == nullptr) {
        painter_.setClipping(false);
        return;
    }
    painter_.setClipRect(QRect(rect->left, rect->top, rect->Width(), rect->Height()));
}

} // namespace platform
