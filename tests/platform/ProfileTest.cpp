/*
 * Checks reading and writing of INI files in the style of the Windows profile functions. A bare
 * file name is looked up in the Windows directory, which a guard redirects, so each test writes
 * raw bytes there, calls the profile functions and compares either the values or the bytes left on
 * disk. Writing has to preserve foreign lines and line ends, replace the file completely or not at
 * all, and store values so that reading returns them unchanged. A ProfileWriteBatch delays the
 * disk write until the outermost batch ends, while reads already see the new values.
 */
#include "platform/Profile.h"
#include "platform/File.h"
#include "tests/support/ReplacementWatch.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <string>

namespace {

constexpr const char* kIni = "KALVENTO.INI";

// Ends each line with eol, the last one included, so the same content can be tested with both
// kinds of line end.
std::string Lines(const std::string& eol, std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += eol;
    }
    return text;
}

std::string Fixture(const std::string& eol) {
    // Nearly every line is an oddity that a case in the next test asks about. The last line has no
    // line end, to show that its value is still read.
    return Lines(eol, {"stray=before any section", "[General]", "  DefaultFile = C:\\KALV\\TERMINE.KVT  ",
                       "; Autosave=9", "Quoted=\"  padded  \"", "Single='x'", "Nested=\"\"a\"\"",
                       "Half=\"open", "Empty=", "this line is malformed", "=no key", "autosave=1",
                       "AutoSave=2", "[ view ]", "Mode=3", "[General]", "Late=ignored"}) +
           "[Tail]" + eol + "NoEnd=last";
}

TEST(ReadProfileString, WindowsSemanticsWithEitherLineEnd) {
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Names match in any letter case. One pair of matching quotes is taken off a value, so ""a""
    // becomes "a", while an opening quote without a partner stays. "dflt" marks what must not be
    // found, and differs from the empty value of a key that exists.
    const Case cases[] = {
        {"general", "DEFAULTFILE", "C:\\KALV\\TERMINE.KVT"},
        {"General", "Quoted", "  padded  "},
        {"General", "Single", "x"},
        {"General", "Nested", "\"a\""},
        {"General", "Half", "\"open"},
        {"General", "Empty", ""},
        {"General", "AutoSave", "1"}, // the first of two wins
        {"VIEW", "mode", "3"},        // blanks inside the brackets do not count
        {"General", "Late", "dflt"},  // a repeated section is not read
        {"General", "stray", "dflt"}, // nothing before the first section counts
        {"General", "; Autosave", "dflt"},
        {"General", "this line is malformed", "dflt"},
        {"Tail", "NoEnd", "last"},
        {"Missing", "Mode", "dflt"},
    };
    for (const char* eol : {"\r\n", "\n"}) {
        testsupport::WindowsDirectoryGuard windows;
        testsupport::WriteWholeFile(windows.File(kIni), Fixture(eol));
        for (const Case& c : cases) {
            EXPECT_EQ(platform::ReadProfileString(kIni, c.section, c.key, "dflt"), c.expected)
                << c.section << "/" << c.key << (eol[0] == '\r' ? " CRLF" : " LF");
        }
    }
}

