#include "platform/WindowGrab.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace platform {

namespace {

constexpr int kDefaultDelay = 1500;

QWidget* WindowInFront() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal()) {
            return widget;
        }
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QMainWindow*>(widget) != nullptr) {
            return widget;
        }
    }
    return nullptr;
}

void GrabAndClose(const QString& path) {
    QWidget* window = WindowInFront();
    if (window == nullptr) {
        return;
    }
    window->grab().save(path, "PNG");
    window->close();
}

} // namespace

void ArmWindowGrabFromEnvironment() {
    const char* path = std::getenv("KALVENTO_GRAB");
    if (path == nullptr || *path == '\0') {
        return;
    }
    const char* delayText = std::getenv("KALVENTO_GRAB_DELAY_MS");
    const int delay = delayText != nullptr ? std::atoi(delayText) : kDefaultDelay;
    const QString target = QString::fromLocal8Bit(path);
    QTimer::singleShot(delay > 0 ? delay : kDefaultDelay, qApp, [target] { GrabAndClose(target); });
}

} // namespace platform
