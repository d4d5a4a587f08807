#pragma once

#include "platform/DeviceContext.h"
#include "platform/Messages.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class QWidget;

namespace platform {

constexpr unsigned WM_TIMER = 0x0113;

// Key state of mouse messages.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
constexpr unsigned MK_MBUTTON = 0x0010;

// Virtual keys that the layer reports; letters and digits report their upper-case character.
constexpr unsigned VK_BACK = 8;
constexpr unsigned VK_TAB = 9;
constexpr unsigned VK_RETURN = 13;
constexpr unsigned VK_SHIFT = 16;
constexpr unsigned VK_CONTROL = 17;
constexpr unsigned VK_MENU = 18;
constexpr unsigned VK_ESCAPE = 27;
constexpr unsigned VK_SPACE = 32;
constexpr unsigned VK_PRIOR = 33;
constexpr unsigned VK_NEXT = 34;
constexpr unsigned VK_END = 35;
constexpr unsigned VK_HOME = 36;
constexpr unsigned VK_LEFT = 37;
constexpr unsigned VK_UP = 38;
constexpr unsigned VK_RIGHT = 39;
constexpr unsigned VK_DOWN = 40;
constexpr unsigned VK_INSERT = 45;
constexpr unsigned VK_DELETE = 46;

// What the idle-time enabling asks of a command's handler for one menu item, button or tool tip.
class CommandEnabler {
public:
    enum class Kind { MenuItem, Button, Tooltip };

    CommandEnabler(unsigned id, Kind kind) : id_(id), kind_(kind) {}

    unsigned Id() const { return id_; }
    Kind Source() const { return kind_; }
    void Enable(bool enabled = true) {
        enabled_ = enabled;
        handled_ = true;
    }
    void SetCheck(bool checked) { checked_ = checked; }
    // Tool-tip enablers only: the text shown, Windows-1252.
    void SetText(std::string_view ansi) {
        text_ = ansi;
        handled_ = true;
    }

    bool Handled() const { return handled_; }
    bool Enabled() const { return enabled_; }
    std::optional<bool> Checked() const { return checked_; }
    const std::string& Text() const { return text_; }

private:
    unsigned id_;
    Kind kind_;
    bool handled_ = false;
    bool enabled_ = false;
    std::optional<bool> checked_;
    std::string text_;
};

// A window with a handle that messages can name. Commands and messages go through a response table that
// the derived class fills; what it leaves out goes on to the class's base handling.
class Window : public MessageTarget {
public:
    explicit Window(Window* parent = nullptr);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // kNoWindow until Create has run.
    WindowHandle Handle() const { return handle_; }
    Window* Parent() const { return parent_; }
    // A frame adopts its client window this way.
    void SetParent(Window* parent) { parent_ = parent; }

    // Makes the window (and runs SetupWindow); a window is created once.
    void Create();
    bool IsCreated() const { return handle_ != kNoWindow; }
    void Show(bool visible = true);
    bool IsVisible() const;

    virtual void SetupWindow() {}
    // Asked before the window closes; false keeps it open.
    virtual bool CanClose() { return true; }

    void SetCaption(std::string_view ansi);
    std::string Caption() const;
    Rect ClientRect() const;

    void Invalidate();
    // Paints the window's client area; the base paints nothing.
    virtual void Paint(DeviceContext& dc, const Rect& area);

    // A timer whose ticks arrive as EvTimer(id). False when the layer refuses it.
    bool SetTimer(unsigned id, unsigned milliseconds);
    void KillTimer(unsigned id);
    virtual void EvTimer(unsigned id);

    LResult HandleMessage(unsigned message, WParam wParam, LParam lParam) override;

    // Mouse and keys, as the widget reports them; the base ignores them. Points are client coordinates.
    virtual void EvLButtonDown(unsigned keys, Point point);
    virtual void EvLButtonUp(unsigned keys, Point point);
    virtual void EvLButtonDblClk(unsigned keys, Point point);
    virtual void EvRButtonDown(unsigned keys, Point point);
    virtual void EvMouseMove(unsigned keys, Point point);
    virtual void EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags);
    virtual void EvKeyUp(unsigned key, unsigned repeatCount, unsigned flags);

    // Every mouse message goes to this window until the capture is released.
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const;
    void SetFocus();
    bool HasFocus() const;
    // Paints what has been invalidated now, not later from the event loop.
    void UpdateWindow();
    Point ClientToScreen(Point point) const;

    // Draws on the window outside a paint; it stays until the next paint of the window. A window not created
    // draws on the context that a test has set, or nowhere.
    void DrawOnWindow(const std::function<void(DeviceContext&)>& draw);
    void SetWindowContextForTests(DeviceContext* dc) { contextForTests_ = dc; }

    // Runs the command's handler along the route (client first for frames); false when none has one.
    virtual bool RouteCommand(unsigned id);
    // Idle-time enabling of one command: the table's enable handler, else on when a handler exists.
    virtual void EvCommandEnable(CommandEnabler& enabler);

    // True when this window's table has a handler or an enabler for the command.
    bool HandlesCommand(unsigned id) const;

    // The layer's widget; only platform code uses it.
    QWidget* Widget() const;

protected:
    using CommandHandler = std::function<void()>;
    using EnableHandler = std::function<void(CommandEnabler&)>;
    using MessageHandler = std::function<LResult(WParam, LParam)>;

    // Entries made later replace earlier ones, so a derived class overrides its base's entry.
    void OnCommand(unsigned id, CommandHandler handler);
    void OnCommandEnable(unsigned id, EnableHandler handler);
    void OnMessage(unsigned message, MessageHandler handler);

    bool RunOwnCommand(unsigned id);
    bool RunOwnEnabler(CommandEnabler& enabler);

    // The widget a derived layer class wants in place of a plain one; called by Create.
    virtual QWidget* MakeWidget();

private:
    struct Native;

    Window* parent_;
    WindowHandle handle_ = kNoWindow;
    std::unique_ptr<Native> native_;
    std::unordered_map<unsigned, CommandHandler> commands_;
    std::unordered_map<unsigned, EnableHandler> enablers_;
    std::unordered_map<unsigned, MessageHandler> messages_;
    DeviceContext* contextForTests_ = nullptr;
    bool captured_ = false;
};

// The primary screen's size in pixels, or the size a test has set.
Size ScreenSize();
void SetScreenSizeForTests(std::optional<Size> size);

} // namespace platform
