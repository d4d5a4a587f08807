/*
 * Turns a dialog template into a window of live Qt widgets. BuildDialogWindow fixes the font and
 * the base units, lists one record per template control, and has ControlFactory make a widget for
 * each record. Steps that need the finished set follow: label mnemonics, stacking of group boxes,
 * and arrow keys among buttons. Widget signals travel back through Link to the owning Dialog as an
 * id and a notification code. The callbacks keep references to the records and pointers to the
 * owner, so both must stay in place while the widgets can still signal.
 */
#include "platform/DialogNative.h"

#include "platform/QtPictures.h"
#include "platform/ResourcePictures.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <cstdlib>

namespace platform {

using namespace dialogwidgets;

namespace {

constexpr int kIconSide = 32;

using Control = Dialog::Native::Control;

// With the style bit set the bar still appears only when the content overflows; without the bit it
// is never shown.
Qt::ScrollBarPolicy ScrollPolicy(const ControlTemplate& control, std::uint32_t bit) {
    return control.Has(bit) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
}

// What the controls' callbacks reach; they outlive the factory that makes them.
struct Link {
    // Callbacks copy these two pointers by value. Capturing the factory instead would leave them
    // dangling, as it is a local of BuildDialogWindow and is gone before the user can act.
    Dialog* owner;
    Dialog::Native* native;
    void Send(int id, unsigned code) const { DialogNotifier::Send(*owner, id, code); }
};

// Makes the widget for one control record and connects its signals. The window and the base units
// in native must be set first, because widgets are created as children of the one and placed by
// the other.
class ControlFactory {
public:
    ControlFactory(Dialog& owner, Dialog::Native& native, const Module& module)
        : link_{&owner, &native}, native_(native), module_(module) {}

    QWidget* Make(Control& control) {
        const ControlTemplate& item = *control.item;
        QWidget* widget = MakeWidget(control);
        QRect place = ToPixels(native_.units, item.x, item.y, item.width, item.height);
        if (item.kind == ControlKind::Icon) {
            place.setSize(QSize(kIconSide, kIconSide)); // an icon keeps its own size
        }
        widget->setGeometry(place);
        widget->setEnabled(!item.Has(ControlStyle::Disabled));
        widget->setHidden(item.Has(ControlStyle::Hidden));
        // A widget that refuses the focus, such as a label or an owner-drawn button, goes on
        // refusing it. Others can always be clicked into, and the TabStop style adds reach by the
        // Tab key. BuildDialogWindow and BindMnemonics read this policy later.
        if (widget->focusPolicy() != Qt::NoFocus) {
            widget->setFocusPolicy(item.Has(ControlStyle::TabStop) ? Qt::StrongFocus : Qt::ClickFocus);
        }
        return widget;
    }

private:
    QWidget* Parent() const { return native_.window; }

    QWidget* MakeWidget(Control& control) {
        const ControlTemplate& item = *control.item;
        switch (item.kind) {
        case ControlKind::LeftText:
        case ControlKind::CenterText:
        case ControlKind::RightText:
            return MakeText(item);
        case ControlKind::Icon:
            return MakeIcon(item);
        case ControlKind::BlackFrame:
        case ControlKind::GrayFrame:
        case ControlKind::WhiteFrame:
        case ControlKind::BlackRect:
        case ControlKind::GrayRect:
        case ControlKind::WhiteRect:
            return MakeFrame(item);
        case ControlKind::GroupBox:
            return new GroupFrame(ToQt(item.text), Parent());
        case ControlKind::Edit:
            return MakeEdit(control);
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
            return MakePushButton(item);
        case ControlKind::CheckBox:
        case ControlKind::AutoCheckBox:
            return MakeCheckBox(item);
        case ControlKind::RadioButton:
        case ControlKind::AutoRadioButton:
            return MakeRadioButton(control);
        case ControlKind::ListBox:
            return MakeList(item);
        case ControlKind::DropDownList:
        case ControlKind::DropDown:
            return MakeCombo(control);
        case ControlKind::HScrollBar:
        case ControlKind::VScrollBar:
            // With no default label, a compiler can warn when a new kind is not handled here. Only
            // scroll bars are meant to reach the return below, and they get no notification
            // callbacks.
            break;
        }
        return new QScrollBar(item.kind == ControlKind::HScrollBar ? Qt::Horizontal : Qt::Vertical, Parent());
    }

