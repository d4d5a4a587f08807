#include "platform/Window.h"

#include "platform/Charset.h"
#include "platform/PainterSurface.h"
#include "platform/Timer.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

// A window of its own drawing: its paints go to the owner's Paint.
class PaintedWidget : public QWidget {
public:
    explicit PaintedWidget(Window& owner) : owner_(owner) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        DeviceContext dc(std::make_unique<PainterSurface>(painter, logicalDpiY(), size()));
        const QRect area = event->rect();
        owner_.Paint(dc, Rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    }

private:
    Window& owner_;
};

std::optional<Size> screenSizeForTests;

unsigned LowWord(WParam value) {
    return static_cast<unsigned>(value & 0xFFFF);
}

} // namespace

struct Window::Native {
    // Qt may delete the widget with a parent widget first; the guard then reads null.
    QPointer<QWidget> widget;
    std::unique_ptr<WindowTimers> timers;
};

Window::Window(Window* parent) : parent_(parent), native_(std::make_unique<Native>()) {}

Window::~Window() {
    native_->timers.reset();
    if (handle_ != kNoWindow) {
        UnregisterMessageTarget(handle_);
    }
    delete native_->widget.data();
}

void Window::Create() {
    if (IsCreated()) {
        return;
    }
    native_->widget = MakeWidget();
    handle_ = RegisterMessageTarget(this);
    native_->timers = std::make_unique<WindowTimers>(handle_);
    SetupWindow();
}

QWidget* Window::MakeWidget() {
    return new PaintedWidget(*this);
}

QWidget* Window::Widget() const {
    return native_->widget.data();
}

void Window::Show(bool visible) {
    if (QWidget* widget = Widget()) {
        widget->setVisible(visible);
    }
}

bool Window::IsVisible() const {
    return Widget() != nullptr && Widget()->isVisible();
}

void Window::SetCaption(std::string_view ansi) {
    if (QWidget* widget = Widget()) {
        widget->setWindowTitle(QString::fromStdString(Cp1252ToUtf8(ansi)));
    }
}

std::string Window::Caption() const {
    return Widget() != nullptr ? Utf8ToCp1252(Widget()->windowTitle().toStdString()) : std::string();
}

Rect Window::ClientRect() const {
    if (QWidget* widget = Widget()) {
        return Rect{0, 0, widget->width(), widget->height()};
    }
    return {};
}

void Window::Invalidate() {
    if (QWidget* widget = Widget()) {
        widget->update();
    }
}

void Window::Paint(DeviceContext&, const Rect&) {}

bool Window::SetTimer(unsigned id, unsigned milliseconds) {
    return native_->timers != nullptr && native_->timers->Start(id, milliseconds);
}

void Window::KillTimer(unsigned id) {
    if (native_->timers) {
        native_->timers->Stop(id);
    }
}

void Window::EvTimer(unsigned) {}

LResult Window::HandleMessage(unsigned message, WParam wParam, LParam lParam) {
    if (const auto entry = messages_.find(message); entry != messages_.end()) {
        return entry->second(wParam, lParam);
    }
    if (message == WM_COMMAND) {
        RouteCommand(LowWord(wParam));
    } else if (message == WM_TIMER) {
        EvTimer(static_cast<unsigned>(wParam));
    }
    return 0;
}

bool Window::RouteCommand(unsigned id) {
    return RunOwnCommand(id);
}

void Window::EvCommandEnable(CommandEnabler& enabler) {
    if (RunOwnEnabler(enabler) || enabler.Source() == CommandEnabler::Kind::Tooltip) {
        return;
    }
    enabler.Enable(commands_.contains(enabler.Id()));
}

void Window::OnCommand(unsigned id, CommandHandler handler) {
    commands_[id] = std::move(handler);
}
void Window::OnCommandEnable(unsigned id, EnableHandler handler) {
    enablers_[id] = std::move(handler);
}
void Window::OnMessage(unsigned message, MessageHandler handler) {
    messages_[message] = std::move(handler);
}

bool Window::HandlesCommand(unsigned id) const {
    return commands_.contains(id) || enablers_.contains(id);
}

bool Window::RunOwnCommand(unsigned id) {
    const auto entry = commands_.find(id);
    if (entry == commands_.end()) {
        return false;
    }
    // A copy: the handler may replace its own table entry while it runs.
    const CommandHandler handler = entry->second;
    handler();
    return true;
}

bool Window::RunOwnEnabler(CommandEnabler& enabler) {
    const auto entry = enablers_.find(enabler.Id());
    if (entry == enablers_.end()) {
        return false;
    }
    entry->second(enabler);
    return true;
}

Size ScreenSize() {
    if (screenSizeForTests) {
        return *screenSizeForTests;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {640, 480};
    }
    return {screen->size().width(), screen->size().height()};
}

void SetScreenSizeForTests(std::optional<Size> size) {
    screenSizeForTests = size;
}

} // namespace platform
