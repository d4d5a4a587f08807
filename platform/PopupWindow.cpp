/*
 * Gives a window its own frame on the screen and tracks whether it is still open. MakeWidget turns
 * the base class's widget into a top-level one and installs an event filter on it. Closing by the
 * user and closing through Destroy both reach that filter as a close event, which runs EvClose and
 * then sets closed_. The object outlives the closing, so the other methods test closed_ before
 * they act on the widget.
 */
#include "platform/PopupWindow.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace platform {

// Each axis is judged alone, and the size is left as it is. On a screen 1920 wide, x 1620 with
// width 300 just fits and stays; x 1700 would reach 2000 and becomes fallback.x. The fallback
// itself is not checked.
Placement KeptOnScreen(Placement placement, Point fallback) {
    const Size screen = ScreenSize();
    if (placement.x < 0 || screen.cx < placement.x + placement.width) {
        placement.x = fallback.x;
    }
    if (placement.y < 0 || screen.cy < placement.y + placement.height) {
        placement.y = fallback.y;
    }
    return placement;
}

// Tells the window that it is closing, whoever closed it.
struct PopupWindow::CloseWatch : QObject {
    explicit CloseWatch(PopupWindow& window) : QObject(window.Widget()), window_(window) {}

    // EvClose runs before closed_ is set, so IsWindow still holds inside it; a second close event
    // does not call it again. Returning false lets the widget handle the event itself.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close && !window_.closed_) {
            window_.EvClose();
            window_.closed_ = true;
        }
        return false;
    }

    PopupWindow& window_;
};

PopupWindow::PopupWindow(Window* owner, Frame frame, const Placement& placement)
    : Window(owner), frame_(frame), placement_(placement) {}

PopupWindow::~PopupWindow() {
    // The widget goes with the base; the watch must not call back into a half-destroyed object.
    closed_ = true;
}

QWidget* PopupWindow::MakeWidget() {
    QWidget* widget = Window::MakeWidget();
    QWidget* ownerWidget = Parent() != nullptr ? Parent()->Widget() : nullptr;
    Qt::WindowFlags flags = Qt::Window;
    if (frame_ == Frame::Fixed) {
        // CustomizeWindowHint turns off the default decorations, so only those named here are
        // asked for.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    }
    // setParent hides the widget and resets its window flags, so it comes before the placing, and
    // show comes last.
    widget->setParent(ownerWidget, flags);
    widget->move(placement_.x, placement_.y);
    if (frame_ == Frame::Fixed) {
        widget->setFixedSize(placement_.width, placement_.height);
    } else {
        widget->resize(placement_.width, placement_.height);
    }
    widget->installEventFilter(new CloseWatch(*this));
    widget->show();
    return widget;
}

// x and y are the frame's corner and the sizes are the client area's, as move and resize take
// them, so the result can place a later window.
Placement PopupWindow::CurrentPlacement() const {
    const QWidget* widget = Widget();
    if (widget == nullptr) {
        return placement_;
    }
    return {widget->x(), widget->y(), widget->width(), widget->height()};
}

// Goes through the close event, so EvClose runs here too; on a closed window it does nothing.
void PopupWindow::Destroy() {
    if (QWidget* widget = Widget(); widget != nullptr && !closed_) {
        widget->close();
    }
}

bool PopupWindow::IsWindow() const {
    return IsCreated() && Widget() != nullptr && !closed_;
}

void PopupWindow::Activate() {
    if (QWidget* widget = Widget(); widget != nullptr && !closed_) {
        widget->raise();
        widget->activateWindow();
        widget->setFocus(Qt::ActiveWindowFocusReason);
    }
}

} // namespace platform
