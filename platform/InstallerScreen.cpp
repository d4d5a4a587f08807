/*
 * Shows the installer's backdrop window and asks for the folder and program group. The window
 * paints itself from its stored title and status, which the screen sets before it is shown or
 * repainted. RunFolderDialog cuts the proposal, then either plays an installed test script or runs
 * the modal dialog; both hand back a choice only after the caller's accept has agreed to it. Texts
 * are Windows-1252 outside and QString inside.
 */
#include "platform/InstallerScreen.h"

#include "platform/Charset.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

constexpr int kFolderLimit = 127;
constexpr int kGroupLimit = 31;
constexpr const char* kMakerNotice = "Ein Programm des Kalvento-Teams";
constexpr const char* kStatusPattern = "Installiert wird: PROGRAMM.EXE";

QString FromAnsi(std::string_view text) {
    return QString::fromStdU16String(Cp1252ToUtf16(text));
}

std::string ToAnsi(const QString& text) {
    return Utf16ToCp1252(text.toStdU16String());
}

QFont ArialFont(int pixelHeight, bool italic) {
    QFont font(QStringLiteral("Arial"));
    // Qt needs a pixel size above zero, and h / 24 is 0 for a window lower than 24 pixels.
    font.setPixelSize(std::max(1, pixelHeight));
    font.setWeight(QFont::Bold);
    font.setItalic(italic);
    return font;
}

// Text whose top edge is at y, centred on x.
void DrawCentred(QPainter& painter, int x, int y, const QString& text) {
    const QFontMetrics metrics(painter.font());
    // drawText places the baseline, so the ascent is added to bring the top edge to y.
    painter.drawText(x - metrics.horizontalAdvance(text) / 2, y + metrics.ascent(), text);
}

} // namespace

RowColour InstallerRowColour(int y, int height) {
    // height must be above zero. For height 400, row 0 gives c = 511 and the colour (255, 255, 0),
    // row 200 gives c = 256 and (255, 128, 0), and row 399 gives c = 2 and (2, 1, 126). Blue
    // starts only once c falls below 255.
    const int b = static_cast<int>(y * (511.0 / height));
    const int c = 511 - b;
    return {c < 255 ? c : 255, c / 2, c < 255 ? (255 - c) / 2 : 0};
}

struct InstallerScreen::Widget : QWidget {
    QString title;
    QString status;

    // Painting and SetStatusText both take the band's top from here, so the repainted area matches
    // the text. At height 480 it is 240 + 20 = 260.
    int StatusTop() const { return height() / 2 + height() / 24; }

    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const int w = width();
        const int h = height();
        const QRect area = event->rect();
        // Only the rows of the exposed area are drawn, so a status change redraws the gradient
        // just in its own band.
        for (int y = std::max(0, area.top()); y <= area.bottom() && y < h; ++y) {
            const RowColour colour = InstallerRowColour(y, h);
            painter.setPen(QPen(QColor(colour.red, colour.green, colour.blue), 0));
            painter.drawLine(0, y, w, y);
        }
        painter.setPen(Qt::white);
        painter.setFont(font());
        DrawCentred(painter, w / 2, h - 30, QString::fromUtf8(kMakerNotice));
        painter.setFont(ArialFont(h / 6, true));
        DrawCentred(painter, w / 2, h / 12, title);
        if (!status.isEmpty()) {
            painter.setPen(Qt::yellow);
            painter.setFont(ArialFont(h / 24, false));
            const QFontMetrics metrics(painter.font());
            // Centres a fixed sample text, not the status itself, so the left edge stays put while
            // file names of different lengths follow each other.
            const int x = (w - metrics.horizontalAdvance(QString::fromUtf8(kStatusPattern))) / 2;
            painter.drawText(x, StatusTop() + metrics.ascent(), status);
        }
    }
};

InstallerScreen::InstallerScreen(std::string_view title) : widget_(std::make_unique<Widget>()) {
    widget_->title = FromAnsi(title);
    widget_->setWindowTitle(widget_->title);
    widget_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int w = 2 * screen.width() / 3;
    const int h = 2 * screen.height() / 3;
    // w is two thirds of the screen, so w / 4 is a sixth of it and centres the window: 1200 pixels
    // give w = 800 and x = 200. Vertically it sits 8 pixels above the centre.
    widget_->setGeometry(w / 4, h / 4 - 8, w, h);
    widget_->show();
}

// Defined here because the unique_ptr needs the complete Widget to delete it.
InstallerScreen::~InstallerScreen() = default;

void InstallerScreen::SetStatusText(std::string_view text) {
    widget_->status = FromAnsi(text);
    const int h = widget_->height();
    // repaint() draws immediately, where update() would wait for the event loop.
    widget_->repaint(0, widget_->StatusTop(), widget_->width(), h / 24);
}

