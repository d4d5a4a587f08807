/*
 * Drives the desktop-entry writer with bracketed group commands and compares the files it leaves
 * under the XDG homes. XdgHomes must be constructed before the commands run, since it redirects
 * both homes into a temporary directory and puts the old values back at the end. CreateGroup has
 * to come before AddItem, which needs a group to belong to. The other tests check the quoting of
 * an Exec line and the commands that must be refused.
 */
#include "platform/DesktopEntries.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Points the XDG data and config homes at a directory of the test.
class XdgHomes {
public:
    XdgHomes() {
        // Saved before setenv overwrites them; the other way round, the test's own paths would be
        // restored.
        Keep("XDG_DATA_HOME", data_);
        Keep("XDG_CONFIG_HOME", config_);
        setenv("XDG_DATA_HOME", directory_.File("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", directory_.File("config").c_str(), 1);
    }
    ~XdgHomes() {
        Restore("XDG_DATA_HOME", data_);
        Restore("XDG_CONFIG_HOME", config_);
    }
    std::string Data(const std::string& name) const { return directory_.File("data/" + name); }
    std::string Config(const std::string& name) const { return directory_.File("config/" + name); }

private:
    static void Keep(const char* name, std::optional<std::string>& value) {
        // An unset variable leaves the optional empty, so Restore can unset it again instead of
        // giving it a value.
        if (const char* current = std::getenv(name)) {
            value = current;
        }
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    testsupport::TempDir directory_;
    std::optional<std::string> data_;
    std::optional<std::string> config_;
};

bool Validates(const std::string& path) {
    // The path stands in single quotes for the shell, so it must hold none itself.
    return std::system(("desktop-file-validate '" + path + "' >/dev/null 2>&1").c_str()) == 0;
}

TEST(DesktopEntries, TheGroupBecomesAMenuWithEntriesThatStartTheProgramAndShowTheReadMe) {
    XdgHomes homes;
    platform::DesktopEntries menu("/home/u/.config/kalvento");
    ASSERT_TRUE(menu.Initiate());
    EXPECT_TRUE(menu.Execute("[CreateGroup(kv-Anwendungen,/home/u/.config/kalvento)]"));
    EXPECT_TRUE(menu.Execute("[AddItem(/opt/My $Apps/kalvento,kalvento)]"));
    // The NotePad.EXE command becomes an xdg-open call on the file after it, and the blank before
    // ReadMe is dropped from the name.
    EXPECT_TRUE(
        menu.Execute("[AddItem(/home/u/.config/kalvento/NotePad.EXE /opt/My $Apps/ReadMe.TXT, ReadMe)]"));
    menu.Terminate();

    // File names use the group in lower case with its hyphen turned into an underscore, while the
    // Name lines keep the original spelling.
    const std::string program = homes.Data("applications/kalvento-kv_anwendungen-kalvento.desktop");
    const std::string readMe = homes.Data("applications/kalvento-kv_anwendungen-readme.desktop");
    const std::string directory = homes.Data("desktop-directories/kalvento-kv_anwendungen.directory");
    // The dollar sign is escaped twice: quoting gives \$ and the entry's string rules double the
    // backslash, so the file holds \\$.
    EXPECT_EQ(testsupport::ReadWholeFile(program),
              "[Desktop Entry]\nType=Application\nName=kalvento\nExec=\"/opt/My \\\\$Apps/kalvento\"\n");
    EXPECT_EQ(testsupport::ReadWholeFile(readMe),
              "[Desktop Entry]\nType=Application\nName=ReadMe\nExec=\"xdg-open\" \"/opt/My "
              "\\\\$Apps/ReadMe.TXT\"\n");
    EXPECT_EQ(testsupport::ReadWholeFile(directory),
              "[Desktop Entry]\nType=Directory\nName=kv-Anwendungen\n");
    const std::string menuFile =
        testsupport::ReadWholeFile(homes.Config("menus/applications-merged/kalvento-kv_anwendungen.menu"));
    EXPECT_NE(menuFile.find("<Name>kv-Anwendungen</Name>"), std::string::npos);
    EXPECT_NE(menuFile.find("<Filename>kalvento-kv_anwendungen-kalvento.desktop</Filename>"),
              std::string::npos);
    EXPECT_NE(menuFile.find("<Filename>kalvento-kv_anwendungen-readme.desktop</Filename>"),
              std::string::npos);

    // Comes after the comparisons because a skip ends the test.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "desktop-file-validate (Debian package desktop-file-utils) is not installed";
    }
    EXPECT_TRUE(Validates(program));
    EXPECT_TRUE(Validates(readMe));
    EXPECT_TRUE(Validates(directory));
}

TEST(DesktopEntries, ExecQuotesEveryReservedCharacterAndDoublesPercent) {
    // A backslash in the argument is doubled by quoting and again by the string rules, giving
    // four; a quote or backtick gets two backslashes in front.
    EXPECT_EQ(platform::DesktopExecLine({"/a b/\"q\"`x`\\y", "100%"}),
              "\"/a b/\\\\\"q\\\\\"\\\\`x\\\\`\\\\\\\\y\" \"100%%\"");
}

TEST(DesktopEntries, RefusesMalformedCommandsAndItemsWithoutGroup) {
    XdgHomes homes;
    platform::DesktopEntries menu("/w");
    ASSERT_TRUE(menu.Initiate());
    EXPECT_FALSE(menu.Execute("[AddItem(/opt/k/kalvento,kalvento)]")) << "no group yet";
    for (const char* command :
         {"", "[", "CreateGroup(g,w)", "[CreateGroup(g,w)", "[CreateGroup g,w]", "[CreateGroup(,w)]",
          "[DeleteGroup(Main)]", "[CreateGroup(a)][DeleteGroup(Main)]", "[CreateGroup(a\nb,w)]"}) {
        EXPECT_FALSE(menu.Execute(command)) << command;
    }
    EXPECT_FALSE(std::filesystem::exists(homes.Data("applications/kalvento-main.desktop")));
    // Command names ignore case. This one makes the group, so the two refusals after it are due to
    // the argument count.
    ASSERT_TRUE(menu.Execute("[createGROUP(g,w)]"));
    EXPECT_FALSE(menu.Execute("[AddItem(/opt/k/kalvento)]"));
    EXPECT_FALSE(menu.Execute("[AddItem(/opt/k/kalvento,a,b)]"));
}

} // namespace
