/*
 * Sets and reads Qt's stays-on-top flag on a window's widget; without a widget, setting does
 * nothing and the query answers false.
 */
#include "platform/WindowStacking.h"

#include "platform/Window.h"

#include <QWidget>

namespace platform {

void KeepAboveOtherWindows(Window& window) {
    if (QWidget* widget = window.Widget()) {
        widget->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
}

bool IsKeptAboveOtherWindows(const Window& window) {
    const QWidget* widget = window.Widget();
    return widget != nullptr && widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace platform
