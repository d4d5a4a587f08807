#pragma once

#include "platform/Window.h"

#include <string_view>

namespace platform {

// A push button inside its parent window; a click sends WM_COMMAND with the button's id to the parent.
class PushButton : public Window {
public:
    PushButton(Window* parent, unsigned id, std::string_view ansi, const Rect& frame);

    unsigned Id() const { return id_; }
    void Move(const Rect& frame);
    // Presses the button as a click does.
    void Click();

protected:
    QWidget* MakeWidget() override;

private:
    unsigned id_;
    std::string text_;
    Rect frame_;
};

} // namespace platform
