/*
 * Drives the installer's widgets without a user and checks what they show and return.
 * RunFolderDialog blocks until its dialog closes, so each dialog test first queues a zero-delay
 * timer; the lambda then runs inside the dialog's event loop, finds the modal widget and clicks
 * its buttons. The typed texts come back through the callback and the chosen argument, and the
 * return value tells start from quit. The backdrop test renders the window to an image and reads
 * single pixels.
 */
#include "platform/Charset.h"
#include "platform/InstallerScreen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// The label must match exactly, at any depth below the dialog; otherwise the result is null.
QPushButton* Button(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

TEST(FolderDialog, ProposesCutTextsOverTheWindowAndClosesOnlyWhenTheChoiceIsAccepted) {
    platform::InstallerScreen screen("Kalvento");
    std::vector<platform::FolderChoice> offered;
    QStringList proposed;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Kalvento-Setup");
        const QPoint offset = dialog->geometry().center() - dialog->parentWidget()->geometry().center();
        // Halving odd sizes can shift a centre by a pixel, so a distance of 2, x and y added, is
        // allowed.
        EXPECT_LE(offset.manhattanLength(), 2);
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 2);
        proposed << edits[0]->text() << edits[1]->text();
        EXPECT_EQ(edits[0]->maxLength(), 127);
        EXPECT_EQ(edits[1]->maxLength(), 31);
        // The ü is two bytes in UTF-8 but has to reach the callback as the single byte FC.
        edits[0]->setText(QString::fromUtf8("/tmp/Büro"));
        Button(dialog, "Installation starten")->click();
        edits[0]->setText("/tmp/second");
        Button(dialog, "Installation starten")->click();
    });
    platform::FolderChoice chosen;
    const bool start = screen.RunFolderDialog(
        {std::string(200, 'd'), std::string(40, 'g')},
        [&](const platform::FolderChoice& typed) {
            offered.push_back(typed);
            // Refuses the first offer and accepts the second, so the dialog must survive one click
            // on start for a second offer to arrive.
            return offered.size() == 2;
        },
        [] { return true; }, chosen);
    EXPECT_TRUE(start);
    EXPECT_EQ(proposed, (QStringList{QString(127, 'd'), QString(31, 'g')}));
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].folder, "/tmp/B\xFCro");
    EXPECT_EQ(chosen.folder, "/tmp/second");
    EXPECT_EQ(chosen.group, std::string(31, 'g'));
}

TEST(FolderDialog, QuitClosesOnlyWhenConfirmed) {
    platform::InstallerScreen screen("Kalvento");
    int asked = 0;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        Button(dialog, "Setup beenden")->click();
        EXPECT_TRUE(dialog->isVisible());
        Button(dialog, "Setup beenden")->click();
    });
    platform::FolderChoice chosen;
    // The first click makes asked 1 and is refused; the second makes it 2 and closes the dialog.
    EXPECT_FALSE(screen.RunFolderDialog(
        {"/opt/kv", "kv"}, [](const platform::FolderChoice&) { return true; }, [&] { return ++asked == 2; },
        chosen));
    EXPECT_EQ(asked, 2);
}

TEST(InstallerScreen, CoversTwoThirdsOfTheScreenWithTheBackdrop) {
    platform::InstallerScreen screen("Kalvento");
    QWidget* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == "Kalvento") {
            window = widget;
        }
    }
    ASSERT_NE(window, nullptr);
    const QRect available = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->size(), QSize(2 * available.width() / 3, 2 * available.height() / 3));
    screen.SetStatusText("Installiert wird: KALVENTO.EXE");
    const QImage image = window->grab().toImage();
    const int h = image.height();
    for (const int y : {0, h / 3, h - 1}) {
        const platform::RowColour expected = platform::InstallerRowColour(y, h);
        EXPECT_EQ(image.pixelColor(0, y), QColor(expected.red, expected.green, expected.blue)) << y;
    }
    bool yellowText = false;
    for (int x = 0; x < image.width() && !yellowText; ++x) {
        // In a window 400 high this searches rows 216 to 232. One pure yellow pixel is enough,
        // since smoothed letter edges are blended with the backdrop.
        for (int y = h / 2 + h / 24; y < h / 2 + h / 12 && !yellowText; ++y) {
            yellowText = image.pixelColor(x, y) == QColor(Qt::yellow);
        }
    }
    EXPECT_TRUE(yellowText);
}

} // namespace
