#pragma once

#include "platform/DialogTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

// The Qt widgets behind a dialog built from a template; only the layer's dialog code uses them.
namespace platform::dialogwidgets {

// The size of one dialog unit's base: a quarter of the font's average character width across, an eighth of
// its height down.
struct BaseUnits {
    int x = 0;
    int y = 0;
};
QFont TemplateFont(const DialogTemplate& dialog);
BaseUnits BaseUnitsOf(const QFont& font);
QRect ToPixels(const BaseUnits& units, int x, int y, int width, int height);

// The dialog window: keys that the dialog manager handles and the close box go to the owner.
class DialogWindow : public QDialog {
public:
    explicit DialogWindow(QWidget* parent) : QDialog(parent) {}

    std::function<void()> onEnter;
    std::function<void()> onEscape;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// A static text drawn as the system draws it: words wrapped to the width, one line every font height (no
// extra spacing, so that a text fits the lines its template gives it), a word wider than a line cut off.
class StaticText : public QLabel {
public:
    StaticText(const QString& text, QWidget* parent) : QLabel(text, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A group box drawn as the system draws it: an etched frame whose top line the caption interrupts, so that
// a control placed over the caption (a check box heading the group) sits on the line.
class GroupFrame : public QWidget {
public:
    GroupFrame(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {}
    void SetTitle(const QString& title);
    const QString& Title() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
};

// An owner-drawn button: the program paints it; a press of the left button clicks it.
class PaintedButton : public QWidget {
public:
    explicit PaintedButton(QWidget* parent) : QWidget(parent) {}
    std::function<void(QPainter&)> onPaint;
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// A check box that toggles itself only when automatic.
class DialogCheckBox : public QCheckBox {
public:
    DialogCheckBox(const QString& text, QWidget* parent, bool automatic)
        : QCheckBox(text, parent), automatic_(automatic) {}

protected:
    void nextCheckState() override;

private:
    bool automatic_;
};

// A radio button that leaves its state to the dialog: an automatic one asks to be checked in its group,
// a plain one stays as it is.
class DialogRadioButton : public QRadioButton {
public:
    DialogRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
        setAutoExclusive(false);
    }
    std::function<void()> onAutoCheck;

protected:
    void nextCheckState() override;
};

class DialogComboBox : public QComboBox {
public:
    explicit DialogComboBox(QWidget* parent) : QComboBox(parent) {}
    std::function<void()> onDropDown;
    void showPopup() override;
};

// Draws list items whose texts hold tabs in columns: at the set stops, else every defaultStep pixels.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(QObject* parent, int defaultStep)
        : QStyledItemDelegate(parent), defaultStep_(defaultStep) {}
    void SetStops(std::vector<int> pixels) { stops_ = std::move(pixels); }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    int NextStop(int x, int blank) const;
    int defaultStep_;
    std::vector<int> stops_;
};

// Calls back on focus changes, on Enter (a multi-line edit that does not want it), on arrow keys (buttons,
// which move among their group: -1 back, +1 on; true when handled) and on a right click.
class ControlWatcher : public QObject {
public:
    explicit ControlWatcher(QObject* parent) : QObject(parent) {}
    std::function<void(bool gained)> onFocus;
    std::function<void()> onEnter;
    std::function<bool(int step)> onArrow;
    std::function<void(QPoint global)> onRightClick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace platform::dialogwidgets
