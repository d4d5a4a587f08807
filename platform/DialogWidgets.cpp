/*
 * Measures, draws and handles input for dialogs built from templates. The template's font yields
 * the base units, and ToPixels uses those to place controls given in dialog units. The widgets
 * paint what Qt would draw differently and pass keys, clicks and the close box on to callbacks
 * that their owner fills in. An unset callback is skipped, so a widget can exist before it is
 * wired up.
 */
#include "platform/DialogWidgets.h"

#include "platform/Charset.h"
#include "platform/PainterSurface.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>

namespace platform::dialogwidgets {

namespace {

// The system font is shown in the sans face at this size.
constexpr int kSystemPoints = 10;

// Enter on the main keys or the keypad; with Ctrl, Shift or Alt held it does not count.
bool IsEnter(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Gives 0 for other keys and for arrows with a modifier. The keypad flag is let through because
// keypad arrows carry it.
int ArrowStep(const QKeyEvent* event) {
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
        return 0;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        return -1;
    case Qt::Key_Down:
    case Qt::Key_Right:
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Without a point size the template's face is ignored as well, and the system font's substitute is
// used.
QFont TemplateFont(const DialogTemplate& dialog) {
    QFont font(SubstituteFace(dialog.points > 0 ? Cp1252ToUtf8(dialog.face) : std::string()));
    font.setPointSize(dialog.points > 0 ? dialog.points : kSystemPoints);
    return font;
}

BaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Dividing the width of 52 letters by 26 gives twice the average, so adding 1 and halving
    // rounds to the nearest pixel: 390 pixels give 15, then 8, for an average of 7.5.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

// Each edge is scaled on its own, so that neighbours meet without gap or overlap. With units.x at
// 7, a control at x 1 of width 1 spans pixels 1 to 3, and one at x 2 starts at 3; scaling the
// width alone would give 1 pixel instead of 2.
QRect ToPixels(const BaseUnits& units, int x, int y, int width, int height) {
    const int left = x * units.x / 4;
    const int top = y * units.y / 8;
    const int right = (x + width) * units.x / 4;
    const int bottom = (y + height) * units.y / 8;
    return QRect(left, top, right - left, bottom - top);
}

namespace {

// The lines of a text wrapped at blanks to a width, as the system's word break does.
QStringList WrappedLines(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    for (const QString& paragraph : text.split('\n')) {
        QString line;
        for (const QString& word : paragraph.split(' ')) {
            const QString longer = line.isEmpty() ? word : line + ' ' + word;
            // A line breaks only once it holds something, so a word wider than the width gets a
            // line to itself. The mnemonic flag keeps a '&' that is not drawn out of the measure.
            if (!line.isEmpty() && metrics.size(Qt::TextShowMnemonic, longer).width() > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        // Pushed even when empty, so a blank line in the text keeps its height.
        lines.push_back(line);
    }
    return lines;
}

} // namespace

void StaticText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    const QFontMetrics metrics(font());
    // Only the horizontal alignment is kept; the lines start at the top whatever the label's
    // vertical alignment.
    const Qt::Alignment across = alignment() & Qt::AlignHorizontal_Mask;
    int top = area.top();
    for (const QString& line : WrappedLines(text(), metrics, area.width())) {
        const QRect place(area.left(), top, area.width(), metrics.height());
        style()->drawItemText(&painter, place, static_cast<int>(across | Qt::AlignTop | Qt::TextShowMnemonic),
                              palette(), isEnabled(), line, foregroundRole());
        top += metrics.height();
    }
}

void GroupFrame::SetTitle(const QString& title) {
    title_ = title;
    update();
}

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The top line runs through the middle of the caption's height, held inside the widget when
    // that is very low.
    const int top = std::min(metrics.height() / 2, std::max(height() - 2, 0));
    // drawRect covers one pixel more than the rectangle's size each way, so taking off 2 leaves
    // the last column and row for the light copy shifted by one.
    const QRect frame(0, top, width() - 2, height() - top - 2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    // Used only for measuring: drops the ampersands that are not drawn, so "A && &B" becomes "A &
    // B". The title itself is drawn with its mnemonics.
    const QString shown = QString(title_).remove(QRegularExpression("&(?!&)"));
    if (shown.isEmpty()) {
        return;
    }
    const int left = metrics.averageCharWidth();
    const QRect caption(left, 0, std::min(metrics.horizontalAdvance(shown) + 4, width() - left),
                        metrics.height());
    // Painted after the frame, since this fill is what interrupts the top line behind the caption.
    painter.fillRect(caption, palette().color(QPalette::Window));
    style()->drawItemText(&painter, caption.adjusted(2, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(), isEnabled(), title_,
                          QPalette::WindowText);
}

void PaintedButton::paintEvent(QPaintEvent*) {
    if (onPaint) {
        QPainter painter(this);
        onPaint(painter);
    }
}

void PaintedButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onClick) {
        onClick();
    }
}

// The base is not called, because it would hide the dialog before the owner has decided.
void DialogWindow::reject() {
    if (onEscape) {
        onEscape();
    }
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    // Handled ahead of QDialog, whose own Enter handling would click its default button.
    if (IsEnter(event) && onEnter) {
        onEnter();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && onEscape) {
        onEscape();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // The close box asks to cancel; only ending the dialog hides it.
    event->ignore();
    if (onEscape) {
        onEscape();
    }
}

// Qt calls this on each click; a box that is not automatic keeps its state, but the click is still
// signalled.
void DialogCheckBox::nextCheckState() {
    if (automatic_) {
        QCheckBox::nextCheckState();
    }
}

void DialogRadioButton::nextCheckState() {
    if (onAutoCheck) {
        onAutoCheck();
    }
}

// The callback runs before the list opens, so items it changes are already there when the list
// shows.
void DialogComboBox::showPopup() {
    if (onDropDown) {
        onDropDown();
    }
    QComboBox::showPopup();
}

// Takes the first stop right of x, so the stops must be in ascending order. A single stop repeats:
// with a stop at 40, an x of 50 gives (50 / 40 + 1) * 40 = 80, and an x of exactly 40 gives 80
// too.
int TabStopDelegate::NextStop(int x, int blank) const {
    for (const int stop : stops_) {
        if (stop > x) {
            return stop;
        }
    }
    const int step = stops_.empty() ? defaultStep_ : (stops_.size() == 1 ? stops_.front() : 0);
    if (step <= 0) {
        return x + blank; // past the last of several stops a tab is one blank wide
    }
    return (x / step + 1) * step;
}

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    const QString text = background.text;
    // The style draws the item without text, background and selection included; the columns then
    // go on top.
    background.text.clear();
    background.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, background.widget);

    painter->save();
    painter->setFont(background.font);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect area = option.rect.adjusted(2, 0, -2, 0);
    const QFontMetrics metrics(background.font);
    int x = 0;
    const QStringList columns = text.split('\t');
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            x = NextStop(x, metrics.horizontalAdvance(' '));
        }
        painter->drawText(area.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          columns[i]);
        // x is now where the column's text ends, so a column that runs over a stop pushes the next
        // one to a later stop.
        x += metrics.horizontalAdvance(columns[i]);
    }
    painter->restore();
}

// Focus changes and right clicks are only observed and still reach the widget; Enter, when onEnter
// is set, and an arrow that onArrow reports as handled are swallowed.
bool ControlWatcher::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && onFocus) {
        onFocus(event->type() == QEvent::FocusIn);
    } else if (event->type() == QEvent::MouseButtonPress && onRightClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            onRightClick(mouse->globalPosition().toPoint());
        }
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (onEnter && IsEnter(key)) {
            onEnter();
            return true;
        }
        if (const int step = ArrowStep(key); step != 0 && onArrow && onArrow(step)) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform::dialogwidgets
