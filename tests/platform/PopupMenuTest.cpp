/*
 * Checks popup menus and popup windows from the owner's side. Track says whether an item was
 * chosen but only posts its command, so the owner's list stays empty until DeliverPostedMessages
 * runs. The real menu is worked with keys queued beforehand, while a PopupMenuDriver replaces the
 * user with a callback that returns an id. The window test covers placement on a small screen and
 * what is still known at the moment of closing.
 */
#include "platform/PopupMenu.h"

#include "platform/PopupWindow.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <optional>
#include <vector>

namespace {

using platform::PopupMenu;

class Owner : public platform::Window {
public:
    Owner() {
        // 12 gets a handler too, although its item is greyed; otherwise a command wrongly posted
        // for it would go unnoticed.
        for (const unsigned id : {11u, 12u, 13u}) {
            OnCommand(id, [this, id] { commands.push_back(id); });
        }
    }
    std::vector<unsigned> commands;
};

PopupMenu ThreeItems() {
    PopupMenu menu;
    // The letter after the ampersand is the mnemonic. This item begins with E but answers to L, so
    // typing E means the third item alone.
    menu.Append(platform::MF_CHECKED, 11, "Er&ledigt");
    menu.Append(platform::MF_GRAYED, 12, "V&orwarnzeit...");
    menu.Append(platform::MF_STRING, 13, "&Entfernen...");
    return menu;
}

// The real menu, worked with the keys a user types: the chosen command reaches the owner only once the
// menu has gone, and a greyed item cannot be chosen.
TEST(PopupMenu, KeysChooseAnItemThatIsPostedToTheOwner) {
    struct Case {
        std::vector<unsigned> keys;
        std::optional<unsigned> posted;
    };
    // The first Down lands on the first item. A mnemonic chooses at once, without Return: 'E'
    // alone posts 13.
    const Case cases[] = {
        {{platform::VK_DOWN, platform::VK_RETURN}, 11u},
        {{platform::VK_DOWN, platform::VK_DOWN, platform::VK_RETURN}, 13u}, // passes the greyed item
        {{'E'}, 13u},
        {{'O', platform::VK_ESCAPE}, std::nullopt}, // the greyed item's mnemonic does nothing
        {{platform::VK_ESCAPE}, std::nullopt},
    };
    Owner owner;
    owner.Create();
    for (const Case& c : cases) {
        owner.commands.clear();
        // Must come before Track, which does not return until the menu has closed.
        platform::TypeIntoNextPopupMenu(c.keys);
        const bool chosen = ThreeItems().Track(platform::Point{40, 40}, owner);
        EXPECT_TRUE(owner.commands.empty()) << "the command waits for the menu to go";
        platform::DeliverPostedMessages();
        EXPECT_EQ(chosen, c.posted.has_value());
        EXPECT_EQ(owner.commands, c.posted ? std::vector<unsigned>{*c.posted} : std::vector<unsigned>{});
    }
}

TEST(PopupMenu, TheTestChooserSeesTheItemsAndCannotChooseAGreyedOne) {
    Owner owner;
    owner.Create();
    std::vector<PopupMenu::Item> seen;
    platform::PopupMenuDriver driver([&seen](const PopupMenu& menu, platform::Point) {
        seen = menu.Items();
        // The chooser names the greyed item; Track must turn that down, returning false and
        // posting nothing.
        return 12u;
    });
    EXPECT_FALSE(ThreeItems().Track(platform::Point{0, 0}, owner));
    platform::DeliverPostedMessages();
    EXPECT_TRUE(owner.commands.empty());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].checked);
    EXPECT_TRUE(seen[1].grayed);
    EXPECT_EQ(driver.Tracked(), 1);
}

TEST(PopupWindow, StaysOnTheScreenAndTellsWhenItCloses) {
    platform::SetScreenSizeForTests(platform::Size{800, 600});
    using platform::Placement;
    // On a screen of 800 by 600 this one fits (420 across, 520 down) and stays. The next would
    // reach 820 and 620, and the last starts at negative coordinates, so both move to the fallback
    // corner and keep their size.
    EXPECT_EQ(KeptOnScreen(Placement{100, 100, 320, 420}, {10, 30}), (Placement{100, 100, 320, 420}));
    EXPECT_EQ(KeptOnScreen(Placement{500, 200, 320, 420}, {10, 30}), (Placement{10, 30, 320, 420}));
    EXPECT_EQ(KeptOnScreen(Placement{-400, -10, 320, 420}, {10, 30}), (Placement{10, 30, 320, 420}));
    platform::SetScreenSizeForTests(std::nullopt);

    struct Popup : platform::PopupWindow {
        explicit Popup(platform::Window* owner)
            : PopupWindow(owner, Frame::Sizable, Placement{120, 80, 300, 200}) {}
        // Noted while the window is closing, so the placement must still be readable at this
        // point; a window that saves its position relies on that.
        void EvClose() override { closedAt = CurrentPlacement(); }
        std::optional<Placement> closedAt;
    };
    // Declared before the popup, so it is destroyed after it; the popup's widget has the owner's
    // widget as its parent.
    Owner owner;
    owner.Create();
    Popup popup(&owner);
    popup.Create();
    EXPECT_TRUE(popup.IsWindow());
    EXPECT_TRUE(popup.Widget()->isWindow());
    EXPECT_EQ(popup.Widget()->parentWidget(), owner.Widget());
    EXPECT_EQ(popup.CurrentPlacement(), (Placement{120, 80, 300, 200}));
    popup.Widget()->close(); // as the title bar's close button does
    EXPECT_FALSE(popup.IsWindow());
    EXPECT_EQ(popup.closedAt, (Placement{120, 80, 300, 200}));
}

} // namespace
