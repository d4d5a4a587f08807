/*
 * Puts a handle-based window with commands, messages and timers on top of a QWidget. Qt events
 * reach the default widget, which translates buttons and keys and calls the window's Ev methods;
 * painting goes through an image the widget keeps. Messages come in through HandleMessage, which
 * tries the window's own table before commands and timer ticks get their default route. Create
 * must run before the widget, the handle and the timers exist, and methods that need the widget do
 * nothing or return a default without it.
 */
#include "platform/Window.h"

#include "platform/Charset.h"
#include "platform/PainterSurface.h"
#include "platform/Timer.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

// The states combine by or: the left button with Shift gives 0x0001 | 0x0004 = 0x0005.
unsigned KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned keys = 0;
    keys |= buttons.testFlag(Qt::LeftButton) ? MK_LBUTTON : 0;
    keys |= buttons.testFlag(Qt::RightButton) ? MK_RBUTTON : 0;
    keys |= buttons.testFlag(Qt::MiddleButton) ? MK_MBUTTON : 0;
    keys |= modifiers.testFlag(Qt::ShiftModifier) ? MK_SHIFT : 0;
    keys |= modifiers.testFlag(Qt::ControlModifier) ? MK_CONTROL : 0;
    return keys;
}

Point ClientPoint(const QMouseEvent& event) {
    const QPoint p = event.position().toPoint();
    return {p.x(), p.y()};
}

constexpr unsigned kFirstFunctionKey = 0x70;

// The virtual key of a Qt key, 0 for keys the layer does not report.
unsigned VirtualKey(int key) {
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        return static_cast<unsigned>(key);
    }
    // Qt numbers F1 to F24 in a row, so F5 gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return kFirstFunctionKey + static_cast<unsigned>(key - Qt::Key_F1);
    }
    static const std::unordered_map<int, unsigned> keys{
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT},   {Qt::Key_Control, VK_CONTROL},
        {Qt::Key_Alt, VK_MENU},       {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},
    };
    const auto found = keys.find(key);
    return found != keys.end() ? found->second : 0;
}

// A window of its own drawing. Its paints go to the owner's Paint through an image that stays between
// paints, so that drawing outside a paint shows at once and lasts until the window is painted again.
class PaintedWidget : public QWidget {
public:
    // Strong focus lets the widget take the focus by click or Tab; a plain QWidget has no focus
    // policy and would get no key events that way.
    explicit PaintedWidget(Window& owner) : owner_(owner) { setFocusPolicy(Qt::StrongFocus); }

    // Just notes that the image is out of date. The owner paints later, in the next paint event or
    // DrawOnImage, so several calls in a row cost one paint.
    void MarkStale() {
        stale_ = true;
        update();
    }

    void DrawOnImage(const std::function<void(DeviceContext&)>& draw) {
        // A render still due must come first, since it fills the whole image and would wipe out
        // what is drawn here.
        RenderIfStale();
        {
            QPainter painter(&image_);
            DeviceContext dc(std::make_unique<PainterSurface>(painter, logicalDpiY(), size()));
            draw(dc);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        RenderIfStale();
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }

    void mousePressEvent(QMouseEvent* event) override { DeliverPress(*event, &Window::EvLButtonDown); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            owner_.EvLButtonUp(KeyState(event->buttons(), event->modifiers()), ClientPoint(*event));
        }
    }
    // Qt reports press, release, double click, release: the order of the system's double click.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        DeliverPress(*event, &Window::EvLButtonDblClk);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        owner_.EvMouseMove(KeyState(event->buttons(), event->modifiers()), ClientPoint(*event));
    }
    void keyPressEvent(QKeyEvent* event) override { DeliverKey(*event, true); }
    void keyReleaseEvent(QKeyEvent* event) override { DeliverKey(*event, false); }

