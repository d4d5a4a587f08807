#pragma once

#include "platform/ResourcePictures.h"

#include <QImage>

namespace platform {

// For the layer's own use: a resource picture as a Qt image with its transparency.
QImage ToQImage(const Picture& picture);

} // namespace platform
