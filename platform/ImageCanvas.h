#pragma once

#include "platform/DeviceContext.h"

#include <memory>
#include <string>

namespace platform {

// An offscreen picture with a device context on it, for rendering views into files and for tests.
class ImageCanvas {
public:
    ImageCanvas(int width, int height, Color background = Rgb(255, 255, 255), int resolution = 96);
    ~ImageCanvas();
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    DeviceContext& Context();
    Color PixelAt(int x, int y);
    bool SavePng(const std::string& path);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
