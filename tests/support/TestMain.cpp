#include "platform/QtRuntime.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The one main of every test program: widgets need the Qt application before any test runs.
int main(int argc, char** argv) {
    // Run from a shell without CTest, tests still need no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("KALV_SOURCE_DIR", KALV_SOURCE_DIR, 0);
    setenv("KALV_BINARY_DIR", KALV_BINARY_DIR, 0);
    const testsupport::PrivateHome home;
    testing::InitGoogleTest(&argc, argv);
    platform::EnsureQtApplication(argc, argv);
    return RUN_ALL_TESTS();
}
