#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string ScreenshotDirectory() {
    const char* build = std::getenv("KALV_BINARY_DIR");
    const std::string directory = std::string(build != nullptr ? build : ".") + "/screenshots";
    std::filesystem::create_directories(directory);
    return directory;
}

// Starts the real program offscreen; it grabs its front window into the picture and closes it. Returns the
// exit status, or -1 when it did not end in time (it is then killed).
int RunProgram(const std::string& program, const std::string& windowsDirectory, const std::string& picture) {
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen",
                                            "KALVENTO_WINDIR=" + windowsDirectory, "KALVENTO_GRAB=" + picture,
                                            "KALVENTO_GRAB_DELAY_MS=1500"};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        if (!entry.starts_with("QT_QPA_PLATFORM=") && !entry.starts_with("KALVENTO_")) {
            environment.push_back(entry);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        return -2;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

PngSize SizeOfPng(const std::string& path) {
    const std::string bytes = testsupport::ReadWholeFile(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
        return {};
    }
    auto bigEndian = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    return {bigEndian(16), bigEndian(20)};
}

TEST(Screenshot, FirstStartWithoutIniShowsTheFrame) {
    testsupport::TempDir windows;
    const std::string picture = ScreenshotDirectory() + "/first-start.png";
    std::filesystem::remove(picture);
    EXPECT_EQ(RunProgram(uitests::BinaryDirectory() + "/kalvento", windows.Path(), picture), 0);
    const PngSize size = SizeOfPng(picture);
    EXPECT_GE(size.width, 600u);
    EXPECT_GE(size.height, 400u);
    // It ended through its own closing, which writes the position.
    EXPECT_NE(testsupport::ReadWholeFile(windows.File("KALVENTO.INI")).find("[Kalvento]"), std::string::npos);
}

TEST(Screenshot, MissingLanguageLibraryShowsTheMessage) {
    testsupport::TempDir windows;
    testsupport::TempDir programDirectory;
    const std::string program = programDirectory.File("kalvento");
    std::filesystem::copy_file(uitests::BinaryDirectory() + "/kalvento", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string picture = ScreenshotDirectory() + "/missing-library.png";
    std::filesystem::remove(picture);
    EXPECT_EQ(RunProgram(program, windows.Path(), picture), 0);
    const PngSize size = SizeOfPng(picture);
    EXPECT_GT(size.width, 100u);
    EXPECT_LT(size.width, 600u);
    EXPECT_FALSE(std::filesystem::exists(windows.File("KALVENTO.INI")));
}

} // namespace
