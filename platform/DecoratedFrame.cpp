/*
 * Puts a Qt main window with menu, tool bar and status bar around a client window and turns what
 * the user picks there into command numbers. Menu items and buttons send WM_COMMAND to the frame,
 * and RouteCommand offers a command to the client before the frame. Whether an entry is usable is
 * asked through EvCommandEnable, for menus when a popup opens and for buttons when EnableToolBar
 * runs. Decorations maps command ids to Qt objects, which their Qt parents own. The Qt window
 * exists from the constructor on, while the client is created in SetupWindow.
 */
#include "platform/DecoratedFrame.h"

#include "platform/Charset.h"
#include "platform/PainterSurface.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <map>
#include <utility>

namespace platform {

namespace {

QString ToQt(std::string_view ansi) {
    return QString::fromStdString(Cp1252ToUtf8(ansi));
}
std::string FromQt(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

// Tracks the normal geometry and turns the close box into the frame's closing.
class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(DecoratedFrame& owner) : owner_(owner) {}

    QRect lastNormal;

protected:
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event keeps Qt from hiding the window itself, so it stays open when
        // CanClose refuses; otherwise Destroy hides it.
        event->ignore();
        owner_.CloseWindow();
    }
    void moveEvent(QMoveEvent* event) override {
        KeepNormalGeometry();
        QMainWindow::moveEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        KeepNormalGeometry();
        QMainWindow::resizeEvent(event);
    }

private:
    // Skips the maximised, minimised and full-screen states, so lastNormal still holds the
    // geometry to go back to. pos() counts the window's border and size() does not, which matches
    // the move and resize calls in SetupWindow.
    void KeepNormalGeometry() {
        if (!isMaximized() && !isMinimized() && !isFullScreen()) {
            lastNormal = QRect(pos(), size());
        }
    }

    DecoratedFrame& owner_;
};

// A position that shows no part of the window on any screen goes to the primary screen's corner; a size
// larger than that screen is cut to it.
QRect OntoScreens(const Rect& wanted) {
    // A small size is raised to 200 by 150 first and cut to the screen afterwards, so on a tiny
    // screen the screen's size wins. Width 50 becomes 200; width 3000 on a screen 1920 wide
    // becomes 1920.
    QRect rect(wanted.left, wanted.top, std::max(wanted.Width(), 200), std::max(wanted.Height(), 150));
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) {
        return rect;
    }
    const QRect available = primary->availableGeometry();
    rect.setWidth(std::min(rect.width(), available.width()));
    rect.setHeight(std::min(rect.height(), available.height()));
    for (const QScreen* screen : QGuiApplication::screens()) {
        // The title bar must be reachable: its top strip has to lie on some screen.
        if (screen->availableGeometry().intersects(QRect(rect.left(), rect.top(), rect.width(), 24))) {
            return rect;
        }
    }
    // No screen shows any of the top 24 rows, so the window goes to the corner of the primary
    // screen's available area, which leaves out task bars and panels.
    rect.moveTopLeft(available.topLeft());
    return rect;
}

// Tells when the pointer leaves a tool-bar button.
class LeaveWatcher : public QObject {
public:
    LeaveWatcher(QObject* parent, std::function<void()> onLeave)
        : QObject(parent), onLeave_(std::move(onLeave)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Leave) {
            onLeave_();
        }
        // The event still reaches the button; the watcher only listens.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onLeave_;
};

// Asks the window about one command. The enabler comes back unhandled when nothing took the
// question, and EnableToolBar and EnableMenuItems then disable the entry.
CommandEnabler AskEnabling(Window& window, unsigned id, CommandEnabler::Kind kind) {
    CommandEnabler enabler(id, kind);
    window.EvCommandEnable(enabler);
    return enabler;
}

} // namespace

// These are QPointers because the Qt parents own the objects and may delete them first; a deleted
// one then reads as null. menuItems is a multimap since one command may stand in several popups,
// while a button id leads to one action. popups lists nested popups too, for RemoveMenu.
struct DecoratedFrame::Decorations {
    QPointer<FrameWidget> window;
    QPointer<QToolBar> toolBar;
    QPointer<QLabel> messageField;
    std::map<unsigned, QPointer<QLabel>> gadgets;
    std::multimap<unsigned, QPointer<QAction>> menuItems;
    std::map<unsigned, QPointer<QAction>> buttons;
    std::vector<QPointer<QMenu>> popups;
    // What the program put into the message field; a hint covers it until the hint ends.
    QString statusText;
};

