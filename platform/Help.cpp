/*
 * Puts every help request on a process-wide list before deciding whether the user gets a message.
 */
#include "platform/Help.h"

#include "platform/Charset.h"
#include "platform/MessageBox.h"

namespace platform {

namespace {

std::vector<HelpRequest> requests;

} // namespace

void WinHelp(WindowHandle owner, const std::string& helpFile, unsigned command, unsigned long data) {
    requests.push_back({helpFile, command, data});
    // Quitting help has nothing to show, so the request is recorded and no box opens.
    if (command == HELP_QUIT) {
        return;
    }
    // helpFile is joined in unconverted, so it must already be Windows-1252.
    const std::string text = "Die Hilfe kann nicht angezeigt werden:\n" +
                             Utf8ToCp1252("für die Hilfedatei\n  ") + helpFile +
                             Utf8ToCp1252("\ngibt es auf diesem System kein Programm.");
    ShowMessageBox(owner, text, "Hilfe", MB_OK | MB_ICONINFORMATION);
}

const std::vector<HelpRequest>& HelpRequestsForTests() {
    return requests;
}
void ClearHelpRequestsForTests() {
    requests.clear();
}

} // namespace platform
