/*
 * Runs a window's timers on QTimer and sends their ticks to the window as WM_TIMER messages.
 * Started timers are also listed by window and id in one set shared by all windows, which lets a
 * test fire a tick by hand; Start, Stop and the destructor keep that set in step with the timers.
 */
#include "platform/Timer.h"

#include "platform/Window.h"

#include <QTimer>

#include <set>
#include <utility>

namespace platform {

namespace {

bool refuseTimers = false;
bool holdTimers = false;
std::set<std::pair<WindowHandle, unsigned>> runningTimers;

void DeliverTick(WindowHandle window, unsigned id) {
    SendMessage(window, WM_TIMER, id, 0);
}

} // namespace

WindowTimers::WindowTimers(WindowHandle window) : window_(window) {}

WindowTimers::~WindowTimers() {
    for (const auto& [id, timer] : timers_) {
        runningTimers.erase({window_, id});
    }
}

bool WindowTimers::Start(unsigned id, unsigned milliseconds) {
    if (refuseTimers) {
        return false;
    }
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(static_cast<int>(milliseconds));
    // The tick handler keeps the window's handle rather than this object, and it looks at the hold
    // flag at each tick, so holding also silences timers already running.
    const WindowHandle window = window_;
    QObject::connect(timer.get(), &QTimer::timeout, [window, id] {
        if (!holdTimers) {
            DeliverTick(window, id);
        }
    });
    timer->start();
    timers_[id] = std::move(timer);
    runningTimers.insert({window_, id});
    return true;
}

void WindowTimers::Stop(unsigned id) {
    timers_.erase(id);
    runningTimers.erase({window_, id});
}

void RefuseTimersForTests(bool refuse) {
    refuseTimers = refuse;
}
void HoldTimersForTests(bool hold) {
    holdTimers = hold;
}

bool FireTimerForTests(WindowHandle window, unsigned id) {
    if (!runningTimers.contains({window, id})) {
        return false;
    }
    // Goes past the hold flag, so a test can hold real ticks and still fire its own.
    DeliverTick(window, id);
    return true;
}

} // namespace platform
