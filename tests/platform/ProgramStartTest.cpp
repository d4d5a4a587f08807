/*
 * Cuts command lines into words and starts real programs from them, checking the split first and
 * the result codes afterwards. The start test works in a temporary directory, where the created
 * file proves that its name arrived as one argument, before it turns to commands that cannot
 * start.
 */
#include "platform/ProgramStart.h"

#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ProgramStartTest, CommandLinesSplitIntoWordsAndQuotedParts) {
    struct Case {
        const char* command;
        std::vector<std::string> words;
    };
    // Quotes group characters and vanish wherever they stand: a"b c"d gives the single word ab cd.
    // An empty pair still makes a word, and an unclosed quote runs to the end.
    const Case cases[] = {
        {"  editor   brief.txt\t", {"editor", "brief.txt"}},
        {"\"/opt/Mein Programm/run\" -x \"\"", {"/opt/Mein Programm/run", "-x", ""}},
        {"a\"b c\"d", {"ab cd"}},
        {"x; rm -rf / | cat `id` > out", {"x;", "rm", "-rf", "/", "|", "cat", "`id`", ">", "out"}},
        {"\"offen bis zum Ende", {"offen bis zum Ende"}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::SplitCommandLine(c.command), c.words) << c.command;
    }
}

TEST(ProgramStartTest, StartsWithoutAShellAndReportsWhatIsMissing) {
    testsupport::TempDir directory;
    // The shell's separators reach touch as part of one file name.
    const std::string name = directory.File("a;b $(x)");
    EXPECT_EQ(platform::StartProgram("touch \"" + name + "\""), platform::kProgramStarted);
    // StartProgram may return before touch has made the file, so this polls up to 200 times 10 ms,
    // about two seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(name); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_FALSE(std::filesystem::exists(directory.File("a")));

    EXPECT_EQ(platform::StartProgram("kalvento-kein-solches-programm"), platform::kProgramFileNotFound);
    EXPECT_EQ(platform::StartProgram(directory.File("fehlt")), platform::kProgramFileNotFound);
    EXPECT_EQ(platform::StartProgram("/kalvento/kein/pfad/prog arg"), platform::kProgramPathNotFound);
    EXPECT_EQ(platform::StartProgram(""), platform::kProgramFileNotFound);
    // A directory is no program.
    const int result = platform::StartProgram(directory.Path());
    // Failure codes lie below kProgramStarted.
    EXPECT_LT(result, platform::kProgramStarted);
    EXPECT_NE(result, platform::kProgramOutOfMemory);
}

} // namespace