DecoratedFrame::DecoratedFrame(std::string_view title, Window* client, bool trackMenuSelection)
    : client_(client), title_(title), trackMenuSelection_(trackMenuSelection),
      decorations_(std::make_unique<Decorations>()) {
    // The Qt window is made here and not in MakeWidget, so title, icon, menu and bars can be set
    // before SetupWindow runs.
    decorations_->window = new FrameWidget(*this);
    decorations_->window->setWindowTitle(ToQt(title));
    if (client_ != nullptr) {
        client_->SetParent(this);
    }
}

DecoratedFrame::~DecoratedFrame() = default;

QWidget* DecoratedFrame::MakeWidget() {
    return decorations_->window.data();
}

void DecoratedFrame::SetupWindow() {
    FrameWidget* window = decorations_->window;
    if (client_ != nullptr) {
        client_->Create();
        window->setCentralWidget(client_->Widget());
    }
    if (initialPosition_) {
        const QRect rect = OntoScreens(*initialPosition_);
        window->move(rect.topLeft());
        window->resize(rect.size());
    }
    // Gives LastNormalPosition an answer even before the first move or resize event arrives.
    window->lastNormal = QRect(window->pos(), window->size());
}

// SetupWindow is the one place that reads this, so a call after it does not move the window.
void DecoratedFrame::SetInitialPosition(const Rect& rect) {
    initialPosition_ = rect;
}

Rect DecoratedFrame::LastNormalPosition() const {
    const QRect rect = decorations_->window->lastNormal;
    // QRect's right() and bottom() name the last pixel inside, while Rect ends one past it: left
    // 10 with width 300 has right() 309 and gives 310.
    return Rect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

void DecoratedFrame::AssignMenu(const MenuTemplate& menu) {
    // The old entries go first, or their ids would stay in menuItems beside the new ones.
    // RemoveMenu also hides the bar, hence the show() at the end.
    RemoveMenu();
    QMenuBar* bar = decorations_->window->menuBar();
    AddMenuEntries(bar, menu.entries);
    bar->show();
}

// Builds one level of the menu and calls itself for each popup with that popup as the parent, so
// deleting a popup takes its whole subtree along.
void DecoratedFrame::AddMenuEntries(QWidget* parent, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        if (entry.kind == MenuEntry::Kind::Separator) {
            auto* separator = new QAction(parent);
            separator->setSeparator(true);
            parent->addAction(separator);
        } else if (entry.kind == MenuEntry::Kind::Popup) {
            auto* popup = new QMenu(ToQt(entry.text), parent);
            // Each opening popup refreshes the items of the whole menu, not just its own.
            QObject::connect(popup, &QMenu::aboutToShow, [this] { EnableMenuItems(); });
            // An action reports hovering but not the end of it, so the closing popup brings the
            // status text back.
            QObject::connect(popup, &QMenu::aboutToHide, [this] { EndHint(); });
            decorations_->popups.push_back(popup);
            AddMenuEntries(popup, entry.entries);
            parent->addAction(popup->menuAction());
        } else {
            AddMenuItem(parent, entry);
        }
    }
}

void DecoratedFrame::AddMenuItem(QWidget* parent, const MenuEntry& entry) {
    auto* action = new QAction(ToQt(entry.text), parent);
    const unsigned id = entry.id;
    // The id is captured by value, as the entry belongs to the caller's template and may be gone
    // when the user picks the item.
    QObject::connect(action, &QAction::triggered, [this, id] { SendCommand(id); });
    // Without tracking, menu items show no hints; tool-bar buttons show them in either case.
    if (trackMenuSelection_) {
        QObject::connect(action, &QAction::hovered, [this, id] { ShowHint(id); });
    }
    parent->addAction(action);
    decorations_->menuItems.emplace(id, action);
}

void DecoratedFrame::RemoveMenu() {
    QMenuBar* bar = decorations_->window->menuBar();
    bar->clear();
    // An outer popup stands before its nested ones in the list and deletes them as its children.
    // Their QPointers are null by the time the loop gets there, and deleting null does nothing.
    for (const QPointer<QMenu>& popup : decorations_->popups) {
        delete popup.data();
    }
    decorations_->popups.clear();
    decorations_->menuItems.clear();
    bar->hide();
}

bool DecoratedFrame::HasMenu() const {
    // Counts command items only, so a menu of bare separators or empty popups reads as no menu.
    return !decorations_->menuItems.empty();
}