TEST(ReadProfileString, MissingFileDefaultAndBufferLimits) {
    testsupport::WindowsDirectoryGuard windows;
    // There is no file yet, so the default comes back, and it loses its trailing blanks just as a
    // value from a file would.
    EXPECT_EQ(platform::ReadProfileString(kIni, "General", "Key", "default  "), "default");
    testsupport::WriteWholeFile(windows.File(kIni), "[S]\r\nLong=abcdef\r\n");

    char buffer[8] = "xxxxxxx";
    // The size counts the terminating zero and the result does not: size 4 leaves room for "abc"
    // and returns 3, size 1 leaves room for the zero alone and returns 0.
    EXPECT_EQ(platform::ReadProfileString(kIni, "S", "Long", "", buffer, 4), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(platform::ReadProfileString(kIni, "S", "Long", "", buffer, 1), 0u);
    EXPECT_STREQ(buffer, "");
    // A marker: with size 0 not even the terminating zero may be written, so the 'q' has to
    // survive.
    buffer[0] = 'q';
    EXPECT_EQ(platform::ReadProfileString(kIni, "S", "Long", "", buffer, 0), 0u);
    EXPECT_EQ(buffer[0], 'q');
    EXPECT_EQ(platform::ReadProfileString(kIni, "S", "Gone", "0", buffer, 2), 1u); // the probe of "Deleted"
    EXPECT_STREQ(buffer, "0");
}

TEST(ReadProfileString, AFileInAnotherDirectoryIsReadWhereItIs) {
    testsupport::TempDir dir;
    testsupport::WriteWholeFile(dir.File("SETUP.INF"), "[Files]\nCount=4\n");
    // A name with a directory is used as it is; the Windows directory plays no part, so this test
    // needs no guard.
    EXPECT_EQ(platform::ReadProfileInt(dir.File("SETUP.INF"), "files", "count", 0), 4);
}

TEST(ReadProfileInt, LeadingNumberOrDefault) {
    struct Case {
        const char* value;
        int expected;
    };
    // Reading stops at the first character that is not part of the number, so "12abc" gives 12.
    // Without any digit the default -1 comes back, also for a lone sign. Quotes come off before
    // the number is read, and values too large for an int stop at its limits instead of wrapping
    // round.
    const Case cases[] = {{"42", 42},
                          {" -7 ", -7},
                          {"+5", 5},
                          {"12abc", 12},
                          {"abc", -1},
                          {"", -1},
                          {"-", -1},
                          {"\"8\"", 8},
                          {"99999999999", INT_MAX},
                          {"-99999999999", INT_MIN}};
    testsupport::WindowsDirectoryGuard windows;
    std::string ini = "[N]\n";
    // Gives each value a key made from its index, K0, K1 and so on, so one file serves all cases
    // and the loop below finds them again.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ini += "K" + std::to_string(i) + "=" + cases[i].value + "\n";
    }
    testsupport::WriteWholeFile(windows.File(kIni), ini);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(platform::ReadProfileInt(kIni, "N", "K" + std::to_string(i), -1), cases[i].expected)
            << cases[i].value;
    }
}

TEST(WriteProfileString, FirstWriteCreatesDirectoryFileAndSection) {
    testsupport::WindowsDirectoryGuard windows;
    // Neither this directory nor its parent exists, so the first write has to create both. A new
    // file gets CRLF line ends.
    const std::string nested = windows.Path() + "/not/yet";
    setenv("KALVENTO_WINDIR", nested.c_str(), 1);
    ASSERT_TRUE(platform::WriteProfileString(kIni, "General", "AutoSave", "1"));
    EXPECT_EQ(testsupport::ReadWholeFile(nested + "/" + kIni), "[General]\r\nAutoSave=1\r\n");
    EXPECT_EQ(platform::ReadProfileInt(kIni, "GENERAL", "autosave", 0), 1);
}

TEST(WriteProfileString, KeepsEveryOtherLineAndTheLineEnds) {
    for (const std::string eol : {"\r\n", "\n"}) {
        testsupport::WindowsDirectoryGuard windows;
        testsupport::WriteWholeFile(
            windows.File(kIni),
            Lines(eol, {"; my settings", "[General]", "AutoSave = 0", "junk line", "", "[View]", "Mode=1"}));
        // Changes just what follows the equals sign: the key keeps its spelling and the blank
        // after it, giving "AutoSave =1".
        ASSERT_TRUE(platform::WriteProfileString(kIni, "GENERAL", "autosave", "1"));
        // A new key goes right after the section's last key line, ahead of the junk and blank
        // lines. Its value is stored in quotes, because reading would otherwise trim the trailing
        // blank.
        ASSERT_TRUE(platform::WriteProfileString(kIni, "general", "Backup", "with blanks "));
        // The section does not exist yet and is added at the end of the file.
        ASSERT_TRUE(platform::WriteProfileString(kIni, "Print", "Margins", "150, 100"));
        EXPECT_EQ(testsupport::ReadWholeFile(windows.File(kIni)),
                  Lines(eol, {"; my settings", "[General]", "AutoSave =1", "Backup=\"with blanks \"",
                              "junk line", "", "[View]", "Mode=1", "[Print]", "Margins=150, 100"}));
        EXPECT_EQ(platform::ReadProfileString(kIni, "General", "Backup", ""), "with blanks ");
    }
}

