/*
 * Draws into an in-memory image through one QPainter that stays open between calls, with a device
 * context on top of it. Reading a pixel or saving closes the painter for that moment and opens it
 * again, so drawing can go on afterwards.
 */
#include "platform/ImageCanvas.h"

#include "platform/PainterSurface.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace platform {

struct ImageCanvas::State {
    QImage image;
    QPainter painter;
    std::unique_ptr<DeviceContext> context;
};

ImageCanvas::ImageCanvas(int width, int height, Color background, int resolution)
    : state_(std::make_unique<State>()) {
    state_->image = QImage(width, height, QImage::Format_RGB32);
    state_->image.fill(QColor(RedOf(background), GreenOf(background), BlueOf(background)));
    state_->painter.begin(&state_->image);
    state_->context = std::make_unique<DeviceContext>(
        std::make_unique<PainterSurface>(state_->painter, resolution, QSize(width, height)));
}

ImageCanvas::~ImageCanvas() {
    // The context's surface was built on the painter, so it goes first, and the painter must end
    // before its image is destroyed.
    state_->context.reset();
    state_->painter.end();
}

DeviceContext& ImageCanvas::Context() {
    return *state_->context;
}

Color ImageCanvas::PixelAt(int x, int y) {
    state_->painter.end();
    const QColor c = state_->image.pixelColor(x, y);
    state_->painter.begin(&state_->image);
    return Rgb(c.red(), c.green(), c.blue());
}

bool ImageCanvas::SavePng(const std::string& path) {
    state_->painter.end();
    const QString file = QString::fromStdString(path);
    // The result is not looked at: without the directory, the save below returns false.
    QDir().mkpath(QFileInfo(file).absolutePath());
    const bool saved = state_->image.save(file, "PNG");
    state_->painter.begin(&state_->image);
    return saved;
}

} // namespace platform
