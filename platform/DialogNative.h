#pragma once

// The inside of a dialog built from a template, shared by the dialog and the code that builds its widgets.
#include "platform/Charset.h"
#include "platform/Dialog.h"
#include "platform/DialogWidgets.h"

#include <QPointer>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

inline QString ToQt(std::string_view ansi) {
    return QString::fromStdU16String(Cp1252ToUtf16(ansi));
}

inline std::string FromQt(const QString& text) {
    return Utf16ToCp1252(text.toStdU16String());
}

inline bool IsText(ControlKind kind) {
    return kind == ControlKind::LeftText || kind == ControlKind::CenterText || kind == ControlKind::RightText;
}

inline bool IsButton(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton;
}

inline bool IsRadio(ControlKind kind) {
    return kind == ControlKind::RadioButton || kind == ControlKind::AutoRadioButton;
}

inline bool IsCombo(ControlKind kind) {
    return kind == ControlKind::DropDownList || kind == ControlKind::DropDown;
}

// Qt reads '&' as a mnemonic as the system does; a text without prefix shows it as it is.
inline QString LabelText(const ControlTemplate& control, std::string_view ansi) {
    QString text = ToQt(ansi);
    if (control.Has(ControlStyle::NoPrefix)) {
        text.replace('&', "&&");
    }
    return text;
}

// Lets the widgets' callbacks reach the dialog's notification handlers.
struct DialogNotifier {
    static void Send(Dialog& dialog, int id, unsigned code) { dialog.Notify(id, code); }
};

struct Dialog::Native {
    struct Control {
        const ControlTemplate* item = nullptr;
        QWidget* widget = nullptr;
        std::size_t group = 0; // controls between two group starts share a number
        QString accepted;      // an edit's text before the user's last change, to refuse one over the limit
        int limit = 0;
    };

    std::optional<DialogTemplate> dialog;
    QPointer<dialogwidgets::DialogWindow> window;
    std::vector<Control> controls;
    dialogwidgets::BaseUnits units;
    bool quiet = false;   // the program changes a selection: no notification
    bool closing = false; // the dialog object is going away: no notification at all
    bool focusSet = false;

    // Nothing once the window is gone (a parent window deleted first takes its dialogs along).
    Control* Find(int id) {
        if (!window) {
            return nullptr;
        }
        const auto found = std::find_if(controls.begin(), controls.end(),
                                        [id](const Control& c) { return c.item->id == id && id != -1; });
        return found == controls.end() ? nullptr : &*found;
    }
    const Control* Find(int id) const { return const_cast<Native*>(this)->Find(id); }

    Control* Holding(const QWidget* widget) {
        if (!window) {
            return nullptr;
        }
        for (auto& control : controls) {
            if (widget != nullptr && (control.widget == widget || control.widget->isAncestorOf(widget))) {
                return &control;
            }
        }
        return nullptr;
    }
};

// Makes the dialog window with every control of the native's template, in tab order.
dialogwidgets::DialogWindow* BuildDialogWindow(Dialog& owner, Dialog::Native& native, const Module& module,
                                               QWidget* parent);

} // namespace platform
