#pragma once

#include <cstdint>

namespace platform {

// Window handles that later messages can name. A message to a handle that names no window does nothing.
using WindowHandle = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

constexpr WindowHandle kNoWindow = 0;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_USER = 0x0400;

class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual LResult HandleMessage(unsigned message, WParam wParam, LParam lParam) = 0;
};

WindowHandle RegisterMessageTarget(MessageTarget* target);
void UnregisterMessageTarget(WindowHandle handle);
bool IsWindowHandle(WindowHandle handle);

// Sent: handled before the call returns. Returns 0 when no window has that handle.
LResult SendMessage(WindowHandle handle, unsigned message, WParam wParam, LParam lParam);
// Posted: queued and handled by the event loop (nested loops of modal dialogs included).
bool PostMessage(WindowHandle handle, unsigned message, WParam wParam, LParam lParam);
// Delivers every message posted so far; for tests and for code that must drain the queue.
void DeliverPostedMessages();

} // namespace platform
