/*
 * Picks the program command out of an appointment's notes and decides whether it may start.
 * ConfirmAutostart splits the command into words, then looks for a stored yes, and asks with a
 * message box when there is none. A yes to the question is stored as "1" under the command's
 * digest, where IsAutostartApproved finds it again. A no stores nothing, so the same command asks
 * again next time.
 */
#include "ui/AutostartApproval.h"
#include "language/ResourceIds.h"

#include "calendar/LangText.h"
#include "calendar/ProductCaption.h"
#include "calendar/Settings.h"
#include "calendar/TextFormat.h"
#include "platform/MessageBox.h"
#include "platform/ProgramStart.h"

#include <vector>

namespace {

constexpr std::string_view kCommandStart = "#[";
// No is the default button, so a hasty Enter does not start a program.
constexpr unsigned kQuestionStyle =
    platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2 | platform::MB_TASKMODAL;

std::string ApprovalSection() {
    return std::string(SETTINGS_ROOT) + "Autostart";
}

// One line per word, in quotes, so that blanks inside a word show.
std::string QuotedLines(std::vector<std::string>::const_iterator first,
                        std::vector<std::string>::const_iterator last) {
    std::string lines;
    for (auto word = first; word != last; ++word) {
        lines += (lines.empty() ? "  \"" : "\n  \"") + *word + '"';
    }
    return lines;
}

// Needs at least one word, since the first is taken as the program without a test;
// ConfirmAutostart turns away commands without words before it asks.
std::string Question(std::string_view description, std::string_view command) {
    const std::vector<std::string> words = platform::SplitCommandLine(command);
    const std::string program = QuotedLines(words.begin(), words.begin() + 1);
    if (words.size() == 1) {
        return FormatText(LoadLangText(IDS_AUTOSTART_QUESTION_NO_ARGUMENTS),
                          {description, std::string_view(program)});
    }
    const std::string arguments = QuotedLines(words.begin() + 1, words.end());
    return FormatText(LoadLangText(IDS_AUTOSTART_QUESTION),
                      {description, std::string_view(program), std::string_view(arguments)});
}

} // namespace

std::string AutostartCommand(std::string_view notes) {
    const std::size_t start = notes.find(kCommandStart);
    if (start == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = notes.substr(start + kCommandStart.size());
    // Without a ']' find gives npos and substr takes the whole rest; "x #[calc /a] y" gives "calc
    // /a".
    return std::string(rest.substr(0, rest.find(']')));
}

bool IsAutostartApproved(std::string_view command) {
    return ReadSetting(ApprovalSection(), platform::CommandDigest(command), "") == "1";
}

void ApproveAutostart(std::string_view command) {
    WriteSetting(ApprovalSection(), platform::CommandDigest(command), "1");
}

bool ConfirmAutostart(platform::WindowHandle owner, std::string_view description, std::string_view command) {
    if (platform::SplitCommandLine(command).empty()) {
        return false;
    }
    if (IsAutostartApproved(command)) {
        return true;
    }
    if (platform::ShowMessageBox(owner, Question(description, command), kProductCaption, kQuestionStyle) !=
        platform::IDYES) {
        return false;
    }
    ApproveAutostart(command);
    return true;
}