    QWidget* MakeText(const ControlTemplate& item) {
        auto* label = new StaticText(LabelText(item, item.text), Parent());
        // Plain text keeps Qt from reading a caption that contains angle brackets as rich text.
        label->setTextFormat(Qt::PlainText);
        const Qt::Alignment across = item.kind == ControlKind::CenterText  ? Qt::AlignHCenter
                                     : item.kind == ControlKind::RightText ? Qt::AlignRight
                                                                           : Qt::AlignLeft;
        label->setAlignment(across | Qt::AlignTop);
        if (item.Has(ControlStyle::Sunken)) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        }
        return label;
    }

    QWidget* MakeIcon(const ControlTemplate& item) {
        auto* label = new QLabel(Parent());
        const std::string& name = item.text;
        // A name such as "#12" means the icon numbered 12. A lone "#" is too short for that and is
        // looked up as a name.
        const bool numbered = name.size() > 1 && name.front() == '#';
        const auto picture =
            numbered ? LoadIconPicture(module_, static_cast<unsigned>(std::atoi(name.c_str() + 1)))
                     : LoadIconPicture(module_, name);
        // When no picture loads, the label stays empty but still exists, so the control can be
        // found by its id.
        if (picture) {
            label->setPixmap(QPixmap::fromImage(ToQImage(*picture)));
        }
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }

    QWidget* MakeFrame(const ControlTemplate& item) {
        auto* frame = new QFrame(Parent());
        const bool filled = item.kind == ControlKind::BlackRect || item.kind == ControlKind::GrayRect ||
                            item.kind == ControlKind::WhiteRect;
        // The two grey kinds fall through to the palette's Mid colour, so their shade follows the
        // system's colours instead of being fixed.
        const QColor colour = item.kind == ControlKind::BlackFrame || item.kind == ControlKind::BlackRect
                                  ? Qt::black
                              : item.kind == ControlKind::WhiteFrame || item.kind == ControlKind::WhiteRect
                                  ? Qt::white
                                  : frame->palette().color(QPalette::Mid);
        QPalette palette = frame->palette();
        // A filled rectangle is painted by the automatic background, which uses the Window role,
        // while a plain box outline is drawn in WindowText. The colour has to go into the role
        // that is really painted.
        palette.setColor(filled ? QPalette::Window : QPalette::WindowText, colour);
        frame->setPalette(palette);
        if (filled) {
            frame->setAutoFillBackground(true);
        } else {
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            frame->setLineWidth(1);
        }
        return frame;
    }