void DecoratedFrame::CheckMenuItem(unsigned id, bool checked) {
    const auto [first, last] = decorations_->menuItems.equal_range(id);
    for (auto item = first; item != last; ++item) {
        // An action shows a check mark only while it is checkable, so that is switched on first.
        // Unchecking leaves it checkable.
        item->second->setCheckable(true);
        item->second->setChecked(checked);
    }
}

std::optional<bool> DecoratedFrame::IsMenuItemChecked(unsigned id) const {
    // With several items of one id, one of them answers for all; CheckMenuItem and EnableMenuItems
    // set them alike.
    const auto item = decorations_->menuItems.find(id);
    if (item == decorations_->menuItems.end()) {
        return std::nullopt;
    }
    return item->second->isChecked();
}

std::optional<bool> DecoratedFrame::IsMenuItemEnabled(unsigned id) const {
    const auto item = decorations_->menuItems.find(id);
    if (item == decorations_->menuItems.end()) {
        return std::nullopt;
    }
    return item->second->isEnabled();
}

// Goes by the state that the last EnableMenuItems left. Before the first pass an item counts as
// enabled, which is Qt's default for a new action.
bool DecoratedFrame::TriggerMenuItem(unsigned id) {
    const auto item = decorations_->menuItems.find(id);
    if (item == decorations_->menuItems.end() || !item->second->isEnabled()) {
        return false;
    }
    item->second->trigger();
    return true;
}

void DecoratedFrame::SetIcon(XpmPicture picture) {
    decorations_->window->setWindowIcon(QIcon(QPixmap(picture)));
}

void DecoratedFrame::InsertToolBar(const std::vector<ToolBarEntry>& entries, int fontPoints) {
    auto* bar = new QToolBar(decorations_->window);
    bar->setObjectName("toolBar");
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    bar->setFont(QFont(SubstituteFace("MS Sans Serif"), fontPoints));
    bar->toggleViewAction()->setVisible(false);
    for (const ToolBarEntry& entry : entries) {
        if (entry.command == 0) {
            bar->addSeparator();
            continue;
        }
        const unsigned id = entry.command;
        QAction* action = bar->addAction(QIcon(QPixmap(entry.picture)), QString());
        // Stays disabled until EnableToolBar has asked about the command.
        action->setEnabled(false);
        QObject::connect(action, &QAction::triggered, [this, id] { SendCommand(id); });
        QObject::connect(action, &QAction::hovered, [this, id] { ShowHint(id); });
        QWidget* button = bar->widgetForAction(action);
        button->setObjectName(QString("command-%1").arg(id));
        // The button is the watcher's parent and deletes it, so nothing else has to keep track of
        // it.
        button->installEventFilter(new LeaveWatcher(button, [this] { EndHint(); }));
        decorations_->buttons[id] = action;
    }
    decorations_->window->addToolBar(Qt::TopToolBarArea, bar);
    decorations_->toolBar = bar;
}

void DecoratedFrame::InsertStatusBar() {
    QStatusBar* bar = decorations_->window->statusBar();
    bar->setSizeGripEnabled(true);
    auto* field = new QLabel(bar);
    field->setObjectName("messageField");
    // Stretch 1 gives the message field the width that the gadgets on the right leave over.
    bar->addWidget(field, 1);
    decorations_->messageField = field;
}

void DecoratedFrame::InsertTextGadget(unsigned id, int characters) {
    QStatusBar* bar = decorations_->window->statusBar();
    auto* gadget = new QLabel(bar);
    gadget->setObjectName(QString("gadget-%1").arg(id));
    gadget->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    gadget->setAlignment(Qt::AlignCenter);
    // Room for the given number of '0' digits plus 8 pixels: 10 characters at 7 pixels each make
    // 78. This is a minimum, so a longer text can widen the field.
    gadget->setMinimumWidth(gadget->fontMetrics().horizontalAdvance(QString(characters, '0')) + 8);
    bar->addPermanentWidget(gadget);
    decorations_->gadgets[id] = gadget;
}

void DecoratedFrame::SetGadgetText(unsigned id, std::string_view ansi) {
    if (const auto gadget = decorations_->gadgets.find(id);
        gadget != decorations_->gadgets.end() && gadget->second) {
        gadget->second->setText(ToQt(ansi));
    }
}

std::string DecoratedFrame::GadgetText(unsigned id) const {
    const auto gadget = decorations_->gadgets.find(id);
    return gadget != decorations_->gadgets.end() && gadget->second ? FromQt(gadget->second->text())
                                                                   : std::string();
}

