#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class DecoratedFrame;

constexpr unsigned VK_F1 = 0x70;

// A key that sends a command to the main window while it is active.
struct Accelerator {
    unsigned virtualKey = 0; // VK_F1 to VK_F12
    unsigned command = 0;
};

// The application object: instance initialisation, the main window, the event loop with idle-time command
// enabling, and the accelerators.
class Application {
public:
    explicit Application(std::string name);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const std::string& Name() const { return name_; }

    // InitInstance, then the event loop unless Status was set; returns the exit code.
    int Run();

    // The base makes the main window (InitMainWindow), creates and shows it.
    virtual void InitInstance();
    virtual void InitMainWindow() {}

    void SetMainWindow(DecoratedFrame* frame);
    DecoratedFrame* MainWindow() const { return mainWindow_; }
    void SetAccelerators(const std::vector<Accelerator>& accelerators);

    // One pass of what the loop does when it has nothing else to do.
    void IdleAction();

    // Not 0 after a failed start-up: Run then returns it without running the loop.
    int Status = 0;

private:
    struct Loop;

    std::string name_;
    DecoratedFrame* mainWindow_ = nullptr;
    std::unique_ptr<Loop> loop_;
};

} // namespace platform
