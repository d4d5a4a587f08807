/*
 * Sends Qt events straight to widgets and compares what the platform windows hand to their
 * overridden handlers. RecordingWindow turns input handler calls into list entries, so one
 * comparison covers order, key state and position together. It also counts paints, which shows
 * whether a grabbed image came from a new paint or from kept pixels. The edit control test uses it
 * as the parent and lets EnterCatcher see characters ahead of the text.
 */
#include "platform/EditControl.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace {

using platform::Point;

// Remembers every event and paints its client white.
class RecordingWindow : public platform::Window {
public:
    struct Event {
        std::string kind;
        unsigned keys = 0;
        Point point{};
        // Lets the whole event list be compared in one step.
        bool operator==(const Event&) const = default;
    };

    void Paint(platform::DeviceContext& dc, const platform::Rect& area) override {
        ++paints;
        dc.FillSolidRect(area, platform::Rgb(255, 255, 255));
    }
    void EvLButtonDown(unsigned keys, Point point) override { events.push_back({"down", keys, point}); }
    void EvLButtonUp(unsigned keys, Point point) override { events.push_back({"up", keys, point}); }
    void EvLButtonDblClk(unsigned keys, Point point) override { events.push_back({"double", keys, point}); }
    void EvRButtonDown(unsigned keys, Point point) override { events.push_back({"right", keys, point}); }
    // Key events put the key code in the keys field and leave the point at zero.
    void EvKeyDown(unsigned key, unsigned, unsigned) override { events.push_back({"key", key, {}}); }
    void EvKeyUp(unsigned key, unsigned, unsigned) override { events.push_back({"key up", key, {}}); }

    std::vector<Event> events;
    int paints = 0;
};

void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers, QPointF at) {
    // The buttons argument is the state after the event, so a release passes NoButton and its
    // expected entry carries MK_CONTROL alone.
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, modifiers);
    // sendEvent delivers before it returns, so the result can be checked at once without an event
    // loop.
    QApplication::sendEvent(widget, &event);
}

void SendKey(QWidget* widget, QEvent::Type type, int key, const QString& text = {}) {
    QKeyEvent event(type, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &event);
}

TEST(WindowInput, MouseAndKeysArriveWithTheSystemsKeyStateAndVirtualKeys) {
    RecordingWindow window;
    window.Create();
    QWidget* widget = window.Widget();
    SendMouse(widget, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier, {5, 6});
    SendMouse(widget, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier, {7, 8});
    SendMouse(widget, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier, {1, 2});
    SendMouse(widget, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::NoModifier, {3, 4});
    SendKey(widget, QEvent::KeyPress, Qt::Key_Left);
    SendKey(widget, QEvent::KeyPress, Qt::Key_PageDown);
    SendKey(widget, QEvent::KeyPress, Qt::Key_A, "a");
    SendKey(widget, QEvent::KeyRelease, Qt::Key_Control);
    SendKey(widget, QEvent::KeyPress, Qt::Key_unknown);
    // Nine events go in and eight come out, because Key_unknown yields no entry. The letter
    // arrives as 'A' although its text is a lower-case a.
    const std::vector<RecordingWindow::Event> expected{
        {"down", platform::MK_LBUTTON | platform::MK_CONTROL, {5, 6}},
        {"up", platform::MK_CONTROL, {7, 8}},
        {"double", platform::MK_LBUTTON | platform::MK_SHIFT, {1, 2}},
        {"right", platform::MK_RBUTTON, {3, 4}},
        {"key", platform::VK_LEFT, {}},
        {"key", platform::VK_NEXT, {}},
        {"key", 'A', {}},
        {"key up", platform::VK_CONTROL, {}},
    };
    EXPECT_EQ(window.events, expected);
}

TEST(WindowInput, DrawingOutsideAPaintLastsUntilTheWindowIsInvalidated) {
    RecordingWindow window;
    window.Create();
    QWidget* widget = window.Widget();
    widget->resize(40, 30);
    EXPECT_EQ(widget->grab().toImage().pixelColor(10, 10), QColor(Qt::white));
    // Taken after the first grab, which itself paints, so later differences count from here.
    const int paints = window.paints;

    window.DrawOnWindow([](platform::DeviceContext& dc) {
        dc.FillSolidRect({8, 8, 12, 12}, platform::Rgb(255, 0, 0));
    });
    // This grab must show the red square without calling Paint, so the drawing has to outlive the
    // call that made it. The square spans 8 to 12, which holds (10, 10) but not (20, 20).
    QImage shown = widget->grab().toImage();
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(20, 20), QColor(Qt::white));
    EXPECT_EQ(window.paints, paints);

    window.Invalidate();
    EXPECT_EQ(widget->grab().toImage().pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(window.paints, paints + 1);
}

class EnterCatcher : public platform::EditControl {
public:
    using platform::EditControl::EditControl;
    bool EvChar(unsigned character) override {
        caught.push_back(character);
        // True keeps the character from being inserted into the text.
        return character == 13;
    }
    std::vector<unsigned> caught;
};

TEST(EditControl, TypingMarksTheTextChangedAndTheOwnerSeesCharactersFirst) {
    RecordingWindow parent;
    parent.Create();
    // The rectangle gives edges, not sizes: 102 - 2 is the width 100 and 27 - 3 the height 24.
    EnterCatcher edit(&parent, 222, "9:30", {2, 3, 102, 27});
    edit.Create();
    edit.LimitText(6);
    ASSERT_NE(edit.Widget(), nullptr);
    EXPECT_EQ(edit.Widget()->parentWidget(), parent.Widget());
    EXPECT_EQ(edit.Widget()->geometry(), QRect(2, 3, 100, 24));
    EXPECT_EQ(edit.Text(), "9:30");
    EXPECT_FALSE(edit.IsModified());

    // Puts the caret behind the four characters. With the limit of 6, the space makes five and the
    // umlaut six; the b still reaches EvChar but no longer fits.
    edit.SetSelection(4, -1);
    SendKey(edit.Widget(), QEvent::KeyPress, Qt::Key_Space, " ");
    SendKey(edit.Widget(), QEvent::KeyPress, Qt::Key_Return, "\r");
    SendKey(edit.Widget(), QEvent::KeyPress, Qt::Key_A, QString::fromUtf8("\xC3\xA4"));
    SendKey(edit.Widget(), QEvent::KeyPress, Qt::Key_B, "b");
    EXPECT_EQ(edit.caught, (std::vector<unsigned>{' ', 13, 0xE4, 'b'}));
    EXPECT_EQ(edit.Text(), "9:30 \xE4"); // Enter kept back, then the limit
    EXPECT_TRUE(edit.IsModified());

    edit.SetSelection(0, -1);
    edit.ReplaceSelection("");
    EXPECT_EQ(edit.Text(), "");
}

} // namespace
