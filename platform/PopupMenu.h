#pragma once

#include "platform/DeviceContext.h"
#include "platform/NestedSeam.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Window;

// Flags of a popup menu's items.
constexpr unsigned MF_STRING = 0x0000;
constexpr unsigned MF_GRAYED = 0x0001;
constexpr unsigned MF_CHECKED = 0x0008;

// A menu that pops up at a point and is gone once tracked.
class PopupMenu {
public:
    struct Item {
        unsigned id = 0;
        std::string text; // Windows-1252, '&' before the mnemonic
        bool checked = false;
        bool grayed = false;
    };

    void Append(unsigned flags, unsigned id, std::string_view ansi);
    const std::vector<Item>& Items() const { return items_; }
    const Item* Find(unsigned id) const;

    // Shows the menu at the screen point until the user chooses an item or leaves it (Escape, a click
    // elsewhere); arrows, Enter and the mnemonics work as usual. The chosen item is posted to the owner as
    // WM_COMMAND, so its command runs after the menu is gone. True when an item was chosen.
    bool Track(Point screen, const Window& owner) const;

private:
    std::vector<Item> items_;
};

// Test seam: while an instance lives, Track hands each menu to the chooser in place of the user. The
// chooser returns the id of the item to choose, 0 to leave the menu; a greyed item cannot be chosen.
class PopupMenuDriver : public NestedSeam<PopupMenuDriver> {
public:
    using Chooser = std::function<unsigned(const PopupMenu&, Point screen)>;

    explicit PopupMenuDriver(Chooser chooser);

    unsigned Choose(const PopupMenu& menu, Point screen) { return chooser_(menu, screen); }
    // How many menus were tracked while it lived.
    int Tracked() const { return tracked_; }
    void CountTracked() { ++tracked_; }

private:
    Chooser chooser_;
    int tracked_ = 0;
};

// Test seam: the next menu tracked is shown for real and gets these virtual keys typed into it, one after
// the other once it is open, as a user would type them.
void TypeIntoNextPopupMenu(std::vector<unsigned> virtualKeys);

} // namespace platform
