#pragma once

#include "platform/Messages.h"

#include <string>
#include <vector>

namespace platform {

constexpr unsigned HELP_CONTEXT = 0x0001;
constexpr unsigned HELP_QUIT = 0x0002;
constexpr unsigned HELP_CONTENTS = 0x0003;
constexpr unsigned HELP_HELPONHELP = 0x0004;

// The help engine's calls. There is no engine for the old help files: a request for a file that is
// missing, or that nothing here can show, says so in a message box instead of doing nothing.
void WinHelp(WindowHandle owner, const std::string& helpFile, unsigned command, unsigned long data);

struct HelpRequest {
    std::string file;
    unsigned command = 0;
    unsigned long data = 0;
};

// Every request made in this run, in order; tests read and clear it.
const std::vector<HelpRequest>& HelpRequestsForTests();
void ClearHelpRequestsForTests();

} // namespace platform