    QWidget* MakeEdit(Control& control) {
        const ControlTemplate& item = *control.item;
        const int id = item.id;
        // A limit of 0 means that the length is not limited. The callbacks read the limit from the
        // record each time, so a later change to it takes effect at the next keystroke.
        control.limit = item.limit;
        if (item.Has(ControlStyle::Multiline)) {
            return MakeTextArea(control);
        }
        auto* edit = new QLineEdit(ToQt(item.text), Parent());
        control.accepted = edit->text();
        edit->setEchoMode(item.Has(ControlStyle::Password) ? QLineEdit::Password : QLineEdit::Normal);
        edit->setReadOnly(item.Has(ControlStyle::ReadOnly));
        edit->setAlignment(item.Has(ControlStyle::Center)  ? Qt::AlignHCenter
                           : item.Has(ControlStyle::Right) ? Qt::AlignRight
                                                           : Qt::AlignLeft);
        const bool uppercase = item.Has(ControlStyle::Uppercase);
        // textEdited reports only the user's edits, not setText, so uppercase and limit leave the
        // program's own texts alone, and the setText inside the callback does not call it again.
        QObject::connect(
            edit, &QLineEdit::textEdited, edit, [&control, edit, uppercase](const QString& typed) {
                // Uppercasing comes before the length check because it can lengthen the text: a
                // sharp s becomes SS.
                QString text = uppercase ? typed.toUpper() : typed;
                // An edit is refused only when it is over the limit and also longer than the last
                // accepted text. With limit 5 and "ABCDE", a sixth letter is undone; but a
                // template text of 8 characters can be cut to 7, since 7 is not more than 8.
                if (control.limit > 0 && text.size() > control.limit &&
                    text.size() > control.accepted.size()) {
                    text = control.accepted;
                }
                if (text != typed) {
                    // setText moves the cursor to the end, so the position is read first and put
                    // back, clamped in case the restored text is shorter.
                    const int cursor = std::min<int>(edit->cursorPosition(), static_cast<int>(text.size()));
                    edit->setText(text);
                    edit->setCursorPosition(cursor);
                }
                control.accepted = text;
            });
        // Unlike textEdited, textChanged also fires when the program sets the text, which gives
        // the EN_CHANGE that Dialog promises for that case. The template's text is already in
        // place, so building the edit reports nothing.
        QObject::connect(edit, &QLineEdit::textChanged, edit,
                         [link = link_, id] { link.Send(id, EN_CHANGE); });
        WatchFocus(edit, id, EN_SETFOCUS, EN_KILLFOCUS);
        return edit;
    }

    QWidget* MakeTextArea(Control& control) {
        const ControlTemplate& item = *control.item;
        const int id = item.id;
        auto* area = new QPlainTextEdit(ToQt(item.text), Parent());
        control.accepted = area->toPlainText();
        area->setTabChangesFocus(true);
        area->setReadOnly(item.Has(ControlStyle::ReadOnly));
        area->setVerticalScrollBarPolicy(ScrollPolicy(item, ControlStyle::VScroll));
        area->setHorizontalScrollBarPolicy(ScrollPolicy(item, ControlStyle::HScroll));
        // Lines wrap at the control's width only when the template asks for neither a horizontal
        // bar nor automatic horizontal scrolling.
        const bool wraps = !item.Has(ControlStyle::HScroll) && !item.Has(ControlStyle::AutoHScroll);
        area->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        // QPlainTextEdit has no signal for user edits alone, so this callback sees the program's
        // changes too. The length rule is the same as in MakeEdit.
        QObject::connect(area, &QPlainTextEdit::textChanged, area, [link = link_, &control, area, id] {
            const QString text = area->toPlainText();
            if (control.limit > 0 && text.size() > control.limit && text.size() > control.accepted.size()) {
                // Putting the old text back would emit textChanged again and run this callback
                // inside itself. With signals blocked, a refused edit also sends no EN_CHANGE, as
                // the text ends up unchanged.
                const QSignalBlocker blocker(area);
                area->setPlainText(control.accepted);
                area->moveCursor(QTextCursor::End);
                return;
            }
            control.accepted = text;
            link.Send(id, EN_CHANGE);
        });
        auto* watcher = WatchFocus(area, id, EN_SETFOCUS, EN_KILLFOCUS);
        if (!item.Has(ControlStyle::WantReturn)) {
            watcher->onEnter = [link = link_] { link.owner->PressEnter(); };
        }
        return area;
    }

    QWidget* MakePushButton(const ControlTemplate& item) {
        const int id = item.id;
        if (item.Has(ControlStyle::OwnerDraw)) {
            auto* painted = new PaintedButton(Parent());
            // Without focus the painted button stays out of the tab order, and Make leaves this
            // policy as it is.
            painted->setFocusPolicy(Qt::NoFocus);
            painted->onClick = [link = link_, id] { link.Send(id, BN_CLICKED); };
            return painted;
        }
        auto* button = new QPushButton(ToQt(item.text), Parent());
        // Qt makes push buttons in a dialog auto-default, so that the focused one takes over the
        // default role. Turning this off leaves the role with the template's DefPushButton.
        button->setAutoDefault(false);
        button->setDefault(item.kind == ControlKind::DefPushButton);
        QObject::connect(button, &QPushButton::clicked, button,
                         [link = link_, id] { link.Send(id, BN_CLICKED); });
        return button;
    }

