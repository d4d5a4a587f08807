/*
 * Shows a QPushButton for a window and reports its clicks to the parent as WM_COMMAND. Label and
 * frame are kept here, so MakeWidget can build the widget from them, and the Qt signal and direct
 * callers share Click.
 */
#include "platform/PushButton.h"

#include "platform/Charset.h"
#include "platform/Messages.h"

#include <QPushButton>

namespace platform {

PushButton::PushButton(Window* parent, unsigned id, std::string_view ansi, const Rect& frame)
    : Window(parent), id_(id), text_(ansi), frame_(frame) {}

QWidget* PushButton::MakeWidget() {
    QWidget* parentWidget = Parent() != nullptr ? Parent()->Widget() : nullptr;
    auto* button = new QPushButton(QString::fromStdString(Cp1252ToUtf8(text_)), parentWidget);
    button->setAutoDefault(true);
    button->setGeometry(frame_.left, frame_.top, frame_.Width(), frame_.Height());
    QObject::connect(button, &QPushButton::clicked, button, [this] { Click(); });
    button->show();
    return button;
}

void PushButton::Move(const Rect& frame) {
    frame_ = frame;
    // Without a widget only the stored frame changes, and MakeWidget applies it.
    if (QWidget* widget = Widget()) {
        widget->setGeometry(frame.left, frame.top, frame.Width(), frame.Height());
    }
}

void PushButton::Click() {
    if (Parent() != nullptr) {
        SendMessage(Parent()->Handle(), WM_COMMAND, id_, static_cast<LParam>(Handle()));
    }
}

} // namespace platform