void DecoratedFrame::SetStatusText(std::string_view ansi) {
    // The text shows at once, even over a hint, and is kept so that EndHint can put it back later.
    decorations_->statusText = ToQt(ansi);
    if (decorations_->messageField) {
        decorations_->messageField->setText(decorations_->statusText);
    }
}

void DecoratedFrame::ShowHint(unsigned id) {
    if (decorations_->messageField) {
        // Only the label changes; statusText keeps the program's own text. An empty hint blanks
        // the field.
        decorations_->messageField->setText(ToQt(CommandHint(id)));
    }
}

void DecoratedFrame::EndHint() {
    if (decorations_->messageField) {
        decorations_->messageField->setText(decorations_->statusText);
    }
}

std::string DecoratedFrame::StatusText() const {
    return decorations_->messageField ? FromQt(decorations_->messageField->text()) : std::string();
}

std::string DecoratedFrame::CommandHint(unsigned id) const {
    if (hintModule_ == nullptr) {
        return {};
    }
    const std::string text = hintModule_->LoadString(id);
    // Without a line break find gives npos and substr returns the whole text.
    return text.substr(0, text.find('\n'));
}

void DecoratedFrame::EnableToolBar() {
    for (const auto& [id, action] : decorations_->buttons) {
        if (!action) {
            continue;
        }
        const CommandEnabler button = AskEnabling(*this, id, CommandEnabler::Kind::Button);
        // A command that nothing handles is greyed, whatever the enabler's own flag says.
        action->setEnabled(button.Handled() && button.Enabled());
        const CommandEnabler tooltip = AskEnabling(*this, id, CommandEnabler::Kind::Tooltip);
        action->setToolTip(ToQt(tooltip.Handled() ? tooltip.Text() : std::string()));
    }
}

void DecoratedFrame::EnableMenuItems() {
    for (const auto& [id, action] : decorations_->menuItems) {
        if (!action) {
            continue;
        }
        const CommandEnabler item = AskEnabling(*this, id, CommandEnabler::Kind::MenuItem);
        action->setEnabled(item.Handled() && item.Enabled());
        // Checked() is optional: an answer that says nothing about the check mark leaves the mark
        // as it was.
        if (item.Checked()) {
            action->setCheckable(true);
            action->setChecked(*item.Checked());
        }
    }
}

void DecoratedFrame::CloseWindow() {
    if (CanClose()) {
        Destroy();
    }
}

void DecoratedFrame::Destroy() {
    if (decorations_->window) {
        // The window is hidden and not deleted here, so the destroy action can still ask for
        // LastNormalPosition.
        decorations_->window->hide();
    }
    if (onDestroy_) {
        onDestroy_();
    }
}

bool DecoratedFrame::RouteCommand(unsigned id) {
    return (client_ != nullptr && client_->RouteCommand(id)) || Window::RouteCommand(id);
}

void DecoratedFrame::EvCommandEnable(CommandEnabler& enabler) {
    // HandlesCommand gives the client the first say, in the same order as RouteCommand, so the
    // window that would carry out a command is also the one that enables it.
    if (client_ != nullptr && client_->HandlesCommand(enabler.Id())) {
        client_->EvCommandEnable(enabler);
        return;
    }
    Window::EvCommandEnable(enabler);
}

void DecoratedFrame::SendCommand(unsigned id) {
    // Picks by mouse and calls of TriggerMenuItem or ClickToolButton all pass here, because
    // trigger() emits the same signal.
    SendMessage(Handle(), WM_COMMAND, id, 0);
}

bool DecoratedFrame::ClickToolButton(unsigned command) {
    const auto button = decorations_->buttons.find(command);
    if (button == decorations_->buttons.end() || !button->second || !button->second->isEnabled()) {
        return false;
    }
    button->second->trigger();
    return true;
}

std::optional<bool> DecoratedFrame::IsToolButtonEnabled(unsigned command) const {
    const auto button = decorations_->buttons.find(command);
    if (button == decorations_->buttons.end() || !button->second) {
        return std::nullopt;
    }
    return button->second->isEnabled();
}

std::string DecoratedFrame::ToolTip(unsigned command) const {
    const auto button = decorations_->buttons.find(command);
    return button != decorations_->buttons.end() && button->second ? FromQt(button->second->toolTip())
                                                                   : std::string();
}

} // namespace platform