void InstallerScreen::SetBusy(bool busy) {
    if (busy) {
        // Qt stacks override cursors, so each SetBusy(true) needs its own SetBusy(false).
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

namespace {

class FolderDialog : public QDialog {
public:
    FolderDialog(QWidget* owner, const FolderChoice& proposal,
                 const std::function<bool(const FolderChoice&)>& accept,
                 const std::function<bool()>& confirmQuit)
        : QDialog(owner), accept_(accept), confirmQuit_(confirmQuit) {
        setWindowTitle(QStringLiteral("Kalvento-Setup"));
        auto* layout = new QGridLayout(this);
        layout->addWidget(new QLabel(QString::fromUtf8(
                              "Bitte geben das Verzeichnis und die Programmgruppe für den Kalvento an:")),
                          0, 0, 1, 2);
        layout->addWidget(new QLabel(QStringLiteral("Verzeichnis:")), 1, 0, 1, 2);
        folder_ = AddEdit(layout, 2, proposal.folder, kFolderLimit);
        layout->addWidget(new QLabel(QStringLiteral("Programmgruppe:")), 3, 0, 1, 2);
        group_ = AddEdit(layout, 4, proposal.group, kGroupLimit);
        auto* start = new QPushButton(QStringLiteral("Installation starten"));
        auto* quit = new QPushButton(QStringLiteral("Setup beenden"));
        start->setDefault(true);
        layout->addWidget(start, 5, 0);
        layout->addWidget(quit, 5, 1);
        connect(start, &QPushButton::clicked, this, [this] { Start(); });
        connect(quit, &QPushButton::clicked, this, [this] { reject(); });
    }

    // Overridden because Escape and closing the window also end in reject(), so they ask for
    // confirmation like the quit button.
    void reject() override {
        if (confirmQuit_()) {
            QDialog::reject();
        } else {
            folder_->setFocus();
        }
    }

    FolderChoice chosen;

private:
    QLineEdit* AddEdit(QGridLayout* layout, int row, const std::string& text, int limit) {
        // Windows-1252 has one byte per character, so cutting bytes agrees with the edit's limit
        // in characters.
        auto* edit = new QLineEdit(FromAnsi(text.substr(0, static_cast<std::size_t>(limit))));
        edit->setMaxLength(limit);
        layout->addWidget(edit, row, 0, 1, 2);
        return edit;
    }

    void Start() {
        const FolderChoice typed{ToAnsi(folder_->text()), ToAnsi(group_->text())};
        // accept_ is the caller's check and may refuse, which leaves the dialog open; accept() is
        // QDialog's and closes it.
        if (accept_(typed)) {
            chosen = typed;
            accept();
        } else {
            folder_->setFocus();
        }
    }

    // References to the caller's functions, which must outlive the dialog. RunFolderDialog ensures
    // this by running it as a local, modal object.
    const std::function<bool(const FolderChoice&)>& accept_;
    const std::function<bool()>& confirmQuit_;
    QLineEdit* folder_ = nullptr;
    QLineEdit* group_ = nullptr;
};

} // namespace

bool InstallerScreen::RunFolderDialog(const FolderChoice& proposal,
                                      const std::function<bool(const FolderChoice&)>& accept,
                                      const std::function<bool()>& confirmQuit, FolderChoice& chosen) {
    // Cut before the branch, so a script records the same proposal that the dialog would show.
    const FolderChoice shown{proposal.folder.substr(0, kFolderLimit), proposal.group.substr(0, kGroupLimit)};
    if (FolderDialogScript* script = FolderDialogScript::Installed()) {
        return script->Play(shown, accept, confirmQuit, chosen);
    }
    FolderDialog dialog(widget_.get(), shown, accept, confirmQuit);
    // After quitting, the caller's chosen is left as it was.
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    chosen = dialog.chosen;
    return true;
}

bool FolderDialogScript::Play(const FolderChoice& proposal,
                              const std::function<bool(const FolderChoice&)>& accept,
                              const std::function<bool()>& confirmQuit, FolderChoice& chosen) {
    proposals_.push_back(proposal);
    // A refused press moves on to the next one, like a user trying again in the open dialog.
    while (!presses_.empty()) {
        const Press press = presses_.front();
        presses_.pop_front();
        if (press.button == Button::Quit && confirmQuit()) {
            return false;
        }
        if (press.button == Button::Start && accept(press.typed)) {
            chosen = press.typed;
            return true;
        }
    }
    failures_.push_back("the folder dialog stayed open after the last press");
    return false;
}

std::vector<std::string> FolderDialogScript::Failures() const {
    // Works on a copy, so asking twice does not record the leftover presses twice.
    std::vector<std::string> failures = failures_;
    if (!presses_.empty()) {
        failures.push_back(std::to_string(presses_.size()) + " folder dialog presses were not used");
    }
    return failures;
}

} // namespace platform
