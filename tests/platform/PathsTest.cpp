/*
 * Checks how paths are joined and cut and how the program finds its directories. The directory
 * lookups depend on environment variables, which belong to the whole process, so the tests work
 * under guards or put the variables back for the tests that follow. Another test checks that the
 * settings directory and HOME lie under the temporary directory and not in the user's real home.
 */
#include "platform/Paths.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <pwd.h>
#include <unistd.h>

namespace {

TEST(JoinPath, AcceptsBothSeparators) {
    struct Case {
        const char* directory;
        const char* name;
        const char* expected;
    };
    // Backslashes come out as slashes, and separators where the parts meet shrink to one: "/data\"
    // and "\A.DAT" give "/data/A.DAT". An empty directory adds no separator, so the name stays
    // relative.
    const Case cases[] = {
        {"/data", "TERMINE.DAT", "/data/TERMINE.DAT"},
        {"/data/", "TERMINE.DAT", "/data/TERMINE.DAT"},
        {"C:\\KALV", "A.DAT", "C:/KALV/A.DAT"},
        {"/data", "sub\\A.DAT", "/data/sub/A.DAT"},
        {"", "A.DAT", "A.DAT"},
        {"/", "A.DAT", "/A.DAT"},
        {"/data\\", "\\A.DAT", "/data/A.DAT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::JoinPath(c.directory, c.name), c.expected) << c.directory << " + " << c.name;
    }
}

TEST(DirectoryOf, CutsAtTheLastSeparator) {
    EXPECT_EQ(platform::DirectoryOf("/data/TERMINE.DAT"), "/data");
    EXPECT_EQ(platform::DirectoryOf("C:\\KALV\\A.DAT"), "C:/KALV");
    // The root keeps its slash, so it stays distinct from the empty result for a name without a
    // directory.
    EXPECT_EQ(platform::DirectoryOf("/A.DAT"), "/");
    EXPECT_EQ(platform::DirectoryOf("A.DAT"), "");
}

TEST(WindowsDirectory, FollowsTheEnvironmentAndIsCreated) {
    testsupport::WindowsDirectoryGuard guard;
    // Two levels below the guard's directory, so the lookup has to create the parent as well.
    const std::string nested = guard.Path() + "/deeper/win";
    setenv("KALVENTO_WINDIR", nested.c_str(), 1);
    EXPECT_EQ(platform::WindowsDirectory(), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));

    unsetenv("KALVENTO_WINDIR");
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied because a later setenv may invalidate the pointer from getenv; after this, oldConfig
    // serves just to tell set from unset.
    const std::string savedConfig = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", guard.Path().c_str(), 1);
    // The override variable is used as it stands, while the XDG directory gets a subdirectory of
    // its own.
    EXPECT_EQ(platform::WindowsDirectory(), guard.Path() + "/kalvento");
    // A relative XDG value is ignored as the XDG rules demand.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        EXPECT_EQ(platform::DirectoryOf(platform::WindowsDirectory()), std::string(home) + "/.config");
    }
    if (oldConfig) {
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

// Without a guard of its own, a test still finds its options in a private directory, never in the user's.
TEST(WindowsDirectory, OfATestIsPrivateToItsProgram) {
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    // Taken from the password database, because HOME is itself one of the values under test.
    const std::string realHome = user->pw_dir;
    const std::string temporary = std::filesystem::temp_directory_path().string() + "/";
    for (const std::string& directory : {platform::WindowsDirectory(), std::string(std::getenv("HOME"))}) {
        // rfind with start 0 can match at position 0 alone, so a result of 0 means "begins with".
        EXPECT_EQ(directory.rfind(temporary, 0), 0u) << directory;
        EXPECT_NE(directory.rfind(realHome, 0), 0u) << directory;
    }
}

TEST(ProgramDirectory, IsTheExecutablesDirectoryUnlessATestSetsIt) {
    const std::string real = platform::ProgramDirectory();
    // glibc keeps the running program's name without its directory here, so finding that file
    // shows the directory is the right one.
    EXPECT_TRUE(std::filesystem::exists(real + "/" + program_invocation_short_name));
    {
        testsupport::ProgramDirectoryGuard guard;
        EXPECT_EQ(platform::ProgramDirectory(), guard.Path());
    }
    EXPECT_EQ(platform::ProgramDirectory(), real);
}

TEST(IsDirectoryWritable, TellsDirectoriesFromMissingOnesAndFiles) {
    testsupport::TempDir dir;
    testsupport::WriteWholeFile(dir.File("plain"), "x");
    EXPECT_TRUE(platform::IsDirectoryWritable(dir.Path()));
    EXPECT_FALSE(platform::IsDirectoryWritable(dir.File("missing")));
    EXPECT_FALSE(platform::IsDirectoryWritable(dir.File("plain")));
}

} // namespace
