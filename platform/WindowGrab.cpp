#include "platform/WindowGrab.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace platform {

namespace {

constexpr int kDefaultDelay = 1500;

QWidget* WindowInFront() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal()) {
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

} // namespace

void ArmWindowGrabFromEnvironment() {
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
    QTimer::singleShot(wait, qApp,
                       [target, endProgram = !menuItem.isEmpty()] { GrabAndClose(target, endProgram); });
}

} // namespace platform
