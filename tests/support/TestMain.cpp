#include "platform/QtRuntime.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Every test program runs with a home, configuration and Windows directory of its own, so that no test,
// and no program a test starts, can read or write the user's real files.
void UsePrivateHome(const testsupport::TempDir& home) {
    const std::string config = home.File(".config");
    std::filesystem::create_directories(config);
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", home.File(".local/share").c_str(), 1);
    setenv("KALVENTO_WINDIR", (config + "/kalvento").c_str(), 1);
}

} // namespace

// The one main of every test program: widgets need the Qt application before any test runs.
int main(int argc, char** argv) {
    // Run from a shell without CTest, tests still need no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("KALV_SOURCE_DIR", KALV_SOURCE_DIR, 0);
    setenv("KALV_BINARY_DIR", KALV_BINARY_DIR, 0);
    const testsupport::TempDir home;
    UsePrivateHome(home);
    testing::InitGoogleTest(&argc, argv);
    platform::EnsureQtApplication(argc, argv);
    return RUN_ALL_TESTS();
}