TEST(WriteProfileString, ValuesStayOnOneLineAndUnstorableNamesAreRefused) {
    testsupport::WindowsDirectoryGuard windows;
    // Each carriage return and line feed becomes one blank, so "\r\n" leaves two. Written as they
    // are, they would start a new section and key in the file.
    ASSERT_TRUE(platform::WriteProfileString(kIni, "Notes", "Text", "one\r\n[Evil]\nKey=2"));
    EXPECT_EQ(platform::ReadProfileString(kIni, "Notes", "Text", ""), "one  [Evil] Key=2");
    EXPECT_EQ(platform::ReadProfileString(kIni, "Evil", "Key", "none"), "none");
    // These names could not be read back: a bracket would end the section name early, an equals
    // sign would cut the key, a leading semicolon would make the line a comment, and a line feed
    // would split it. An empty section name is refused as well.
    EXPECT_FALSE(platform::WriteProfileString(kIni, "A]B", "Key", "1"));
    EXPECT_FALSE(platform::WriteProfileString(kIni, "S", "a=b", "1"));
    EXPECT_FALSE(platform::WriteProfileString(kIni, "S", ";c", "1"));
    EXPECT_FALSE(platform::WriteProfileString(kIni, "S\n", "k", "1"));
    EXPECT_FALSE(platform::WriteProfileString(kIni, "", "k", "1"));
}

TEST(WriteProfileString, WhatIsWrittenReadsBackIdentically) {
    testsupport::WindowsDirectoryGuard windows;
    // Most of these would change if stored bare, since reading strips a pair of quotes and trims
    // blanks. The writer has to add quotes of its own: 'x' must come back with its single quotes,
    // and two blanks must not come back empty.
    const char* values[] = {"\"B\xfcro\"", "'x'",    "\"\"a\"\"", " lead", "trail ",
                            "  ",          "\"half", "plain",     ""};
    for (const char* value : values) {
        ASSERT_TRUE(platform::WriteProfileString(kIni, "Layer", "Layer01", value));
        // The default differs from all the values, so the empty string passes only if the key was
        // really found.
        EXPECT_EQ(platform::ReadProfileString(kIni, "Layer", "Layer01", "default"), value);
    }
    // Values that reading leaves alone are stored as they are.
    ASSERT_TRUE(platform::WriteProfileString(kIni, "Layer", "Layer01", "plain"));
    EXPECT_NE(testsupport::ReadWholeFile(windows.File(kIni)).find("Layer01=plain"), std::string::npos);
}

TEST(WriteProfileString, StrayCarriageReturnsDoNotHideTheWrite) {
    testsupport::WindowsDirectoryGuard windows;
    // A section header that is never closed, followed by carriage returns but no line feed. The
    // new section must not be glued to this line, or the read below would miss it.
    testsupport::WriteWholeFile(windows.File(kIni), "[fuzz\r\r");
    ASSERT_TRUE(platform::WriteProfileString(kIni, "Fuzz", "Key", "v"));
    EXPECT_EQ(platform::ReadProfileString(kIni, "FUZZ", "key", ""), "v");
}

TEST(WriteProfileString, AFailedWriteLeavesTheFileAsItWas) {
    testsupport::WindowsDirectoryGuard windows;
    const std::string path = windows.File(kIni);
    const std::string original = "[General]\r\nAutoSave=0\r\n";
    testsupport::WriteWholeFile(path, original);

    // The directory stays writable, and replacing a file by renaming needs no more than that, so
    // the refusal has to come from the file's own mode. Writing the value already there is refused
    // too, so success never hides a read-only file.
    chmod(path.c_str(), 0444);
    EXPECT_FALSE(platform::WriteProfileString(kIni, "General", "AutoSave", "1"));
    EXPECT_FALSE(
        platform::WriteProfileString(kIni, "General", "AutoSave", "0")); // unchanged, still read-only
    EXPECT_EQ(testsupport::ReadWholeFile(path), original);
    chmod(path.c_str(), 0644);

    // Makes writing fail after 5 bytes, part way through the content. The original can survive
    // that only if the new text is not written over it directly.
    platform::SetWriteFailureAfterBytesForTests(5);
    EXPECT_FALSE(platform::WriteProfileString(kIni, "General", "AutoSave", "1"));
    // Switched off before the checks, since the setting is global and would otherwise break later
    // writes.
    platform::SetWriteFailureAfterBytesForTests(-1);
    EXPECT_EQ(testsupport::ReadWholeFile(path), original);
    EXPECT_EQ(platform::ReadProfileInt(kIni, "General", "AutoSave", 9), 0);
}

