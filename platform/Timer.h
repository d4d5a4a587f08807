#pragma once

#include "platform/Messages.h"

#include <map>
#include <memory>

class QTimer;

namespace platform {

// The timers of one window; each tick arrives as WM_TIMER with the timer's id.
class WindowTimers {
public:
    explicit WindowTimers(WindowHandle window);
    ~WindowTimers();
    WindowTimers(const WindowTimers&) = delete;
    WindowTimers& operator=(const WindowTimers&) = delete;

    // Starting an id that runs restarts it. False when timers are refused.
    bool Start(unsigned id, unsigned milliseconds);
    void Stop(unsigned id);

private:
    WindowHandle window_;
    std::map<unsigned, std::unique_ptr<QTimer>> timers_;
};

// Test seams: refuse every new timer; keep real ticks from arriving; deliver one tick by hand (false when
// that window has no such timer running).
void RefuseTimersForTests(bool refuse);
void HoldTimersForTests(bool hold);
bool FireTimerForTests(WindowHandle window, unsigned id);

} // namespace platform
