/*
 * Counts file replacements from events that the kernel queues from construction on and Count
 * drains without blocking.
 */
#include "tests/support/ReplacementWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <utility>

namespace testsupport {

ReplacementWatch::ReplacementWatch(const std::string& directory, std::string name)
    : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
    if (descriptor_ >= 0) {
        // Writing into an existing file raises neither event.
        inotify_add_watch(descriptor_, directory.c_str(), IN_MOVED_TO | IN_CREATE);
    }
}

ReplacementWatch::~ReplacementWatch() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

int ReplacementWatch::Count() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(descriptor_, buffer, sizeof buffer);
        // The non-blocking read fails once the queue is empty; the total carries over between
        // calls.
        if (got <= 0) {
            return count_;
        }
        for (ssize_t offset = 0; offset < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->len > 0 && name_ == event->name) {
                ++count_;
            }
            // len covers the name with its padding, so this lands on the next event.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace testsupport