TEST(ReadProfileString, SeesChangesMadeBehindItsBack) {
    testsupport::WindowsDirectoryGuard windows;
    const std::string path = windows.File(kIni);
    testsupport::WriteWholeFile(path, "[General]\nAutoSave=0\n");
    EXPECT_EQ(platform::ReadProfileInt(kIni, "General", "AutoSave", 9), 0);
    // Neither size nor timestamp need give this change away, so remembered content must not be
    // trusted on those two alone.
    testsupport::WriteWholeFile(path, "[General]\nAutoSave=1\n"); // same size, same tick
    EXPECT_EQ(platform::ReadProfileInt(kIni, "General", "AutoSave", 9), 1);
    ASSERT_TRUE(platform::WriteProfileString(kIni, "General", "AutoSave", "2"));
    EXPECT_EQ(platform::ReadProfileInt(kIni, "General", "AutoSave", 9), 2);
    platform::DeleteFile(path);
    // A deleted file counts as a change too: the default 9 comes back, not the remembered 2.
    EXPECT_EQ(platform::ReadProfileInt(kIni, "General", "AutoSave", 9), 9);
}

TEST(ProfileWriteBatch, WritesReachTheDiskInOneReplaceAndReadsSeeThemAtOnce) {
    testsupport::WindowsDirectoryGuard windows;
    const std::string path = windows.File(kIni);
    const std::string original = "; kept\r\n[General]\r\nAutoSave=0\r\n";
    testsupport::WriteWholeFile(path, original);
    // Set up after the file is first written, so that write is not counted.
    testsupport::ReplacementWatch watch(windows.Path(), kIni);
    {
        const platform::ProfileWriteBatch outer;
        {
            // The end of an inner batch writes nothing; the comparison with the original further
            // down would fail if it did.
            const platform::ProfileWriteBatch inner;
            ASSERT_TRUE(platform::WriteProfileString(kIni, "General", "AutoSave", "1"));
        }
        ASSERT_TRUE(platform::WriteProfileString(kIni, "View", "Mode", "3"));
        // Sets the same key twice in the batch; the last value wins and the file gets one Mode
        // line.
        ASSERT_TRUE(platform::WriteProfileString(kIni, "View", "Mode", "4"));
        // Reads inside the batch include the waiting values, although the file itself is still the
        // original.
        EXPECT_EQ(platform::ReadProfileInt(kIni, "general", "autosave", 9), 1);
        EXPECT_EQ(platform::ReadProfileInt(kIni, "View", "Mode", 9), 4);
        EXPECT_EQ(testsupport::ReadWholeFile(path), original);
        // Another program's change in the meantime survives the batch.
        testsupport::WriteWholeFile(path, original + "Backup=1\r\n");
    }
    // Three writes, one replacement. At the end of the batch the waiting values are applied to the
    // file as it is then, not as it was at the start, which is why Backup=1 is still there.
    EXPECT_EQ(watch.Count(), 1);
    EXPECT_EQ(testsupport::ReadWholeFile(path),
              "; kept\r\n[General]\r\nAutoSave=1\r\nBackup=1\r\n[View]\r\nMode=4\r\n");
}

TEST(ProfileWriteBatch, AFileThatCannotBeReplacedIsRefusedAndStaysAsItWas) {
    testsupport::WindowsDirectoryGuard windows;
    const std::string path = windows.File(kIni);
    const std::string original = "[General]\r\nAutoSave=0\r\n";
    testsupport::WriteWholeFile(path, original);
    chmod(path.c_str(), 0444);
    {
        const platform::ProfileWriteBatch batch;
        // The refusal comes at the call, not at the end of the batch, where nobody could be told.
        // The refused value is not kept either, so the read below still gives 0.
        EXPECT_FALSE(platform::WriteProfileString(kIni, "General", "AutoSave", "1"));
        EXPECT_EQ(platform::ReadProfileInt(kIni, "General", "AutoSave", 9), 0);
    }
    chmod(path.c_str(), 0644);
    EXPECT_EQ(testsupport::ReadWholeFile(path), original);

    {
        const platform::ProfileWriteBatch batch;
        ASSERT_TRUE(platform::WriteProfileString(kIni, "General", "AutoSave", "1"));
        // Set after the write was accepted, so the failure strikes when the batch ends and the
        // file is really written.
        platform::SetWriteFailureAfterBytesForTests(5);
    }
    platform::SetWriteFailureAfterBytesForTests(-1);
    EXPECT_EQ(testsupport::ReadWholeFile(path), original);
    // The value that could not be written is dropped along with the batch; reads go back to what
    // the file holds.
    EXPECT_EQ(platform::ReadProfileInt(kIni, "General", "AutoSave", 9), 0);
}

} // namespace
