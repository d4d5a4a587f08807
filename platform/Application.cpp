/*
 * Runs the program's life cycle around a main window: start-up, the Qt event loop with a periodic
 * idle pass, and function keys turned into window commands. Run calls InitInstance, which relies
 * on an InitMainWindow override to register a window through SetMainWindow. A QCoreApplication
 * must exist before Run, and destroying the window ends the loop.
 */
#include "platform/Application.h"

#include "platform/DecoratedFrame.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

// In milliseconds, the unit QTimer takes.
constexpr int kIdleInterval = 150;

} // namespace

struct Application::Loop {
    QTimer idle;
    // The main window's widget owns them; the guards read null once it is gone.
    std::vector<QPointer<QShortcut>> shortcuts;
};

Application::Application(std::string name) : name_(std::move(name)), loop_(std::make_unique<Loop>()) {
    loop_->idle.setInterval(kIdleInterval);
    QObject::connect(&loop_->idle, &QTimer::timeout, [this] { IdleAction(); });
}

// Defined here because the unique_ptr member needs the complete Loop type to delete it.
Application::~Application() = default;

int Application::Run() {
    InitInstance();
    if (Status != 0) {
        return Status;
    }
    loop_->idle.start();
    const int exitCode = QCoreApplication::exec();
    loop_->idle.stop();
    return exitCode;
}

void Application::InitInstance() {
    InitMainWindow();
    if (mainWindow_ == nullptr) {
        Status = -5;
        return;
    }
    mainWindow_->Create();
    mainWindow_->Show();
    // Sets the tool bar at once instead of after the first timer tick.
    IdleAction();
}

void Application::SetMainWindow(DecoratedFrame* frame) {
    mainWindow_ = frame;
    if (frame != nullptr) {
        frame->SetDestroyAction([] { QCoreApplication::exit(0); });
    }
}

void Application::SetAccelerators(const std::vector<Accelerator>& accelerators) {
    // Shortcuts that went with an old window read as null here, and deleting null does nothing.
    for (const QPointer<QShortcut>& shortcut : loop_->shortcuts) {
        delete shortcut.data();
    }
    loop_->shortcuts.clear();
    if (mainWindow_ == nullptr || mainWindow_->Widget() == nullptr) {
        return;
    }
    for (const Accelerator& accelerator : accelerators) {
        // Keys outside F1 to F12 are skipped silently; 0x74, for example, is four past VK_F1 and
        // becomes Qt::Key_F5.
        if (accelerator.virtualKey < VK_F1 || accelerator.virtualKey > VK_F1 + 11) {
            continue;
        }
        const auto key = static_cast<Qt::Key>(Qt::Key_F1 + static_cast<int>(accelerator.virtualKey - VK_F1));
        auto* shortcut = new QShortcut(QKeySequence(key), mainWindow_->Widget());
        shortcut->setContext(Qt::WindowShortcut);
        const unsigned command = accelerator.command;
        DecoratedFrame* frame = mainWindow_;
        QObject::connect(shortcut, &QShortcut::activated,
                         [frame, command] { SendMessage(frame->Handle(), WM_COMMAND, command, 0); });
        loop_->shortcuts.emplace_back(shortcut);
    }
}

void Application::IdleAction() {
    if (mainWindow_ != nullptr && mainWindow_->IsVisible()) {
        mainWindow_->EnableToolBar();
    }
}

} // namespace platform
