#pragma once

#include <string>

namespace platform {

// A lock that one running instance of the program holds for its whole run, in a file of the user's own
// directory. The system drops it when the process ends, so a crashed instance leaves no stale lock.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another instance holds the lock (or the file cannot be opened at all, which is
    // treated alike so that the user is asked).
    bool Held() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

} // namespace platform
