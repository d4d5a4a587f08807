#pragma once

#include "platform/Window.h"

namespace platform {

// Where a window stands: the corner of its frame on the screen and the size of its client area.
struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Placement&) const = default;
};

// The placement, moved to fallback on each axis where it would reach beyond the screen's right or bottom
// edge or begin left of or above the screen, so that a remembered place never hides the window.
Placement KeptOnScreen(Placement placement, Point fallback);

// A window of its own on the screen that another window owns: it stays above its owner, goes with it, and
// is closed by the user through its title bar or by the program.
class PopupWindow : public Window {
public:
    enum class Frame {
        Sizable, // title bar with system menu, sizing border, minimise and maximise boxes
        Fixed,   // title bar and a thin border; it cannot be sized
    };

    PopupWindow(Window* owner, Frame frame, const Placement& placement);
    ~PopupWindow() override;

    Placement CurrentPlacement() const;
    // Closes the window as its title bar's close button does; the object stays.
    void Destroy();
    // From Create until the window is closed.
    bool IsWindow() const;
    // Brings the window to the front and gives it the keys.
    void Activate();

protected:
    // The window is being closed, by the user or by Destroy; it is still on the screen.
    virtual void EvClose() {}
    QWidget* MakeWidget() override;

private:
    struct CloseWatch;

    Frame frame_;
    Placement placement_;
    bool closed_ = false;
};

} // namespace platform
