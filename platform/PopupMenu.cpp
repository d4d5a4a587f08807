/*
 * Shows a popup menu, waits for the choice and posts it to the owner as a command. Track takes the
 * choice from an installed driver or from a real QMenu, then checks both answers in the same way
 * against the menu's own items. Keys stored for the next menu force the real one, even with a
 * driver installed, and are used up by it.
 */
#include "platform/PopupMenu.h"

#include "platform/Charset.h"
#include "platform/Messages.h"
#include "platform/Window.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <unordered_map>

namespace platform {

namespace {

std::vector<unsigned> keysForNextMenu;

// Letters and digits have the same codes in both key sets, so a key outside the table passes
// through unchanged.
int QtKey(unsigned virtualKey) {
    static const std::unordered_map<unsigned, int> keys{
        {VK_RETURN, Qt::Key_Return}, {VK_ESCAPE, Qt::Key_Escape}, {VK_UP, Qt::Key_Up},
        {VK_DOWN, Qt::Key_Down},     {VK_LEFT, Qt::Key_Left},     {VK_RIGHT, Qt::Key_Right},
        {VK_HOME, Qt::Key_Home},     {VK_END, Qt::Key_End},
    };
    const auto found = keys.find(virtualKey);
    return found != keys.end() ? found->second : static_cast<int>(virtualKey);
}

void TypeKeys(QMenu& menu, const std::vector<unsigned>& virtualKeys) {
    for (const unsigned key : virtualKeys) {
        const bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
        // The text a key gives without Shift, in keeping with the empty modifiers.
        const QString text = letter ? QString(QChar(key)).toLower() : QString();
        QKeyEvent press(QEvent::KeyPress, QtKey(key), Qt::NoModifier, text);
        QCoreApplication::sendEvent(&menu, &press);
        QKeyEvent release(QEvent::KeyRelease, QtKey(key), Qt::NoModifier, text);
        QCoreApplication::sendEvent(&menu, &release);
    }
}

unsigned ChooseInRealMenu(const PopupMenu& menu, Point screen, QWidget* ownerWidget) {
    QMenu qmenu(ownerWidget);
    for (const PopupMenu::Item& item : menu.Items()) {
        QAction* action = qmenu.addAction(QString::fromStdString(Cp1252ToUtf8(item.text)));
        action->setData(item.id);
        action->setEnabled(!item.grayed);
        // An action must be checkable before it can be checked, so the order of these two calls
        // matters.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
    }
    if (!keysForNextMenu.empty()) {
        // exec blocks, so the keys are queued first: the timer fires once the menu's event loop
        // runs. The exchange empties the list, so a later menu does not get them again.
        QTimer::singleShot(0, &qmenu,
                           [&qmenu, keys = std::exchange(keysForNextMenu, {})] { TypeKeys(qmenu, keys); });
    }
    const QAction* chosen = qmenu.exec(QPoint(screen.x, screen.y));
    // 0 means that the menu was left, so an item needs an id other than 0.
    return chosen != nullptr ? chosen->data().toUInt() : 0;
}

} // namespace

void PopupMenu::Append(unsigned flags, unsigned id, std::string_view ansi) {
    items_.push_back({id, std::string(ansi), (flags & MF_CHECKED) != 0, (flags & MF_GRAYED) != 0});
}

// The first of several items with the same id wins. The pointer is good until the next Append,
// which may move the items.
const PopupMenu::Item* PopupMenu::Find(unsigned id) const {
    for (const Item& item : items_) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

bool PopupMenu::Track(Point screen, const Window& owner) const {
    unsigned chosen = 0;
    if (PopupMenuDriver* driver = PopupMenuDriver::Installed();
        driver != nullptr && keysForNextMenu.empty()) {
        driver->CountTracked();
        chosen = driver->Choose(*this, screen);
    } else {
        chosen = ChooseInRealMenu(*this, screen, owner.Widget());
    }
    // A driver can return an id that is not in the menu or belongs to a greyed item; both count as
    // no choice.
    const Item* item = Find(chosen);
    if (item == nullptr || item->grayed) {
        return false;
    }
    PostMessage(owner.Handle(), WM_COMMAND, chosen, 0);
    return true;
}

PopupMenuDriver::PopupMenuDriver(Chooser chooser) : chooser_(std::move(chooser)) {}

// Replaces keys still waiting; an empty list drops them.
void TypeIntoNextPopupMenu(std::vector<unsigned> virtualKeys) {
    keysForNextMenu = std::move(virtualKeys);
}

} // namespace platform
