/*
 * Shows a modal Qt message box described by style flags and returns the answer as an ID code.
 * ShowMessageBox turns to the active script first; only without one does RunMessageBox build a
 * QMessageBox. The list from ButtonsOf then drives the rest: the buttons added, the default, the
 * Escape choice and the way back from the clicked button to its answer. Beeps go through one
 * process-wide counter.
 */
#include "platform/MessageBox.h"

#include "platform/Charset.h"
#include "platform/MessageBoxScript.h"
#include "platform/MessageBoxScriptSeam.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <cstdio>
#include <vector>

namespace platform {

namespace {

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int answer;
};

// The order matters twice: DefaultButtonIndex counts along this list, and EscapeChoice takes its
// last entry when there is no Cancel. A code without a case gets OK alone, so the list is never
// empty, which both rely on.
std::vector<ButtonChoice> ButtonsOf(unsigned style) {
    switch (style & 0x0F) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned style) {
    // The whole group is compared, not single bits: MB_ICONEXCLAMATION, 0x30, contains the bits of
    // both MB_ICONHAND and MB_ICONQUESTION.
    switch (style & 0xF0) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

std::size_t DefaultButtonIndex(unsigned style) {
    if ((style & MB_DEFBUTTON3) != 0) {
        return 2;
    }
    return (style & MB_DEFBUTTON2) != 0 ? 1 : 0;
}

QString FromAnsi(std::string_view text) {
    return QString::fromStdU16String(Cp1252ToUtf16(text));
}

// Escape gives Cancel where there is one, No in a yes/no box and OK in a box with OK alone.
const ButtonChoice& EscapeChoice(const std::vector<ButtonChoice>& buttons) {
    for (const ButtonChoice& choice : buttons) {
        if (choice.button == QMessageBox::Cancel) {
            return choice;
        }
    }
    return buttons.back();
}

int RunMessageBox(std::string_view text, std::string_view caption, unsigned style) {
    // A plain QCoreApplication fails this cast too and takes the stderr path.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        // No widgets can exist yet; the text still reaches the user, and the answer is the cautious one.
        std::fprintf(stderr, "%s: %s\n", Cp1252ToUtf8(caption).c_str(), Cp1252ToUtf8(text).c_str());
        return EscapeChoice(ButtonsOf(style)).answer;
    }
    QMessageBox box(IconOf(style), FromAnsi(caption), FromAnsi(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<ButtonChoice> buttons = ButtonsOf(style);
    for (const ButtonChoice& choice : buttons) {
        box.addButton(choice.button);
    }
    const std::size_t defaultIndex = DefaultButtonIndex(style);
    // An index past the list falls back to the first button: MB_OKCANCEL with MB_DEFBUTTON3 gives
    // index 2 for two buttons, so OK becomes the default.
    box.setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0].button);
    box.setEscapeButton(EscapeChoice(buttons).button);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    for (const ButtonChoice& choice : buttons) {
        if (clicked == box.button(choice.button)) {
            return choice.answer;
        }
    }
    return EscapeChoice(buttons).answer; // closed by the window manager
}

int& BeepCount() {
    static int count = 0;
    return count;
}

} // namespace

// The owner handle is ignored; the box gets the active window as its parent.
int ShowMessageBox(WindowHandle, std::string_view text, std::string_view caption, unsigned style) {
    if (MessageBoxScript* script = ActiveMessageBoxScript()) {
        return script->Answer(std::string(text), std::string(caption), style);
    }
    return RunMessageBox(text, caption, style);
}

void MessageBeep(unsigned) {
    // Counts calls, whether or not the platform makes a sound.
    ++BeepCount();
    QApplication::beep();
}

int BeepCountForTests() {
    return BeepCount();
}

} // namespace platform
