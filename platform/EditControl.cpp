/*
 * Wraps a QLineEdit as a platform window, with Windows-1252 text outside and Qt text inside.
 * MakeWidget creates the line edit from the text and frame stored by the constructor; while there
 * is no widget, Text returns that initial text and the changing calls do nothing. Each key press
 * that types a character goes to the virtual EvChar first and reaches the line edit only if that
 * returns false.
 */
#include "platform/EditControl.h"

#include "platform/Charset.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace platform {

namespace {

QString FromAnsi(std::string_view ansi) {
    return QString::fromStdString(Cp1252ToUtf8(ansi));
}

// The character a key press types, as the system's WM_CHAR gives it; 0 when it types none.
unsigned TypedCharacter(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        return 13;
    }
    if (event.key() == Qt::Key_Escape) {
        return 27;
    }
    const std::string ansi = Utf8ToCp1252(event.text().toStdString());
    // Keys that give no single byte, such as arrows, yield 0 and skip EvChar. The cast keeps bytes
    // above 127 positive: 0xE9 becomes 233.
    return ansi.size() == 1 ? static_cast<unsigned char>(ansi[0]) : 0;
}

class LineEdit : public QLineEdit {
public:
    LineEdit(EditControl& owner, QWidget* parent) : QLineEdit(parent), owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const unsigned character = TypedCharacter(*event);
        if (character != 0 && owner_.EvChar(character)) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    // The control must outlive any key press its widget receives.
    EditControl& owner_;
};

// Null before the widget exists. The cast relies on MakeWidget returning a QLineEdit, which an
// override must keep to.
QLineEdit* LineOf(const Window& window) {
    return static_cast<QLineEdit*>(window.Widget());
}

} // namespace

EditControl::EditControl(Window* parent, unsigned id, std::string_view text, const Rect& frame)
    : Window(parent), id_(id), initialText_(text), frame_(frame) {}

QWidget* EditControl::MakeWidget() {
    QWidget* parentWidget = Parent() != nullptr ? Parent()->Widget() : nullptr;
    auto* edit = new LineEdit(*this, parentWidget);
    edit->setText(FromAnsi(initialText_));
    edit->setModified(false);
    edit->setGeometry(frame_.left, frame_.top, frame_.Width(), frame_.Height());
    // Qt shows children along with their parent, but not one added to a parent already on screen.
    if (parentWidget != nullptr && parentWidget->isVisible()) {
        edit->show();
    }
    return edit;
}

void EditControl::LimitText(int characters) {
    if (QLineEdit* edit = LineOf(*this)) {
        edit->setMaxLength(characters);
    }
}

std::string EditControl::Text() const {
    QLineEdit* edit = LineOf(*this);
    return edit != nullptr ? Utf8ToCp1252(edit->text().toStdString()) : initialText_;
}

bool EditControl::IsModified() const {
    QLineEdit* edit = LineOf(*this);
    return edit != nullptr && edit->isModified();
}

// The end is clamped first and the start then held to it, never swapped. For "hello", 3 and -1
// select "lo", while 9 and 2 just put the caret at 2.
void EditControl::SetSelection(int start, int end) {
    if (QLineEdit* edit = LineOf(*this)) {
        const int length = static_cast<int>(edit->text().size());
        const int to = end < 0 || end > length ? length : end;
        const int from = start < 0 ? 0 : (start > to ? to : start);
        edit->setSelection(from, to - from);
        if (from == to) {
            edit->setCursorPosition(to);
        }
    }
}

void EditControl::ReplaceSelection(std::string_view ansi) {
    if (QLineEdit* edit = LineOf(*this)) {
        edit->insert(FromAnsi(ansi));
        edit->setModified(true);
    }
}

bool EditControl::EvChar(unsigned) {
    return false;
}

} // namespace platform
