#pragma once

#include <utility>

namespace platform {

// A test seam that answers in place of the real thing while it lives. Seams of one kind nest: the newest
// answers, and the one it covered answers again once it ends.
template <typename Seam> class NestedSeam {
public:
    NestedSeam(const NestedSeam&) = delete;
    NestedSeam& operator=(const NestedSeam&) = delete;

    static Seam* Installed() { return static_cast<Seam*>(installed_); }

protected:
    NestedSeam() : previous_(std::exchange(installed_, this)) {}
    ~NestedSeam() { installed_ = previous_; }

private:
    // The base, not the seam, is kept: the seam is not built yet when it is installed.
    static inline NestedSeam* installed_ = nullptr;
    NestedSeam* previous_;
};

} // namespace platform
