/*
 * Runs the resource compiler script as a child process on a temporary folder and judges it by its
 * exit status and its messages. Each case writes one script file, compiles it and collects what
 * was printed. Good scripts must end with status 0, while bad ones must fail and name the expected
 * reason.
 */
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Starts from this source file and goes up three levels, past the file name, language and tests,
// to reach the source root. Moving the file to another depth breaks the path.
std::filesystem::path Compiler() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "language" / "rc.py";
}

struct Outcome {
    int status;
    std::string output;
};

// Compiles a folder holding one script file and returns the compiler's exit status and messages.
Outcome Compile(const std::string& fileName, const std::string& script) {
    testsupport::TempDir folder;
    // The name may include a folder, as in dialogs/7.dlg, and that folder must exist before the
    // file is written.
    std::filesystem::create_directories(std::filesystem::path(folder.File(fileName)).parent_path());
    testsupport::WriteWholeFile(folder.File(fileName), script);
    // The single quotes keep paths with spaces in one piece. The pipe carries standard output
    // only, so 2>&1 is needed to catch messages written to standard error.
    const std::string command = "/usr/bin/python3 '" + Compiler().string() + "' '" + folder.Path() + "' '" +
                                folder.File("out.cpp") + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char chunk[256];
    // A line longer than the buffer arrives in several pieces, which appending joins again.
    // Reading to the end before pclose keeps the compiler from stalling on a full pipe.
    while (pipe != nullptr && std::fgets(chunk, sizeof chunk, pipe) != nullptr) {
        output += chunk;
    }
    // This is the wait status from pclose, not the plain exit code, so it is only good for
    // comparing with 0. It is -1 when the pipe could not be opened.
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    return {status, output};
}

// The dialog is 50 by 20 units, and the control positions in the cases below are chosen against
// that size.
const char* kDialogHead = "DIALOG 7\nCAPTION \"x\"\nSIZE 50 20\nCONTROLS\n";

TEST(ResourceCompiler, AcceptsWellFormedScripts) {
    // Covers outer spaces, an escaped quote, tab and backslash, a trailing comment and an empty
    // text. The next script has one umlaut and 254 letters, which is exactly 255 bytes.
    EXPECT_EQ(Compile("strings.txt", "1 \"  \\\"a\\\"\\t\\\\  \"  # comment\n2 \"\"\n").status, 0);
    // The limit counts Windows-1252 bytes: an umlaut is one.
    EXPECT_EQ(Compile("strings.txt", "1 \"\xC3\xA4" + std::string(254, 'x') + "\"\n").status, 0);
    // The edit control fills the whole dialog, so touching the right and bottom edges is allowed.
    EXPECT_EQ(
        Compile("dialogs/7.dlg", std::string(kDialogHead) + "edit 3 0 0 50 20 \"\" limit=4\nEND\n").status,
        0);
}

TEST(ResourceCompiler, FailsTheBuildOnBadScripts) {
    struct Case {
        const char* file;
        std::string script;
        const char* message;
    };
    const std::string head = kDialogHead;
    const Case cases[] = {
        {"strings.txt", "1 \"5 \xE2\x82\xAC ok\"\n2 \"\xE2\x86\x92\"\n", "strings.txt:2: character"},
        {"strings.txt", "1 \"a\"\n1 \"b\"\n", "duplicate id 1"},
        {"strings.txt", "1 \"" + std::string(256, 'x') + "\"\n", "256 bytes, at most 255"},
        {"strings.txt", "1 \"open\n", "closing quote"},
        {"strings.txt", "1 \"\\r\"\n", "unknown escape"},
        {"strings.txt", "x \"a\"\n", "text id expected"},
        {"dialogs/7.dlg", head + "ltext 1 40 0 11 8 \"x\"\nEND\n", "outside the dialog"},
        {"dialogs/7.dlg", head + "ltext 1 0 13 10 8 \"x\"\nEND\n", "outside the dialog"},
        {"dialogs/7.dlg", head + "slider 1 0 0 10 8 \"x\"\nEND\n", "unknown control kind 'slider'"},
        {"dialogs/7.dlg", head + "ltext 1 0 0 10 8 \"x\" bold\nEND\n", "unknown control style"},
        {"dialogs/7.dlg", head + "ltext 1 0 0 10 8 \"x\" password\nEND\n", "does not apply to ltext"},
        {"dialogs/7.dlg", head + "ltext 1 0 0 10 8 \"x\"\nltext 1 0 0 10 8 \"y\"\nEND\n",
         "duplicate control id"},
        {"dialogs/7.dlg", head + "ltext 1 0 0 10 8 \"x\"\n", "END must close"},
        {"dialogs/8.dlg", head + "END\n", "must be in the file 7.dlg"},
        {"dialogs/7.dlg", "DIALOG 7\nCONTROLS\nEND\n", "DIALOG and SIZE must come before"},
        {"menu.txt", "MENU M\nPOPUP \"a\"\nITEM \"b\" 1\nEND\n", "END missing"},
        {"menu.txt", "MENU M\nITEM \"b\"\nEND\n", "3 items expected"},
        {"cursors/c.txt", "CURSOR 1\nHOTSPOT 0 0\n" + std::string(32 * 33, '.'), "picture line"},
        {"icons/i.txt", "ICON 1\n" + std::string(31, '.') + "g\n", "32 picture lines"},
    };
    for (const auto& c : cases) {
        const auto outcome = Compile(c.file, c.script);
        EXPECT_NE(outcome.status, 0) << c.message;
        // The message is checked as well as the status, since a compiler that failed for some
        // other reason, or did not start, would also give a nonzero status.
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << c.message << "\n" << outcome.output;
    }
}

} // namespace
