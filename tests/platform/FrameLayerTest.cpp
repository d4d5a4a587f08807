/*
 * Checks the layer between the application and its windows: decoding of menu data, the route a
 * command takes, timers, the single-instance lock and help requests. Small window classes register
 * handlers in their constructors and log each call, so a test can compare who answered with who
 * should have. Commands go to the client window first, with the derived class before its base, and
 * then to the frame. Timers, help requests and message boxes are observed through test hooks and
 * not through the desktop.
 */
#include "platform/DecoratedFrame.h"
#include "platform/Help.h"
#include "platform/InstanceLock.h"
#include "platform/Menu.h"
#include "platform/MessageBoxScript.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using platform::CommandEnabler;

// std::byte does not convert from int implicitly, so the tables would otherwise need a cast for
// each value.
std::vector<std::byte> Bytes(std::initializer_list<int> values) {
    std::vector<std::byte> bytes;
    for (int value : values) {
        bytes.push_back(static_cast<std::byte>(value));
    }
    return bytes;
}

TEST(MenuResource, DecodesNestedPopupsAndRefusesMalformedData) {
    // popup "D" { item "N" 101, separator, popup "O" { item "T" 102 } } end
    const auto good = Bytes({1,   0, 0,   1, 'D', 2,   101, 0, 1, 'N', 3, 0, 0, 0, 1, 0, 0, 1,
                             'O', 2, 102, 0, 1,   'T', 0,   0, 0, 0,   0, 0, 0, 0, 0, 0, 0, 0});
    const auto menu = platform::DecodeMenu(good);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->entries.size(), 1u);
    const platform::MenuEntry& file = menu->entries[0];
    EXPECT_EQ(file.text, "D");
    ASSERT_EQ(file.entries.size(), 3u);
    EXPECT_EQ(file.entries[0].id, 101u);
    EXPECT_EQ(file.entries[1].kind, platform::MenuEntry::Kind::Separator);
    // at() throws if the inner popup came out empty, where an index would read past the end.
    EXPECT_EQ(file.entries[2].entries.at(0).id, 102u);

    struct Case {
        const char* name;
        std::vector<std::byte> data;
    };
    std::vector<std::byte> deep;
    for (int level = 0; level < 20; ++level) {
        for (int value : {1, 0, 0, 0}) {
            deep.push_back(static_cast<std::byte>(value));
        }
    }
    // Every popup closed: only the depth is wrong.
    deep.resize(deep.size() + 21 * 4, std::byte{0});
    const Case bad[] = {
        {"empty", {}},
        {"no end", Bytes({2, 101, 0, 1, 'N'})},
        {"text beyond the end", Bytes({2, 101, 0, 9, 'N', 0, 0, 0, 0})},
        {"unknown kind", Bytes({7, 0, 0, 0, 0, 0, 0, 0})},
        {"bytes after the end", Bytes({0, 0, 0, 0, 5})},
        {"nested too deep", deep},
    };
    for (const Case& c : bad) {
        EXPECT_FALSE(platform::DecodeMenu(c.data)) << c.name;
    }
}

class BaseWindow : public platform::Window {
public:
    BaseWindow() {
        OnCommand(1, [this] { log.push_back("base 1"); });
        OnCommand(2, [this] { log.push_back("base 2"); });
    }
    std::vector<std::string> log;
};

// Its constructor runs after the base's, so command 2 is registered twice on the same object, and
// the later, derived handler has to win.
class DerivedWindow : public BaseWindow {
public:
    DerivedWindow() {
        OnCommand(2, [this] { log.push_back("derived 2"); });
        // Command 3 has an enabler but no command handler, which shows that an enabler alone can
        // decide the state of an item.
        OnCommandEnable(3, [](CommandEnabler& enabler) {
            enabler.Enable(true);
            enabler.SetCheck(true);
        });
    }
};

// Command 2 is also handled by the client and must not arrive here; command 4 is known to the
// frame alone.
class Frame : public platform::DecoratedFrame {
public:
    explicit Frame(platform::Window* client) : DecoratedFrame("Test", client, true) {
        OnCommand(2, [this] { frameLog.push_back("frame 2"); });
        OnCommand(4, [this] { frameLog.push_back("frame 4"); });
    }
    std::vector<std::string> frameLog;
};

