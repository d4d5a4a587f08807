/*
 * Checks when sent and posted messages reach their target. A Recorder registers itself when built
 * and unregisters when destroyed, so its lifetime decides whether its handle is valid, and its log
 * shows the order of arrival. Sending calls the target at once and hands back its result; posting
 * queues the message until DeliverPostedMessages or the Qt event loop runs.
 */
#include "platform/Messages.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::LParam;
using platform::LResult;
using platform::WParam;

// Records every message with its wParam; a message may trigger a send or post of its own.
class Recorder : public platform::MessageTarget {
public:
    Recorder() : handle(platform::RegisterMessageTarget(this)) {}
    ~Recorder() override { platform::UnregisterMessageTarget(handle); }

    LResult HandleMessage(unsigned message, WParam wParam, LParam) override {
        log.push_back(static_cast<int>(wParam));
        if (message == kPostAgain) {
            // Posted as WM_COMMAND, not as kPostAgain, so the chain ends after one step: 3 brings
            // 4 and nothing more.
            platform::PostMessage(handle, platform::WM_COMMAND, wParam + 1, 0);
        }
        return static_cast<LResult>(wParam * 10);
    }

    static constexpr unsigned kPostAgain = platform::WM_USER + 1;
    platform::WindowHandle handle;
    std::vector<int> log;
};

TEST(Messages, SentAtOncePostedLaterInOrder) {
    Recorder window;
    EXPECT_TRUE(platform::PostMessage(window.handle, platform::WM_COMMAND, 1, 0));
    EXPECT_EQ(platform::SendMessage(window.handle, platform::WM_COMMAND, 2, 0), 20);
    EXPECT_TRUE(platform::PostMessage(window.handle, Recorder::kPostAgain, 3, 0));
    // The send of 2 overtook the post of 1 made before it; 1 and 3 are still queued.
    EXPECT_EQ(window.log, (std::vector<int>{2}));
    platform::DeliverPostedMessages();
    platform::DeliverPostedMessages(); // the one posted while delivering
    EXPECT_EQ(window.log, (std::vector<int>{2, 1, 3, 4}));
}

TEST(Messages, TheEventLoopDeliversPostedMessages) {
    Recorder window;
    platform::PostMessage(window.handle, platform::WM_COMMAND, 7, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.log, (std::vector<int>{7}));
}

TEST(Messages, AGoneWindowReceivesNothing) {
    platform::WindowHandle gone = platform::kNoWindow;
    {
        Recorder window;
        gone = window.handle;
        EXPECT_TRUE(platform::PostMessage(gone, platform::WM_COMMAND, 1, 0));
    }
    Recorder successor;
    // Handles must not be reused at once, or the message still queued for the gone window would
    // land in its successor.
    EXPECT_NE(successor.handle, gone);
    EXPECT_FALSE(platform::IsWindowHandle(gone));
    platform::DeliverPostedMessages(); // must not crash on the gone window
    EXPECT_TRUE(successor.log.empty());
    EXPECT_EQ(platform::SendMessage(gone, platform::WM_COMMAND, 1, 0), 0);
    EXPECT_FALSE(platform::PostMessage(gone, platform::WM_COMMAND, 1, 0));
    EXPECT_FALSE(platform::PostMessage(platform::kNoWindow, platform::WM_COMMAND, 1, 0));
}

} // namespace