    QWidget* MakeCheckBox(const ControlTemplate& item) {
        auto* box = new DialogCheckBox(ToQt(item.text), Parent(), item.kind == ControlKind::AutoCheckBox);
        const int id = item.id;
        // clicked fires for a click but not for setChecked, so a check state set by the program
        // sends nothing.
        QObject::connect(box, &QCheckBox::clicked, box, [link = link_, id] { link.Send(id, BN_CLICKED); });
        return box;
    }

    QWidget* MakeRadioButton(Control& control) {
        const ControlTemplate& item = *control.item;
        auto* radio = new DialogRadioButton(ToQt(item.text), Parent());
        if (item.kind == ControlKind::AutoRadioButton) {
            // Only the automatic kind clears its neighbours; a plain radio button just reports the
            // click and leaves the check states to the program.
            radio->onAutoCheck = [link = link_, &control] { CheckInGroup(*link.native, control); };
        }
        const int id = item.id;
        QObject::connect(radio, &QRadioButton::clicked, radio,
                         [link = link_, id] { link.Send(id, BN_CLICKED); });
        return radio;
    }

    // An automatic radio button that the user picks is the only one on among the group's radio buttons.
    static void CheckInGroup(Dialog::Native& native, const Control& picked) {
        // The picked button is recognised by its address, so the caller must pass the record in
        // native.controls and not a copy. If the second of three radio buttons is picked, the
        // states become off, on, off. setChecked emits no clicked signal, so the others send no
        // BN_CLICKED.
        for (auto& other : native.controls) {
            if (other.group == picked.group && IsRadio(other.item->kind)) {
                static_cast<QAbstractButton*>(other.widget)->setChecked(&other == &picked);
            }
        }
    }

    // Qt emits itemSelectionChanged for selections made by code as well, so a change that must
    // stay silent has to hold the signal back.
    QWidget* MakeList(const ControlTemplate& item) {
        auto* list = new QListWidget(Parent());
        list->setSelectionMode(item.Has(ControlStyle::MultipleSel) ? QAbstractItemView::MultiSelection
                                                                   : QAbstractItemView::SingleSelection);
        list->setVerticalScrollBarPolicy(ScrollPolicy(item, ControlStyle::VScroll));
        list->setHorizontalScrollBarPolicy(ScrollPolicy(item, ControlStyle::HScroll));
        list->setUniformItemSizes(true);
        // A horizontal dialog unit is a quarter of the base width, so with units.x at 7 the stops
        // lie 32 * 7 / 4 = 56 pixels apart.
        if (item.Has(ControlStyle::UseTabStops)) {
            // The system's default stop lies every 32 dialog units.
            list->setItemDelegate(new TabStopDelegate(list, 32 * native_.units.x / 4));
        }
        const int id = item.id;
        // The selection, not the current row: on taking the focus the list makes its first row current
        // with nothing selected, and a click on that row must still report the choice.
        QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                         [link = link_, id] { link.Send(id, LBN_SELCHANGE); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                         [link = link_, id] { link.Send(id, LBN_DBLCLK); });
        WatchFocus(list, id, LBN_SETFOCUS, LBN_KILLFOCUS);
        return list;
    }

