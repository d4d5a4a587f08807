#include "platform/Messages.h"

#include "platform/Profile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <unordered_map>

namespace platform {

namespace {

struct Registry {
    std::unordered_map<WindowHandle, MessageTarget*> targets;
    WindowHandle last = kNoWindow;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

MessageTarget* TargetOf(WindowHandle handle) {
    const auto found = TheRegistry().targets.find(handle);
    return found != TheRegistry().targets.end() ? found->second : nullptr;
}

// Settings a command writes reach the disk together when it is done: one safe replace, not one per key.
LResult Dispatch(MessageTarget& target, unsigned message, WParam wParam, LParam lParam) {
    if (message != WM_COMMAND) {
        return target.HandleMessage(message, wParam, lParam);
    }
    const ProfileWriteBatch batch;
    return target.HandleMessage(message, wParam, lParam);
}

const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(WindowHandle handle, unsigned message, WParam wParam, LParam lParam)
        : QEvent(kPostedMessage), handle_(handle), message_(message), wParam_(wParam), lParam_(lParam) {}

    // The window may have gone since the message was posted; then nothing happens.
    void Deliver() const {
        if (MessageTarget* target = TargetOf(handle_)) {
            Dispatch(*target, message_, wParam_, lParam_);
        }
    }

private:
    WindowHandle handle_;
    unsigned message_;
    WParam wParam_;
    LParam lParam_;
};

// Receives the posted messages from Qt's event queue, in the order they were posted.
class PostedMessageReceiver : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() != kPostedMessage) {
            return QObject::event(event);
        }
        static_cast<PostedMessageEvent*>(event)->Deliver();
        return true;
    }
};

// Lives as long as the process, so a message posted late in shutdown still finds it.
PostedMessageReceiver* Receiver() {
    static auto* receiver = new PostedMessageReceiver;
    return receiver;
}

} // namespace

WindowHandle RegisterMessageTarget(MessageTarget* target) {
    Registry& registry = TheRegistry();
    // Handles are not reused soon, so a message meant for a closed window cannot reach a new one.
    do {
        ++registry.last;
    } while (registry.last == kNoWindow || registry.targets.count(registry.last) != 0);
    registry.targets[registry.last] = target;
    return registry.last;
}

void UnregisterMessageTarget(WindowHandle handle) {
    TheRegistry().targets.erase(handle);
}

bool IsWindowHandle(WindowHandle handle) {
    return TargetOf(handle) != nullptr;
}

LResult SendMessage(WindowHandle handle, unsigned message, WParam wParam, LParam lParam) {
    MessageTarget* target = TargetOf(handle);
    return target != nullptr ? Dispatch(*target, message, wParam, lParam) : 0;
}

bool PostMessage(WindowHandle handle, unsigned message, WParam wParam, LParam lParam) {
    if (!IsWindowHandle(handle) || QCoreApplication::instance() == nullptr) {
        return false;
    }
    QCoreApplication::postEvent(Receiver(), new PostedMessageEvent(handle, message, wParam, lParam));
    return true;
}

void DeliverPostedMessages() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::sendPostedEvents(Receiver(), kPostedMessage);
    }
}

} // namespace platform
