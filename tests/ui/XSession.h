#pragma once

#include "tests/support/TestGuards.h"

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace uitests {

// A private X display as a desktop has it: Xvfb on a free display number with the openbox window manager,
// driven by xdotool like a user's mouse and keys. What it starts ends with it; every wait is bounded.
class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Empty when the display and its window manager run; else what went wrong.
    const std::string& Error() const { return error_; }
    // DISPLAY=:n, for the programs started on it.
    std::string DisplayVariable() const { return "DISPLAY=:" + display_; }

    // Starts a program on the display; it is killed at the latest when the session ends.
    bool Start(const std::vector<std::string>& words, const std::vector<std::string>& variables);
    // Runs xdotool with these arguments and gives its output; empty when it failed or did not end in time.
    std::string XDoTool(const std::vector<std::string>& arguments) const;
    // The id of a window whose name matches the extended regular expression, once one shows; "" when none
    // does within the time.
    std::string WaitForWindow(const std::string& namePattern,
                              std::chrono::milliseconds limit = std::chrono::seconds(15)) const;
    // True once no window whose name matches shows any more, within the time.
    bool WaitForNoWindow(const std::string& namePattern,
                         std::chrono::milliseconds limit = std::chrono::seconds(15)) const;
    // The whole screen as a PNG file.
    bool Screenshot(const std::string& path) const;

private:
    std::string Output(const std::vector<std::string>& words, std::chrono::milliseconds limit) const;
    bool StartServer();
    bool WaitForWindowManager() const;

    testsupport::TempDir frameBuffer_;
    std::string display_;
    std::vector<pid_t> started_;
    std::string error_;
};

} // namespace uitests
