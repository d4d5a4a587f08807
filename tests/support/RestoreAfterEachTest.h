#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <type_traits>

namespace testsupport {

// A copy of one global, put back when it goes.
template <class T> class Restored {
public:
    explicit Restored(T& global) : global_(global) { Copy(value_, global_); }
    ~Restored() { Copy(global_, value_); }
    Restored(const Restored&) = delete;
    Restored& operator=(const Restored&) = delete;

private:
    static void Copy(T& to, const T& from) {
        if constexpr (std::is_array_v<T>) {
            std::memcpy(to, from, sizeof(T));
        } else {
            to = from;
        }
    }

    T& global_;
    T value_{};
};

// Takes a Snapshot (members of type Restored) as each test starts and puts it back as the test ends, after
// its fixture is gone: a test may change any of those globals, and a failing assertion skips no reset.
template <class Snapshot> class RestoreAfterEachTest : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { snapshot_.emplace(); }
    void OnTestEnd(const testing::TestInfo&) override { snapshot_.reset(); }

    // For a test program's static initialisation: `const bool restored = RestoreAfterEachTest<S>::Install();`
    static bool Install() {
        testing::UnitTest::GetInstance()->listeners().Append(new RestoreAfterEachTest<Snapshot>);
        return true;
    }

private:
    std::optional<Snapshot> snapshot_;
};

} // namespace testsupport