private:
    // The right button has no double click of its own: its second press is a press again.
    void DeliverPress(const QMouseEvent& event, void (Window::*leftButton)(unsigned, Point)) {
        const unsigned keys = KeyState(event.buttons(), event.modifiers());
        if (event.button() == Qt::LeftButton) {
            (owner_.*leftButton)(keys, ClientPoint(event));
        } else if (event.button() == Qt::RightButton) {
            owner_.EvRButtonDown(keys, ClientPoint(event));
        }
    }

    void DeliverKey(const QKeyEvent& event, bool down) {
        const unsigned key = VirtualKey(event.key());
        if (key == 0) {
            return;
        }
        // Bit 14 (0x4000) marks an auto-repeated key, on release as well as on press; the repeat
        // count passed is 1 in both cases.
        const unsigned repeat = event.isAutoRepeat() ? 1U << 14 : 0;
        if (down) {
            owner_.EvKeyDown(key, 1, repeat);
        } else {
            owner_.EvKeyUp(key, 1, repeat);
        }
    }

    void RenderIfStale() {
        const qreal ratio = devicePixelRatioF();
        // The image is kept in device pixels: a 200 by 100 widget at a ratio of 1.5 gets 300 by
        // 150. A resize or a change of ratio that alters this size forces a new render.
        const QSize pixels = size() * ratio;
        if (!stale_ && image_.size() == pixels) {
            return;
        }
        if (image_.size() != pixels) {
            image_ = QImage(pixels, QImage::Format_RGB32);
            // With the ratio set, QPainter takes logical coordinates on the image, matching the
            // width and height given to Paint.
            image_.setDevicePixelRatio(ratio);
        }
        // A new QImage holds undefined pixels and a reused one the old picture, so the background
        // is laid down before the owner paints.
        image_.fill(palette().color(backgroundRole()));
        // Cleared before Paint, so that an Invalidate made during Paint marks the image again
        // instead of being lost.
        stale_ = false;
        QPainter painter(&image_);
        DeviceContext dc(std::make_unique<PainterSurface>(painter, logicalDpiY(), size()));
        owner_.Paint(dc, Rect{0, 0, width(), height()});
    }

    Window& owner_;
    QImage image_;
    bool stale_ = true;
};

std::optional<Size> screenSizeForTests;

// The command id sits in the low 16 bits: 0x00010064 gives 0x64, which is 100.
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
    // The timers go first so that they send no tick to a handle being withdrawn, then the handle,
    // then the widget. Deleting is harmless when the widget was never made or Qt has already
    // deleted it, as the guard gives null.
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
    // The timers name the window by its handle and so have to wait for it. SetupWindow runs last
    // and can use the widget, the handle and the timers.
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
    // A plain update would show the kept image again without calling the owner's Paint, so a
    // painted widget must be marked stale. A widget from an overridden MakeWidget just gets the
    // update.
    if (auto* painted = dynamic_cast<PaintedWidget*>(Widget())) {
        painted->MarkStale();
    } else if (QWidget* widget = Widget()) {
        widget->update();
    }
}

void Window::UpdateWindow() {
    if (QWidget* widget = Widget()) {
        widget->repaint();
    }
}

void Window::DrawOnWindow(const std::function<void(DeviceContext&)>& draw) {
    // A test context wins even over a created window. With neither it nor a painted widget, draw
    // is not called.
    if (contextForTests_ != nullptr) {
        draw(*contextForTests_);
    } else if (auto* painted = dynamic_cast<PaintedWidget*>(Widget())) {
        painted->DrawOnImage(draw);
    }
}

void Window::EvLButtonDown(unsigned, Point) {}
void Window::EvLButtonUp(unsigned, Point) {}
void Window::EvLButtonDblClk(unsigned, Point) {}
void Window::EvRButtonDown(unsigned, Point) {}
void Window::EvMouseMove(unsigned, Point) {}
void Window::EvKeyDown(unsigned, unsigned, unsigned) {}
void Window::EvKeyUp(unsigned, unsigned, unsigned) {}

// Qt already sends every mouse message to the widget pressed until the buttons are up; the capture only
// needs to be known.
void Window::SetCapture() {
    captured_ = Widget() != nullptr;
}

void Window::ReleaseCapture() {
    captured_ = false;
}

bool Window::HasCapture() const {
    return captured_;
}

void Window::SetFocus() {
    if (QWidget* widget = Widget()) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

bool Window::HasFocus() const {
    const QWidget* widget = Widget();
    return widget != nullptr && widget->hasFocus();
}

Point Window::ClientToScreen(Point point) const {
    if (QWidget* widget = Widget()) {
        const QPoint global = widget->mapToGlobal(QPoint(point.x, point.y));
        return {global.x(), global.y()};
    }
    return point;
}

void Window::Paint(DeviceContext&, const Rect&) {}

bool Window::SetTimer(unsigned id, unsigned milliseconds) {
    // False before Create too, when there are no timers yet.
    return native_->timers != nullptr && native_->timers->Start(id, milliseconds);
}

void Window::KillTimer(unsigned id) {
    if (native_->timers) {
        native_->timers->Stop(id);
    }
}

void Window::EvTimer(unsigned) {}

LResult Window::HandleMessage(unsigned message, WParam wParam, LParam lParam) {
    // A table entry takes the message over completely: one for WM_TIMER keeps EvTimer from being
    // called, and one for WM_COMMAND keeps RouteCommand from running.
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
    // A tool tip without an enabler is left unhandled, which Handled then shows. A menu item or
    // button without an enabler is enabled exactly when this window has a handler for the command.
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

// Passing an empty optional brings back the real screen's size.
void SetScreenSizeForTests(std::optional<Size> size) {
    screenSizeForTests = size;
}

} // namespace platform
