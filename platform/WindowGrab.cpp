#include "platform/WindowGrab.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

constexpr int kDefaultDelay = 1500;

QWidget* WindowInFront() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    if (QWidget* menu = QApplication::activePopupWidget()) {
        return menu;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal()) {
            return widget;
        }
    }
    // A window of its own that the main window owns, as a popup is.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->parentWidget() != nullptr && !widget->inherits("QMenu")) {
            return widget;
        }
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QMainWindow*>(widget) != nullptr) {
            return widget;
        }
    }
    return nullptr;
}

QMainWindow* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<QMainWindow*>(widget); main != nullptr && main->isVisible()) {
            return main;
        }
    }
    return nullptr;
}

QString PlainItemText(QString text) {
    text.remove(QLatin1Char('&'));
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        text.truncate(tab);
    }
    while (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text.trimmed();
}

QAction* FindAction(const QList<QAction*>& actions, const QString& text) {
    for (QAction* action : actions) {
        if (PlainItemText(action->text()) == text) {
            return action;
        }
    }
    return nullptr;
}

void ChooseMenuItem(const QString& path) {
    QMainWindow* main = MainWindow();
    const QStringList parts = path.split(QLatin1Char('/'));
    if (main == nullptr || parts.size() != 2) {
        return;
    }
    QAction* menu = FindAction(main->menuBar()->actions(), parts[0]);
    if (menu == nullptr || menu->menu() == nullptr) {
        return;
    }
    if (QAction* item = FindAction(menu->menu()->actions(), parts[1])) {
        item->trigger();
    }
}

// A right click at a point of the main window's client, as a user makes it.
void RightClickAt(const QString& where) {
    QMainWindow* main = MainWindow();
    const QStringList parts = where.split(QLatin1Char(','));
    if (main == nullptr || main->centralWidget() == nullptr || parts.size() != 2) {
        return;
    }
    QWidget* client = main->centralWidget();
    const QPointF at(parts[0].toInt(), parts[1].toInt());
    QMouseEvent press(QEvent::MouseButtonPress, at, client->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, client->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(client, &press);
    QApplication::sendEvent(client, &release);
}

void GrabAndClose(const QString& path, bool endProgram) {
    QWidget* window = WindowInFront();
    if (window == nullptr) {
        return;
    }
    window->grab().save(path, "PNG");
    window->close();
    if (endProgram) {
        // The picture is all that was asked for: no closing question of the program may hold it up.
        QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
    }
}

// Sees the first paint of the main window's client that no modal box stands in front of. The program ends
// only once that paint is done, so the report means the user sees the client.
class FirstPaintExit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && IsMainClient(watched) &&
            QApplication::activeModalWidget() == nullptr) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    static bool IsMainClient(const QObject* object) {
        const QMainWindow* main = MainWindow();
        return main != nullptr && main->centralWidget() == object;
    }
};

void ArmFirstPaintExitFromEnvironment() {
    const char* wanted = std::getenv("KALVENTO_EXIT_AFTER_FIRST_PAINT");
    if (wanted != nullptr && *wanted != '\0') {
        qApp->installEventFilter(new FirstPaintExit(qApp));
    }
}

} // namespace

void ArmWindowGrabFromEnvironment() {
    ArmFirstPaintExitFromEnvironment();
    const char* path = std::getenv("KALVENTO_GRAB");
    if (path == nullptr || *path == '\0') {
        return;
    }
    const char* delayText = std::getenv("KALVENTO_GRAB_DELAY_MS");
    const int delay = delayText != nullptr ? std::atoi(delayText) : kDefaultDelay;
    const QString target = QString::fromLocal8Bit(path);
    const int wait = delay > 0 ? delay : kDefaultDelay;
    const char* item = std::getenv("KALVENTO_GRAB_MENU");
    const QString menuItem = item != nullptr ? QString::fromUtf8(item) : QString();
    if (!menuItem.isEmpty()) {
        // The command's dialog runs its own loop, in which the grab below still fires.
        QTimer::singleShot(wait / 2, qApp, [menuItem] { ChooseMenuItem(menuItem); });
    }
    const char* click = std::getenv("KALVENTO_GRAB_RIGHT_CLICK");
    const QString rightClick = click != nullptr ? QString::fromUtf8(click) : QString();
    if (!rightClick.isEmpty()) {
        // The menu it opens runs its own loop, in which the grab below still fires.
        QTimer::singleShot(wait / 2, qApp, [rightClick] { RightClickAt(rightClick); });
    }
    QTimer::singleShot(wait, qApp, [target, endProgram = !menuItem.isEmpty() || !rightClick.isEmpty()] {
        GrabAndClose(target, endProgram);
    });
}

} // namespace platform