TEST(ResponseChain, DerivedBeforeBaseAndClientBeforeFrame) {
    DerivedWindow client;
    // The frame gets a pointer to a client on the stack. It is declared second and so is destroyed
    // while the client still exists.
    Frame frame(&client);
    frame.Create();
    EXPECT_EQ(client.Parent(), &frame);
    // Command 1 is found in the client's base class and 2 in its derived class; 4 passes the
    // client and reaches the frame; 5 has no handler and leaves no trace in either log.
    for (unsigned id : {1u, 2u, 4u, 5u}) {
        platform::SendMessage(frame.Handle(), platform::WM_COMMAND, id, 0);
    }
    EXPECT_EQ(client.log, (std::vector<std::string>{"base 1", "derived 2"}));
    EXPECT_EQ(frame.frameLog, (std::vector<std::string>{"frame 4"}));

    struct Case {
        unsigned id;
        bool enabled;
        std::optional<bool> checked;
    };
    // Without an enabler, having a command handler is enough to be enabled, as with 1 and 4, and 5
    // is disabled for lack of one. An empty checked value means that nobody set a check state,
    // which differs from unchecked.
    const Case cases[] = {{1, true, {}}, {3, true, true}, {4, true, {}}, {5, false, {}}};
    for (const Case& c : cases) {
        CommandEnabler enabler(c.id, CommandEnabler::Kind::MenuItem);
        frame.EvCommandEnable(enabler);
        EXPECT_EQ(enabler.Enabled(), c.enabled) << c.id;
        EXPECT_EQ(enabler.Checked(), c.checked) << c.id;
    }
    // A message to a window that is gone does nothing.
    const platform::WindowHandle gone = [] {
        platform::Window window;
        window.Create();
        return window.Handle();
    }();
    EXPECT_EQ(platform::SendMessage(gone, platform::WM_COMMAND, 1, 0), 0);
}

TEST(ResponseChain, MenuChecksAndEnablingOfItems) {
    DerivedWindow client;
    Frame frame(&client);
    frame.Create();
    using Entry = platform::MenuEntry;
    frame.AssignMenu(
        {{Entry{Entry::Kind::Popup,
                0,
                "&Datei",
                {{Entry::Kind::Item, 1, "&Eins", {}}, {Entry::Kind::Item, 5, "&F\xfcnf", {}}}}}});
    // Asks the response chain about the items. Item 5 has no handler and turns grey, so triggering
    // it below is refused and reports false.
    frame.EnableMenuItems();
    EXPECT_EQ(frame.IsMenuItemEnabled(1), true);
    EXPECT_EQ(frame.IsMenuItemEnabled(5), false);
    EXPECT_FALSE(frame.TriggerMenuItem(5));
    EXPECT_TRUE(frame.TriggerMenuItem(1));
    EXPECT_EQ(client.log.back(), "base 1");
    frame.CheckMenuItem(1, true);
    EXPECT_EQ(frame.IsMenuItemChecked(1), true);
    // An unknown item gives no value at all, not false.
    EXPECT_EQ(frame.IsMenuItemChecked(99), std::nullopt);
    frame.RemoveMenu();
    EXPECT_FALSE(frame.HasMenu());
}

class TickingWindow : public platform::Window {
public:
    void EvTimer(unsigned id) override { ticks.push_back(id); }
    std::vector<unsigned> ticks;
};

TEST(Timers, FiredByHandRefusedOnRequestAndGoneWhenKilled) {
    TickingWindow window;
    window.Create();
    // Held timers do not fire by themselves, so each tick in the log comes from a call below.
    platform::HoldTimersForTests(true);
    ASSERT_TRUE(window.SetTimer(2, 1000));
    EXPECT_TRUE(platform::FireTimerForTests(window.Handle(), 2));
    EXPECT_FALSE(platform::FireTimerForTests(window.Handle(), 3));
    window.KillTimer(2);
    EXPECT_FALSE(platform::FireTimerForTests(window.Handle(), 2));
    // The two failed attempts, one for a timer never set and one for a killed timer, must not have
    // reached the window.
    EXPECT_EQ(window.ticks, std::vector<unsigned>{2});
    platform::RefuseTimersForTests(true);
    EXPECT_FALSE(window.SetTimer(2, 1000));
    // Both switches apply to the whole process and are put back for the tests that follow.
    platform::RefuseTimersForTests(false);
    platform::HoldTimersForTests(false);
}

TEST(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstEnds) {
    testsupport::TempDir directory;
    const std::string path = directory.File("kalvento.lock");
    {
        const platform::InstanceLock first(path);
        ASSERT_TRUE(first.Held());
        // The lock also works between two objects of one process. The refused one is a temporary,
        // and its end must not release the first one's lock.
        EXPECT_FALSE(platform::InstanceLock(path).Held());
    }
    EXPECT_TRUE(platform::InstanceLock(path).Held());
    // The directory does not exist, so the lock file cannot be made; this shows as a lock not
    // held, not as an exception.
    EXPECT_FALSE(platform::InstanceLock(directory.File("missing/kalvento.lock")).Held());
}

TEST(HelpEngine, RequestsAreRecordedAndAMissingViewerIsReported) {
    // The list of requests is shared by the whole process and may hold entries from earlier tests.
    platform::ClearHelpRequestsForTests();
    // Must exist before the first request, so that the message about the missing help file is
    // recorded here and no real box waits for a click.
    platform::MessageBoxScript boxes;
    platform::WinHelp(platform::kNoWindow, "/nowhere/kalvento.hlp", platform::HELP_CONTEXT, 3601);
    platform::WinHelp(platform::kNoWindow, "/nowhere/kalvento.hlp", platform::HELP_QUIT, 0);
    ASSERT_EQ(platform::HelpRequestsForTests().size(), 2u);
    EXPECT_EQ(platform::HelpRequestsForTests()[0].data, 3601u);
    // Two requests but one message: quitting help is recorded without complaining about the
    // missing file.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("/nowhere/kalvento.hlp"), std::string::npos);
}

} // namespace