    QWidget* MakeCombo(Control& control) {
        const ControlTemplate& item = *control.item;
        auto* combo = new DialogComboBox(Parent());
        const int id = item.id;
        combo->setEditable(item.kind == ControlKind::DropDown);
        // By default Qt adds the typed text to an editable combo's list when Enter is pressed;
        // NoInsert keeps the list as the program filled it.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->onDropDown = [link = link_, id] { link.Send(id, CBN_DROPDOWN); };
        // activated fires on each pick by the user, even of the item already current. When the
        // index does change, Qt emits currentIndexChanged first, so CBN_SELCHANGE comes before
        // CBN_SELENDOK whatever the order of these connections.
        QObject::connect(combo, &QComboBox::activated, combo,
                         [link = link_, id] { link.Send(id, CBN_SELENDOK); });
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                         [link = link_, id] { link.Send(id, CBN_SELCHANGE); });
        // Only an editable combo has a line edit; for the others lineEdit() returns null.
        if (combo->isEditable()) {
            control.limit = item.limit;
            QLineEdit* edit = combo->lineEdit();
            QObject::connect(edit, &QLineEdit::textEdited, edit,
                             [link = link_, &control, edit, id](const QString& typed) {
                                 // This is the length rule of MakeEdit. A refused edit returns
                                 // before CBN_EDITCHANGE is sent.
                                 if (control.limit > 0 && typed.size() > control.limit &&
                                     typed.size() > control.accepted.size()) {
                                     edit->setText(control.accepted);
                                     return;
                                 }
                                 control.accepted = typed;
                                 link.Send(id, CBN_EDITCHANGE);
                             });
        }
        WatchFocus(combo, id, CBN_SETFOCUS, CBN_KILLFOCUS);
        return combo;
    }

    // The caller passes the codes because their numbers overlap between control classes: 4 is
    // LBN_SETFOCUS for a list box but CBN_KILLFOCUS for a combo box. The watcher is returned so
    // that more callbacks can be added, as MakeTextArea does for Enter.
    ControlWatcher* WatchFocus(QWidget* widget, int id, unsigned gainedCode, unsigned lostCode) {
        auto* watcher = new ControlWatcher(widget);
        watcher->onFocus = [link = link_, id, gainedCode, lostCode](bool gained) {
            link.Send(id, gained ? gainedCode : lostCode);
        };
        widget->installEventFilter(watcher);
        return watcher;
    }

    Link link_;
    Dialog::Native& native_;
    const Module& module_;
};

// A static text's mnemonic moves the focus to the control after it, as the system's dialogs do.
void BindMnemonics(Dialog::Native& native) {
    for (std::size_t i = 0; i < native.controls.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(native.controls[i].widget);
        // Icons are QLabels too, so the cast alone does not single out texts. With NoPrefix an
        // ampersand is ordinary text and there is no mnemonic to bind.
        if (label == nullptr || !IsText(native.controls[i].item->kind) ||
            native.controls[i].item->Has(ControlStyle::NoPrefix)) {
            continue;
        }
        for (std::size_t j = i + 1; j < native.controls.size(); ++j) {
            // Only the focus policy counts here. A control that is hidden or disabled at this
            // point still becomes the buddy, so its label is not tied to a later, unrelated
            // control.
            if (native.controls[j].widget->focusPolicy() != Qt::NoFocus) {
                label->setBuddy(native.controls[j].widget);
                break;
            }
        }
    }
}

// Arrow keys move the focus among the buttons of the focused button's group; an automatic radio button that
// gets the focus is checked as if clicked.
bool MoveInGroup(Dialog& owner, Dialog::Native& native, int step) {
    const Control* focused = native.Holding(native.window->focusWidget());
    if (focused == nullptr || qobject_cast<QAbstractButton*>(focused->widget) == nullptr) {
        return false;
    }
    std::vector<const Control*> members;
    for (const auto& control : native.controls) {
        // isHidden looks at the widget's own flag, so the test does not depend on whether the
        // dialog itself is on screen yet.
        if (control.group == focused->group && qobject_cast<QAbstractButton*>(control.widget) != nullptr &&
            control.widget->isEnabled() && !control.widget->isHidden()) {
            members.push_back(&control);
        }
    }
    const auto at = std::find(members.begin(), members.end(), focused);
    // With no second usable button, or when the focused one is not usable itself, there is nowhere
    // to move.
    if (members.size() < 2 || at == members.end()) {
        return false;
    }
    const auto count = static_cast<std::ptrdiff_t>(members.size());
    // Adding count keeps the dividend from going negative at the first member. With three members,
    // a step of -1 from index 0 gives (0 - 1 + 3) % 3 = 2, and +1 from index 2 gives (2 + 1 + 3) %
    // 3 = 0.
    const auto next = members[static_cast<std::size_t>(((at - members.begin()) + step + count) % count)];
    next->widget->setFocus(Qt::TabFocusReason);
    // The focus has moved by now, so a click handler finds the new button focused. Other buttons
    // only receive the focus, and an arrow key never presses them.
    if (next->item->kind == ControlKind::AutoRadioButton) {
        owner.ClickItem(next->item->id);
    }
    return true;
}

} // namespace

