/*
 * Copies a row-major pixel array into a QImage, taking each value unchanged as ARGB, so the alpha
 * channel is kept.
 */
#include "platform/QtPictures.h"

namespace platform {

QImage ToQImage(const Picture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            image.setPixel(x, y, picture.pixels[static_cast<std::size_t>(y * picture.width + x)]);
        }
    }
    return image;
}

} // namespace platform
