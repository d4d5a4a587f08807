/*
 * Runs a real program as a child process and reads back what the run left behind. RunProgram turns
 * its parameters into a word list and NAME=value settings, StartProcess spawns the child from
 * them, and WaitForProcess polls the pid until the child ends or its time is up.
 * OffscreenWithScreen yields a string that fits RunProgram's platform parameter, and SizeOfPng
 * takes the size from a picture's header. A pid from StartProcess belongs to the caller, who has
 * to pass it to WaitForProcess so that the ended child is collected.
 */
#include "tests/ui/ProgramRunner.h"

#include "tests/support/TestGuards.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace uitests {

std::string ScreenshotDirectory() {
    const char* build = std::getenv("KALV_BINARY_DIR");
    const std::string directory = std::string(build != nullptr ? build : ".") + "/screenshots";
    std::filesystem::create_directories(directory);
    return directory;
}

namespace {

std::string NameOf(const std::string& variable) {
    return variable.substr(0, variable.find('='));
}

} // namespace

pid_t StartProcess(const std::vector<std::string>& words, const std::vector<std::string>& variables,
                   int outputFd) {
    // The given settings go in first, and an inherited entry follows only when no given one has
    // its name. With QT_QPA_PLATFORM=offscreen given, a value from the test's own environment
    // cannot compete with it.
    std::vector<std::string> environment = variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        const bool replaced = std::any_of(variables.begin(), variables.end(), [&](const std::string& given) {
            return NameOf(given) == NameOf(entry);
        });
        if (!replaced && !entry.starts_with("QT_QPA_PLATFORM=") && !entry.starts_with("KALVENTO_")) {
            environment.push_back(entry);
        }
    }
    // The pointers lead into the strings of the environment vector, so that vector must be
    // complete before the first one is taken; growing it later could move the strings. The same
    // holds for argvWords and argv below.
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> argvWords = words;
    std::vector<char*> argv;
    for (std::string& word : argvWords) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    }
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed != 0 ? -1 : child;
}

int WaitForProcess(pid_t child, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // This second wait blocks until the killed child is collected, so no zombie process
            // stays behind.
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child ended by a signal gives -3, which keeps it apart from the -1 of a timeout and the -2
    // of RunProgram for a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

int RunProgram(const std::string& program, const std::string& windowsDirectory, const std::string& picture,
               const std::vector<std::string>& arguments, const std::string& platform,
               const std::string& menuItem, const std::string& rightClick) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> variables = {"QT_QPA_PLATFORM=" + platform,
                                          "KALVENTO_WINDIR=" + windowsDirectory, "KALVENTO_GRAB=" + picture,
                                          "KALVENTO_GRAB_DELAY_MS=1500"};
    if (!menuItem.empty()) {
        variables.push_back("KALVENTO_GRAB_MENU=" + menuItem);
    }
    if (!rightClick.empty()) {
        variables.push_back("KALVENTO_GRAB_RIGHT_CLICK=" + rightClick);
    }
    const pid_t child = StartProcess(words, variables);
    return child < 0 ? -2 : WaitForProcess(child, std::chrono::seconds(30));
}

std::string OffscreenWithScreen(const std::string& directory, int width, int height) {
    const std::string path = directory + "/screen.json";
    testsupport::WriteWholeFile(path, "{\"screens\": [{\"name\": \"screen\", \"x\": 0, "
                                      "\"y\": 0, \"width\": " +
                                          std::to_string(width) + ", \"height\": " + std::to_string(height) +
                                          ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    return "offscreen:configfile=" + path;
}

PngSize SizeOfPng(const std::string& path) {
    const std::string bytes = testsupport::ReadWholeFile(path);
    // A PNG has 8 signature bytes, 8 bytes of chunk length and type, then width and height with 4
    // bytes each: 24 in all. Anything shorter gives 0 by 0.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
        return {};
    }
    auto bigEndian = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // The cast stops bytes above 0x7F from being sign-extended. The bytes 00 00 04 00 give
            // 4 * 256 = 1024.
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    return {bigEndian(16), bigEndian(20)};
}

} // namespace uitests
