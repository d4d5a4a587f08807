/*
 * Checks message boxes in two ways: answered by a script, and as real Qt boxes worked by code.
 * While a MessageBoxScript is alive, ShowMessageBox takes its answer from it, and the script keeps
 * what was shown and what did not match; scripts nest, with the innermost answering. With no
 * script alive, ShowRealBox queues a callback that runs inside the box's own event loop, where it
 * can read the box and close it. The last tests check that posted messages still arrive behind an
 * open box and that beeps are counted.
 */
#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"
#include "tests/support/TestGuards.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::MessageBoxScript;

TEST(MessageBoxScript, AnswersExpectedBoxesAndReportsEverythingElse) {
    MessageBoxScript script;
    // The literal is split because a hex escape swallows each hex digit after it: "\xfcbe" would
    // be one escape too large for a char.
    script.Expect("Datei \xfc"
                  "berschreiben?",
                  "Speichern", platform::IDNO, platform::MB_YESNO);
    // Given without an answer or a style, so the style of the box that comes is not checked.
    script.Expect("Fehler", "Kalvento");
    script.Expect("Nie gezeigt", "Kalvento");

    EXPECT_EQ(platform::ShowMessageBox(platform::kNoWindow,
                                       "Datei \xfc"
                                       "berschreiben?",
                                       "Speichern", platform::MB_YESNO),
              platform::IDNO);
    EXPECT_EQ(script.Failures().size(), 2u); // the two boxes still to come
    // A box with the wrong text uses up the "Fehler" entry instead of leaving it waiting. That is
    // why a single failure names both texts and the next box is matched against "Nie gezeigt".
    EXPECT_EQ(platform::ShowMessageBox(platform::kNoWindow, "Anders", "Kalvento", platform::MB_OK),
              platform::IDOK);
    platform::ShowMessageBox(platform::kNoWindow, "Nie gezeigt", "Kalvento", platform::MB_YESNO);
    // All three entries are used up by now, so this box is unexpected. It still gets an answer,
    // here IDCANCEL, so the calling code can go on.
    EXPECT_EQ(platform::ShowMessageBox(platform::kNoWindow, "Zuviel", "Kalvento", platform::MB_YESNOCANCEL),
              platform::IDCANCEL);

    ASSERT_EQ(script.Shown().size(), 4u);
    EXPECT_EQ(script.Shown()[1].text, "Anders");
    const std::vector<std::string> failures = script.Failures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("\"Fehler\""), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("\"Anders\""), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("unexpected box: \"Zuviel\""), std::string::npos) << failures[1];
}

TEST(MessageBoxScript, ChecksTheStyleWhenAskedAndReportsLeftOvers) {
    MessageBoxScript outer;
    {
        MessageBoxScript inner;
        inner.Expect("Frage", "Kalvento", platform::IDYES, platform::MB_YESNO | platform::MB_ICONQUESTION);
        inner.Expect("Vergessen", "Kalvento");
        // The box lacks the question icon that the entry asks for. The scripted IDYES comes back
        // all the same; the difference shows up as a failure about the style.
        EXPECT_EQ(platform::ShowMessageBox(platform::kNoWindow, "Frage", "Kalvento", platform::MB_YESNO),
                  platform::IDYES);
        const std::vector<std::string> failures = inner.Failures();
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_NE(failures[0].find("style"), std::string::npos) << failures[0];
        EXPECT_NE(failures[1].find("not shown: \"Vergessen\""), std::string::npos) << failures[1];
    }
    // With the inner script gone the outer one answers again.
    platform::ShowMessageBox(platform::kNoWindow, "Danach", "Kalvento", platform::MB_OK);
    // One box, not two: "Frage" went to the inner script and left no trace in the outer one.
    EXPECT_EQ(outer.Shown().size(), 1u);
}

// Runs a real box and lets act() work on it once it is up.
int ShowRealBox(unsigned style, const std::function<void(QMessageBox&)>& act) {
    // ShowMessageBox blocks, so the callback has to be queued first; a zero timer fires as soon as
    // the box's event loop runs. act must close the box, or ShowRealBox does not return.
    QTimer::singleShot(0, [act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            act(*box);
        }
    });
    return platform::ShowMessageBox(platform::kNoWindow, "\xc4nderungen speichern?", "Kalvento", style);
}

void PressEscape(QMessageBox& box) {
    // The event goes straight to the box, so the test does not depend on keyboard focus. sendEvent
    // does not take ownership, which is why it may live on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
}

TEST(StrictMessageBoxScript, FailsTheTestOnAnUnexpectedBox) {
    // The script is created and destroyed inside the captured block, so the failure is caught
    // whether it is raised at the call or when the script ends.
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::StrictMessageBoxScript script;
            platform::ShowMessageBox(platform::kNoWindow, "Unerwartet", "Kalvento", platform::MB_OK);
        },
        "unexpected box: \"Unerwartet\"");
}

TEST(MessageBox, ARealBoxShowsTheTextAndMapsTheButtons) {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    const int yes = ShowRealBox(platform::MB_YESNO | platform::MB_ICONQUESTION, [&](QMessageBox& box) {
        text = box.text();
        caption = box.windowTitle();
        icon = box.icon();
        box.button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(yes, platform::IDYES);
    // The box was given the single byte 0xC4 for the first letter; comparing with UTF-8 text
    // proves that it was converted on the way to Qt.
    EXPECT_EQ(text, QString::fromUtf8("Änderungen speichern?"));
    EXPECT_EQ(caption, QString::fromUtf8("Kalvento"));
    EXPECT_EQ(icon, QMessageBox::Question);

    struct Case {
        unsigned style;
        int onEscape;
    };
    // Escape gives IDCANCEL where the style has a Cancel button, IDNO for a plain Yes/No box and
    // IDOK where OK is the sole button.
    const Case cases[] = {{platform::MB_OK, platform::IDOK},
                          {platform::MB_OKCANCEL, platform::IDCANCEL},
                          {platform::MB_YESNO, platform::IDNO},
                          {platform::MB_YESNOCANCEL, platform::IDCANCEL},
                          {platform::MB_RETRYCANCEL, platform::IDCANCEL}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShowRealBox(c.style, PressEscape), c.onEscape) << "style " << c.style;
    }
}

class CountingTarget : public platform::MessageTarget {
public:
    platform::LResult HandleMessage(unsigned, platform::WParam, platform::LParam) override {
        ++received;
        return 0;
    }
    int received = 0;
};

TEST(MessageBox, PostedMessagesArriveWhileABoxIsOpen) {
    CountingTarget target;
    const platform::WindowHandle handle = platform::RegisterMessageTarget(&target);
    // Posted before the box opens and not delivered by hand, so the box's own event loop has to
    // deliver it.
    platform::PostMessage(handle, platform::WM_USER, 0, 0);
    // Starts at -1 so that a callback that never ran can be told from one that saw no message.
    int seenInsideBox = -1;
    ShowRealBox(platform::MB_OK, [&](QMessageBox& box) {
        seenInsideBox = target.received;
        box.button(QMessageBox::Ok)->click();
    });
    platform::UnregisterMessageTarget(handle);
    EXPECT_EQ(seenInsideBox, 1);
}

TEST(MessageBeep, IsCounted) {
    // Compared with the count before, so beeps from earlier tests in the same process do not
    // matter.
    const int before = platform::BeepCountForTests();
    platform::MessageBeep(0);
    EXPECT_EQ(platform::BeepCountForTests(), before + 1);
}

} // namespace