// Expects native.dialog to be set and to outlive the controls, whose records point into it. The
// new window is also stored in native.window, where the factory looks for its parent.
dialogwidgets::DialogWindow* BuildDialogWindow(Dialog& owner, Dialog::Native& native, const Module& module,
                                               QWidget* parent) {
    native.window = new DialogWindow(parent);
    DialogWindow& window = *native.window;
    const DialogTemplate& dialog = *native.dialog;
    const QFont font = TemplateFont(dialog);
    window.setFont(font);
    // The units come from the template's font and scale the window and its controls alike, so they
    // must be known before anything is placed.
    native.units = BaseUnitsOf(font);
    window.setWindowTitle(ToQt(dialog.caption));
    // The template's size is that of the client area, and so is a Qt window's size, which leaves
    // out the title bar.
    const QRect client = ToPixels(native.units, 0, 0, dialog.width, dialog.height);
    window.setFixedSize(client.size());
    // CustomizeWindowHint switches off Qt's default title bar buttons, so only the hints added
    // below apply.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if ((dialog.style & DialogStyle::Caption) != 0) {
        flags |= Qt::WindowTitleHint;
    } else {
        flags |= Qt::FramelessWindowHint;
    }
    if ((dialog.style & DialogStyle::SysMenu) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    window.setWindowFlags(flags);
    if ((dialog.style & DialogStyle::Border) != 0) {
        window.setStyleSheet("QDialog { border: 1px solid black; }");
    }

    native.controls.clear();
    std::size_t group = 0;
    for (const auto& item : dialog.controls) {
        // A control with the Group style opens a new group, and those before the first such
        // control form group 0. Among five controls with the style on the second and fourth, the
        // groups are 0, 1, 1, 2, 2.
        if (item.Has(ControlStyle::Group)) {
            ++group;
        }
        // The list is completed before the first widget is made, because callbacks keep references
        // to its records and a later push_back could move them.
        native.controls.push_back({&item, nullptr, group, {}, 0});
    }
    ControlFactory factory(owner, native, module);
    QWidget* previous = nullptr;
    for (auto& control : native.controls) {
        control.widget = factory.Make(control);
        // Linking each focusable control to the one before it makes Tab follow the template's
        // order.
        if (control.widget->focusPolicy() != Qt::NoFocus) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, control.widget);
            }
            previous = control.widget;
        }
    }
    BindMnemonics(native);
    for (auto& control : native.controls) {
        // Widgets made later lie on top, so a group box listed after the controls it surrounds
        // would cover them and take their clicks. Lowering the boxes once everything exists avoids
        // that.
        if (control.item->kind == ControlKind::GroupBox) {
            control.widget->lower();
        }
    }
    window.onEnter = [&owner] { owner.PressEnter(); };
    window.onEscape = [&owner] { owner.PressEscape(); };
    for (const auto& control : native.controls) {
        // Only buttons get the arrow watcher, as edits and lists need the arrow keys for
        // themselves. It comes on top of a control's other signals and captures owner and native
        // by reference.
        if (qobject_cast<QAbstractButton*>(control.widget) != nullptr) {
            auto* watcher = new ControlWatcher(control.widget);
            watcher->onArrow = [&owner, &native](int step) { return MoveInGroup(owner, native, step); };
            control.widget->installEventFilter(watcher);
        }
    }
    return native.window;
}

} // namespace platform
