#pragma once

#include "platform/Menu.h"
#include "platform/Module.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A picture in the XPM format, as C data: the lines of the picture.
using XpmPicture = const char* const*;

// One place of a tool bar: a command button with its picture, or a separator of the given width.
struct ToolBarEntry {
    unsigned command = 0; // 0: a separator
    XpmPicture picture = nullptr;
    int separatorWidth = 6;
};

// The main window: menu, tool bar at the top, status bar at the bottom with its message field and text
// gadgets, and a client window in the middle. Its commands go to the client first, then to the frame.
class DecoratedFrame : public Window {
public:
    DecoratedFrame(std::string_view title, Window* client, bool trackMenuSelection);
    ~DecoratedFrame() override;

    Window* Client() const { return client_; }

    // The creation position and size; a position off every screen is moved onto the primary one.
    void SetInitialPosition(const Rect& rect);
    // The last position and size while neither minimised nor maximised.
    Rect LastNormalPosition() const;

    void AssignMenu(const MenuTemplate& menu);
    void RemoveMenu();
    bool HasMenu() const;
    void CheckMenuItem(unsigned id, bool checked);
    // Nothing when no menu item has that id.
    std::optional<bool> IsMenuItemChecked(unsigned id) const;
    void SetIcon(XpmPicture picture);

    // Tool-bar and gadget texts use a font of the given point size.
    void InsertToolBar(const std::vector<ToolBarEntry>& entries, int fontPoints);
    void InsertStatusBar();
    // A recessed, centred text field after the message field, wide enough for the given characters.
    void InsertTextGadget(unsigned id, int characters);
    void SetGadgetText(unsigned id, std::string_view ansi);
    std::string GadgetText(unsigned id) const;
    // The status bar's message field; the hint of a menu item or a tool-bar button covers it while the
    // pointer rests on the button or the menu is open, then the text comes back. StatusText is what shows.
    void SetStatusText(std::string_view ansi);
    std::string StatusText() const;

    // Where the hints of menu items and buttons come from: the text of the command's number, up to its line
    // break; the part after it is the tool tip when the enabling leaves that open.
    void SetHintModule(const Module* module) { hintModule_ = module; }
    std::string CommandHint(unsigned id) const;

    // One pass of idle-time enabling over the tool bar's buttons and tool tips.
    void EnableToolBar();
    // The same for the items of a menu popup before it opens; tests call it for the whole menu.
    void EnableMenuItems();

    // Like the close box: CanClose, then Destroy.
    void CloseWindow();
    // Ends the window; the application's loop ends with its main window.
    virtual void Destroy();
    void SetDestroyAction(std::function<void()> action) { onDestroy_ = std::move(action); }

    bool RouteCommand(unsigned id) override;
    void EvCommandEnable(CommandEnabler& enabler) override;

    // Test access by command id.
    bool ClickToolButton(unsigned command);
    std::optional<bool> IsToolButtonEnabled(unsigned command) const;
    std::string ToolTip(unsigned command) const;
    std::optional<bool> IsMenuItemEnabled(unsigned id) const;
    bool TriggerMenuItem(unsigned id);

protected:
    QWidget* MakeWidget() override;
    // Creates the client and lays out the decorations; derived set-ups call it.
    void SetupWindow() override;

private:
    struct Decorations;

    void SendCommand(unsigned id);
    void ShowHint(unsigned id);
    void EndHint();
    void AddMenuEntries(QWidget* parent, const std::vector<MenuEntry>& entries);
    void AddMenuItem(QWidget* parent, const MenuEntry& entry);

    Window* client_;
    std::string title_;
    bool trackMenuSelection_;
    std::optional<Rect> initialPosition_;
    const Module* hintModule_ = nullptr;
    std::function<void()> onDestroy_;
    std::unique_ptr<Decorations> decorations_;
};

} // namespace platform
