#include "platform/Dialog.h"

#include "platform/Charset.h"
#include "platform/DialogWidgets.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "platform/PainterSurface.h"
#include "platform/QtPictures.h"
#include "platform/ResourcePictures.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace platform {

using namespace dialogwidgets;

namespace {

constexpr int kIconSide = 32;

QString ToQt(std::string_view ansi) {
    return QString::fromStdU16String(Cp1252ToUtf16(ansi));
}

std::string FromQt(const QString& text) {
    return Utf16ToCp1252(text.toStdU16String());
}

bool IsText(ControlKind kind) {
    return kind == ControlKind::LeftText || kind == ControlKind::CenterText || kind == ControlKind::RightText;
}

bool IsButton(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton;
}

bool IsRadio(ControlKind kind) {
    return kind == ControlKind::RadioButton || kind == ControlKind::AutoRadioButton;
}

bool IsCombo(ControlKind kind) {
    return kind == ControlKind::DropDownList || kind == ControlKind::DropDown;
}

// Qt reads '&' as a mnemonic as the system does; a text without prefix shows it as it is.
QString LabelText(const ControlTemplate& control, std::string_view ansi) {
    QString text = ToQt(ansi);
    if (control.Has(ControlStyle::NoPrefix)) {
        text.replace('&', "&&");
    }
    return text;
}

Qt::ScrollBarPolicy ScrollPolicy(const ControlTemplate& control, std::uint32_t bit) {
    return control.Has(bit) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
}

} // namespace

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
    QPointer<DialogWindow> window;
    std::vector<Control> controls;
    BaseUnits units;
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

namespace {

using Control = Dialog::Native::Control;

// Runs f with notifications of the program's own change held back.
template <typename F> auto Quietly(bool& quiet, F&& f) {
    const bool before = quiet;
    quiet = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{quiet, before};
    return f();
}

QListWidget* List(const Control* control) {
    return control != nullptr ? qobject_cast<QListWidget*>(control->widget) : nullptr;
}

QComboBox* Combo(const Control* control) {
    return control != nullptr ? qobject_cast<QComboBox*>(control->widget) : nullptr;
}

QAbstractButton* Button(const Control* control) {
    return control != nullptr ? qobject_cast<QAbstractButton*>(control->widget) : nullptr;
}

int CountOf(const Control* control) {
    if (auto* list = List(control)) {
        return list->count();
    }
    if (auto* combo = Combo(control)) {
        return combo->count();
    }
    return LB_ERR;
}

// The text of an item whose index the caller has checked.
QString ItemText(const Control* control, int index) {
    if (auto* list = List(control)) {
        return list->item(index)->text();
    }
    return Combo(control)->itemText(index);
}

// Where a sorted list takes a new item: after every item that does not sort behind it.
int SortedPosition(const Control* control, std::string_view text) {
    int low = 0;
    int high = CountOf(control);
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (CompareAnsi(text, FromQt(ItemText(control, middle))) < 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

QString EditText(const Control& control) {
    if (auto* line = qobject_cast<QLineEdit*>(control.widget)) {
        return line->text();
    }
    if (auto* area = qobject_cast<QPlainTextEdit*>(control.widget)) {
        // The system's multi-line edits hold line breaks as CR LF.
        return area->toPlainText().replace('\n', "\r\n");
    }
    if (auto* combo = Combo(&control)) {
        return combo->isEditable() ? combo->lineEdit()->text() : combo->currentText();
    }
    return {};
}

void PutEditText(Control& control, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(control.widget)) {
        line->setText(text);
        line->setCursorPosition(0);
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(control.widget)) {
        const QSignalBlocker blocker(area);
        QString plain = text;
        area->setPlainText(plain.replace("\r\n", "\n"));
        control.accepted = area->toPlainText();
        return;
    } else if (auto* combo = Combo(&control); combo != nullptr && combo->isEditable()) {
        combo->lineEdit()->setText(text);
    }
    control.accepted = text;
}

} // namespace

Dialog::Dialog(Window* parent, const Module& module, unsigned templateId)
    : Window(parent), templateId_(templateId), module_(module), dialog_(std::make_unique<Native>()) {}

Dialog::~Dialog() {
    dialog_->closing = true;
    delete dialog_->window.data();
}

const DialogTemplate* Dialog::Template() const {
    return dialog_->dialog ? &*dialog_->dialog : nullptr;
}

bool Dialog::Build() {
    if (IsCreated()) {
        return dialog_->window != nullptr && dialog_->dialog.has_value();
    }
    auto decoded = LoadDialogTemplate(module_, templateId_);
    if (!decoded.dialog) {
        error_ = decoded.error;
        std::fprintf(stderr, "kalvento: %s\n", error_.c_str());
        return false;
    }
    dialog_->dialog = std::move(decoded.dialog);
    Window::Create();
    if (!dialog_->focusSet) {
        for (const auto& control : dialog_->controls) {
            if (control.item->Has(ControlStyle::TabStop) && control.widget->isEnabled() &&
                !control.widget->isHidden()) {
                control.widget->setFocus();
                break;
            }
        }
    }
    return true;
}

int Dialog::Execute() {
    running_ = true;
    result_ = 0;
    if (!Build()) {
        running_ = false;
        return -1;
    }
    if (!running_) {
        return result_; // ended while it was set up
    }
    if (ModalDriver* driver = ModalDriver::Installed()) {
        QTimer::singleShot(0, dialog_->window, [this, driver] { driver->Work(*this); });
    }
    dialog_->window->exec();
    running_ = false;
    return result_;
}

bool Dialog::Create() {
    running_ = true;
    if (!Build()) {
        running_ = false;
        return false;
    }
    if (running_) {
        dialog_->window->show();
    }
    return true;
}

void Dialog::EndDialog(int result) {
    result_ = result;
    if (!running_) {
        return;
    }
    running_ = false;
    if (dialog_->window) {
        if (dialog_->window->isModal()) {
            dialog_->window->done(result);
        } else {
            dialog_->window->hide();
        }
    }
}

void Dialog::CmOk() {
    if (CanClose()) {
        EndDialog(IDOK);
    }
}

void Dialog::CmCancel() {
    EndDialog(IDCANCEL);
}

bool Dialog::RouteCommand(unsigned id) {
    if (Window::RouteCommand(id)) {
        return true;
    }
    if (id == IDOK) {
        CmOk();
        return true;
    }
    if (id == IDCANCEL) {
        CmCancel();
        return true;
    }
    return false;
}

void Dialog::OnNotify(int id, unsigned code, NotifyHandler handler) {
    notifications_[{id, code}] = std::move(handler);
}

void Dialog::Notify(int id, unsigned code) {
    if (dialog_->closing || (dialog_->quiet && code != EN_CHANGE)) {
        return;
    }
    if (const auto found = notifications_.find({id, code}); found != notifications_.end()) {
        const NotifyHandler handler = found->second;
        handler();
    } else if (code == BN_CLICKED && id >= 0) {
        RouteCommand(static_cast<unsigned>(id));
    }
}

// ---- building the widgets ----

namespace {

// What the controls' callbacks reach; they outlive the factory that makes them.
struct Link {
    Dialog* owner;
    Dialog::Native* native;
    void Send(int id, unsigned code) const { DialogNotifier::Send(*owner, id, code); }
};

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
            break;
        }
        return new QScrollBar(item.kind == ControlKind::HScrollBar ? Qt::Horizontal : Qt::Vertical, Parent());
    }

    QWidget* MakeText(const ControlTemplate& item) {
        auto* label = new QLabel(LabelText(item, item.text), Parent());
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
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
        const bool numbered = name.size() > 1 && name.front() == '#';
        const auto picture =
            numbered ? LoadIconPicture(module_, static_cast<unsigned>(std::atoi(name.c_str() + 1)))
                     : LoadIconPicture(module_, name);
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
        const QColor colour = item.kind == ControlKind::BlackFrame || item.kind == ControlKind::BlackRect
                                  ? Qt::black
                              : item.kind == ControlKind::WhiteFrame || item.kind == ControlKind::WhiteRect
                                  ? Qt::white
                                  : frame->palette().color(QPalette::Mid);
        QPalette palette = frame->palette();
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
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [link = link_, &control, edit, uppercase](const QString& typed) {
                             QString text = uppercase ? typed.toUpper() : typed;
                             if (control.limit > 0 && text.size() > control.limit &&
                                 text.size() > control.accepted.size()) {
                                 text = control.accepted;
                             }
                             if (text != typed) {
                                 const int cursor =
                                     std::min<int>(edit->cursorPosition(), static_cast<int>(text.size()));
                                 edit->setText(text);
                                 edit->setCursorPosition(cursor);
                             }
                             control.accepted = text;
                         });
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
        const bool wraps = !item.Has(ControlStyle::HScroll) && !item.Has(ControlStyle::AutoHScroll);
        area->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        QObject::connect(area, &QPlainTextEdit::textChanged, area, [link = link_, &control, area, id] {
            const QString text = area->toPlainText();
            if (control.limit > 0 && text.size() > control.limit && text.size() > control.accepted.size()) {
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
            painted->setFocusPolicy(Qt::NoFocus);
            painted->onClick = [link = link_, id] { link.Send(id, BN_CLICKED); };
            return painted;
        }
        auto* button = new QPushButton(ToQt(item.text), Parent());
        button->setAutoDefault(false);
        button->setDefault(item.kind == ControlKind::DefPushButton);
        QObject::connect(button, &QPushButton::clicked, button,
                         [link = link_, id] { link.Send(id, BN_CLICKED); });
        return button;
    }

    QWidget* MakeCheckBox(const ControlTemplate& item) {
        auto* box = new DialogCheckBox(ToQt(item.text), Parent(), item.kind == ControlKind::AutoCheckBox);
        const int id = item.id;
        QObject::connect(box, &QCheckBox::clicked, box, [link = link_, id] { link.Send(id, BN_CLICKED); });
        return box;
    }

    QWidget* MakeRadioButton(Control& control) {
        const ControlTemplate& item = *control.item;
        auto* radio = new DialogRadioButton(ToQt(item.text), Parent());
        if (item.kind == ControlKind::AutoRadioButton) {
            radio->onAutoCheck = [link = link_, &control] { CheckInGroup(*link.native, control); };
        }
        const int id = item.id;
        QObject::connect(radio, &QRadioButton::clicked, radio,
                         [link = link_, id] { link.Send(id, BN_CLICKED); });
        return radio;
    }

    // An automatic radio button that the user picks is the only one on among the group's radio buttons.
    static void CheckInGroup(Dialog::Native& native, const Control& picked) {
        for (auto& other : native.controls) {
            if (other.group == picked.group && IsRadio(other.item->kind)) {
                static_cast<QAbstractButton*>(other.widget)->setChecked(&other == &picked);
            }
        }
    }

    QWidget* MakeList(const ControlTemplate& item) {
        auto* list = new QListWidget(Parent());
        list->setSelectionMode(item.Has(ControlStyle::MultipleSel) ? QAbstractItemView::MultiSelection
                                                                   : QAbstractItemView::SingleSelection);
        list->setVerticalScrollBarPolicy(ScrollPolicy(item, ControlStyle::VScroll));
        list->setHorizontalScrollBarPolicy(ScrollPolicy(item, ControlStyle::HScroll));
        list->setUniformItemSizes(true);
        if (item.Has(ControlStyle::UseTabStops)) {
            // The system's default stop lies every 32 dialog units.
            list->setItemDelegate(new TabStopDelegate(list, 32 * native_.units.x / 4));
        }
        const int id = item.id;
        QObject::connect(list, &QListWidget::currentRowChanged, list,
                         [link = link_, id] { link.Send(id, LBN_SELCHANGE); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                         [link = link_, id] { link.Send(id, LBN_DBLCLK); });
        return list;
    }

    QWidget* MakeCombo(Control& control) {
        const ControlTemplate& item = *control.item;
        auto* combo = new DialogComboBox(Parent());
        const int id = item.id;
        combo->setEditable(item.kind == ControlKind::DropDown);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->onDropDown = [link = link_, id] { link.Send(id, CBN_DROPDOWN); };
        QObject::connect(combo, &QComboBox::activated, combo,
                         [link = link_, id] { link.Send(id, CBN_SELENDOK); });
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                         [link = link_, id] { link.Send(id, CBN_SELCHANGE); });
        if (combo->isEditable()) {
            control.limit = item.limit;
            QLineEdit* edit = combo->lineEdit();
            QObject::connect(edit, &QLineEdit::textEdited, edit,
                             [link = link_, &control, edit, id](const QString& typed) {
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
        if (label == nullptr || !IsText(native.controls[i].item->kind) ||
            native.controls[i].item->Has(ControlStyle::NoPrefix)) {
            continue;
        }
        for (std::size_t j = i + 1; j < native.controls.size(); ++j) {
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
        if (control.group == focused->group && qobject_cast<QAbstractButton*>(control.widget) != nullptr &&
            control.widget->isEnabled() && !control.widget->isHidden()) {
            members.push_back(&control);
        }
    }
    const auto at = std::find(members.begin(), members.end(), focused);
    if (members.size() < 2 || at == members.end()) {
        return false;
    }
    const auto count = static_cast<std::ptrdiff_t>(members.size());
    const auto next = members[static_cast<std::size_t>(((at - members.begin()) + step + count) % count)];
    next->widget->setFocus(Qt::TabFocusReason);
    if (next->item->kind == ControlKind::AutoRadioButton) {
        owner.ClickItem(next->item->id);
    }
    return true;
}

} // namespace

QWidget* Dialog::MakeWidget() {
    auto& native = *dialog_;
    QWidget* parentWidget = Parent() != nullptr ? Parent()->Widget() : nullptr;
    native.window = new DialogWindow(parentWidget);
    DialogWindow& window = *native.window;
    if (!native.dialog) {
        return native.window; // created as a plain window, past Execute and Create: an empty dialog
    }
    const DialogTemplate& dialog = *native.dialog;
    const QFont font = TemplateFont(dialog);
    window.setFont(font);
    native.units = BaseUnitsOf(font);
    window.setWindowTitle(ToQt(dialog.caption));
    const QRect client = ToPixels(native.units, 0, 0, dialog.width, dialog.height);
    window.setFixedSize(client.size());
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
        if (item.Has(ControlStyle::Group)) {
            ++group;
        }
        native.controls.push_back({&item, nullptr, group, {}, 0});
    }
    ControlFactory factory(*this, native, module_);
    QWidget* previous = nullptr;
    for (auto& control : native.controls) {
        control.widget = factory.Make(control);
        if (control.widget->focusPolicy() != Qt::NoFocus) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, control.widget);
            }
            previous = control.widget;
        }
    }
    BindMnemonics(native);
    for (auto& control : native.controls) {
        if (control.item->kind == ControlKind::GroupBox) {
            control.widget->lower();
        }
    }
    window.onEnter = [this] { PressEnter(); };
    window.onEscape = [this] { PressEscape(); };
    for (const auto& control : native.controls) {
        if (qobject_cast<QAbstractButton*>(control.widget) != nullptr) {
            auto* watcher = new ControlWatcher(control.widget);
            watcher->onArrow = [this](int step) { return MoveInGroup(*this, *dialog_, step); };
            control.widget->installEventFilter(watcher);
        }
    }
    return native.window;
}

// ---- controls by id ----

bool Dialog::HasItem(int id) const {
    return dialog_->Find(id) != nullptr;
}

std::string Dialog::GetItemText(int id, int maxChars) const {
    const Control* control = dialog_->Find(id);
    if (control == nullptr || maxChars <= 0) {
        return {};
    }
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control->widget)) {
        text = label->text();
        if (control->item->Has(ControlStyle::NoPrefix)) {
            text.replace("&&", "&");
        }
    } else if (auto* button = Button(control)) {
        text = button->text();
    } else if (auto* box = dynamic_cast<GroupFrame*>(control->widget)) {
        text = box->Title();
    } else if (auto* list = List(control)) {
        text = list->currentRow() >= 0 ? list->currentItem()->text() : QString();
    } else {
        text = EditText(*control);
    }
    std::string ansi = FromQt(text);
    if (ansi.size() > static_cast<std::size_t>(maxChars)) {
        ansi.resize(static_cast<std::size_t>(maxChars));
    }
    return ansi;
}

void Dialog::SetItemText(int id, std::string_view text) {
    Control* control = dialog_->Find(id);
    if (control == nullptr) {
        return;
    }
    const QString qtText = ToQt(text);
    if (auto* label = qobject_cast<QLabel*>(control->widget);
        label != nullptr && IsText(control->item->kind)) {
        label->setText(LabelText(*control->item, text));
    } else if (auto* button = Button(control)) {
        button->setText(qtText);
    } else if (auto* box = dynamic_cast<GroupFrame*>(control->widget)) {
        box->SetTitle(qtText);
    } else if (auto* combo = Combo(control); combo != nullptr && !combo->isEditable()) {
        Quietly(dialog_->quiet,
                [&] { combo->setCurrentIndex(combo->findText(qtText, Qt::MatchFixedString)); });
    } else if (control->item->kind == ControlKind::Edit || IsCombo(control->item->kind)) {
        const QSignalBlocker blocker(control->widget);
        PutEditText(*control, qtText);
        // The system's edit reports the program's change too, even to the same text; a combo box does not.
        if (control->item->kind == ControlKind::Edit) {
            Notify(id, EN_CHANGE);
        }
    }
}

void Dialog::SetItemTextLimit(int id, int limit) {
    if (Control* control = dialog_->Find(id)) {
        control->limit = std::max(limit, 0);
    }
}

void Dialog::ReplaceSelection(int id, std::string_view text) {
    const Control* control = dialog_->Find(id);
    if (control == nullptr) {
        return;
    }
    QString inserted = ToQt(text);
    if (auto* line = qobject_cast<QLineEdit*>(control->widget)) {
        line->insert(inserted);
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(control->widget)) {
        area->insertPlainText(inserted.replace("\r\n", "\n"));
    }
}

void Dialog::SetItemRedraw(int id, bool redraw) {
    if (const Control* control = dialog_->Find(id)) {
        control->widget->setUpdatesEnabled(redraw);
    }
}

int Dialog::GetCheck(int id) const {
    const auto* button = Button(dialog_->Find(id));
    return button != nullptr && button->isChecked() ? BF_CHECKED : BF_UNCHECKED;
}

void Dialog::SetCheck(int id, int state) {
    if (auto* button = Button(dialog_->Find(id)); button != nullptr && button->isCheckable()) {
        button->setChecked(state != BF_UNCHECKED);
    }
}

void Dialog::CheckRadioButton(int firstId, int lastId, int checkedId) {
    if (!dialog_->window) {
        return;
    }
    for (auto& control : dialog_->controls) {
        const int id = control.item->id;
        if (IsRadio(control.item->kind) && id >= firstId && id <= lastId) {
            static_cast<QAbstractButton*>(control.widget)->setChecked(id == checkedId);
        }
    }
}

void Dialog::EnableItem(int id, bool enabled) {
    if (Control* control = dialog_->Find(id)) {
        control->widget->setEnabled(enabled);
    }
}

bool Dialog::IsItemEnabled(int id) const {
    const Control* control = dialog_->Find(id);
    return control != nullptr && control->widget->isEnabled();
}

void Dialog::ShowItem(int id, bool visible) {
    if (Control* control = dialog_->Find(id)) {
        control->widget->setHidden(!visible);
    }
}

bool Dialog::IsItemVisible(int id) const {
    const Control* control = dialog_->Find(id);
    return control != nullptr && !control->widget->isHidden();
}

void Dialog::SetFocusItem(int id) {
    if (Control* control = dialog_->Find(id)) {
        control->widget->setFocus(Qt::OtherFocusReason);
        dialog_->focusSet = true;
    }
}

int Dialog::FocusedItem() const {
    if (!dialog_->window) {
        return -1;
    }
    const Control* control = dialog_->Holding(dialog_->window->focusWidget());
    return control != nullptr ? control->item->id : -1;
}

// ---- list boxes and combo boxes ----

int Dialog::AddString(int id, std::string_view text) {
    const Control* control = dialog_->Find(id);
    if (control == nullptr || CountOf(control) == LB_ERR) {
        return LB_ERR;
    }
    const bool sorted = control->item->Has(ControlStyle::Sort);
    return InsertString(id, sorted ? SortedPosition(control, text) : CountOf(control), text);
}

int Dialog::InsertString(int id, int index, std::string_view text) {
    const Control* control = dialog_->Find(id);
    const int count = CountOf(control);
    if (count == LB_ERR || index < -1 || index > count) {
        return LB_ERR;
    }
    const int at = index == -1 ? count : index;
    Quietly(dialog_->quiet, [&] {
        if (auto* list = List(control)) {
            list->insertItem(at, ToQt(text));
        } else if (auto* combo = Combo(control)) {
            const int selected = combo->currentIndex();
            combo->insertItem(at, ToQt(text));
            // A combo box of the system selects nothing by itself.
            combo->setCurrentIndex(selected < 0 ? -1 : (selected >= at ? selected + 1 : selected));
        }
    });
    return at;
}

int Dialog::DeleteString(int id, int index) {
    const Control* control = dialog_->Find(id);
    const int count = CountOf(control);
    if (count == LB_ERR || index < 0 || index >= count) {
        return LB_ERR;
    }
    Quietly(dialog_->quiet, [&] {
        if (auto* list = List(control)) {
            delete list->takeItem(index);
        } else if (auto* combo = Combo(control)) {
            combo->removeItem(index);
        }
    });
    return count - 1;
}

void Dialog::ClearList(int id) {
    const Control* control = dialog_->Find(id);
    Quietly(dialog_->quiet, [&] {
        if (auto* list = List(control)) {
            list->clear();
        } else if (auto* combo = Combo(control)) {
            combo->clear();
        }
    });
}

int Dialog::GetCount(int id) const {
    return CountOf(dialog_->Find(id));
}

std::string Dialog::GetString(int id, int index) const {
    const Control* control = dialog_->Find(id);
    if (index < 0 || index >= CountOf(control)) {
        return {};
    }
    return FromQt(ItemText(control, index));
}

int Dialog::GetSelIndex(int id) const {
    const Control* control = dialog_->Find(id);
    if (auto* list = List(control)) {
        const int row = list->currentRow();
        return row >= 0 && list->item(row)->isSelected() ? row : LB_ERR;
    }
    if (auto* combo = Combo(control)) {
        return combo->currentIndex();
    }
    return LB_ERR;
}

int Dialog::SetSelIndex(int id, int index) {
    const Control* control = dialog_->Find(id);
    const int count = CountOf(control);
    if (count == LB_ERR || index < -1 || index >= count) {
        return LB_ERR;
    }
    Quietly(dialog_->quiet, [&] {
        if (auto* list = List(control)) {
            list->setCurrentRow(index);
            if (index == -1) {
                list->clearSelection();
            }
        } else if (auto* combo = Combo(control)) {
            combo->setCurrentIndex(index);
        }
    });
    return index;
}

int Dialog::FindString(int id, int start, std::string_view prefix) const {
    const Control* control = dialog_->Find(id);
    const int count = CountOf(control);
    if (count == LB_ERR || count == 0) {
        return LB_ERR;
    }
    const int first = start < 0 || start >= count ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        const int index = (first + n) % count;
        const std::string item = GetString(id, index);
        if (CompareAnsiNoCase(item.substr(0, prefix.size()), prefix) == 0) {
            return index;
        }
    }
    return LB_ERR;
}

std::intptr_t Dialog::GetItemData(int id, int index) const {
    const Control* control = dialog_->Find(id);
    if (index < 0 || index >= CountOf(control)) {
        return LB_ERR;
    }
    const QVariant data = List(control) != nullptr ? List(control)->item(index)->data(Qt::UserRole)
                                                   : Combo(control)->itemData(index);
    return static_cast<std::intptr_t>(data.toLongLong());
}

bool Dialog::SetItemData(int id, int index, std::intptr_t data) {
    const Control* control = dialog_->Find(id);
    if (index < 0 || index >= CountOf(control)) {
        return false;
    }
    const QVariant value = QVariant::fromValue(static_cast<qlonglong>(data));
    if (auto* list = List(control)) {
        list->item(index)->setData(Qt::UserRole, value);
    } else {
        Combo(control)->setItemData(index, value);
    }
    return true;
}

void Dialog::SetTabStops(int id, const std::vector<int>& stops) {
    auto* list = List(dialog_->Find(id));
    auto* delegate = list != nullptr ? dynamic_cast<TabStopDelegate*>(list->itemDelegate()) : nullptr;
    if (delegate == nullptr) {
        return;
    }
    std::vector<int> pixels;
    for (const int stop : stops) {
        pixels.push_back(stop * dialog_->units.x / 4);
    }
    delegate->SetStops(std::move(pixels));
    list->viewport()->update();
}

// ---- what a user does ----

void Dialog::ClickItem(int id) {
    const Control* control = dialog_->Find(id);
    if (control == nullptr || !control->widget->isEnabled() || control->widget->isHidden()) {
        return;
    }
    if (auto* button = Button(control)) {
        button->click();
    } else if (auto* painted = dynamic_cast<PaintedButton*>(control->widget);
               painted != nullptr && painted->onClick) {
        painted->onClick();
    }
}

void Dialog::TypeItemText(int id, std::string_view text) {
    Control* control = dialog_->Find(id);
    if (control == nullptr || !control->widget->isEnabled()) {
        return;
    }
    QString typed = ToQt(text);
    if (control->limit > 0 && typed.size() > control->limit) {
        typed.truncate(control->limit);
    }
    // The typed text replaces the whole content in one change.
    if (auto* line = qobject_cast<QLineEdit*>(control->widget); line != nullptr && !line->isReadOnly()) {
        line->selectAll();
        line->insert(typed);
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(control->widget);
               area != nullptr && !area->isReadOnly()) {
        {
            const QSignalBlocker blocker(area);
            area->selectAll();
            area->insertPlainText(typed);
        }
        emit area->textChanged();
    } else if (auto* combo = Combo(control); combo != nullptr && combo->isEditable()) {
        combo->lineEdit()->selectAll();
        combo->lineEdit()->insert(typed);
    }
}

void Dialog::ChooseItem(int id, int index) {
    const Control* control = dialog_->Find(id);
    if (control == nullptr || !control->widget->isEnabled() || index < 0 || index >= CountOf(control)) {
        return;
    }
    if (auto* list = List(control)) {
        list->setCurrentRow(index);
    } else if (auto* combo = Combo(control)) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
}

void Dialog::RightClickItem(int id, Point inItem) {
    const Control* control = dialog_->Find(id);
    if (control == nullptr || !control->widget->isEnabled()) {
        return;
    }
    const QPointF local(inItem.x, inItem.y);
    QMouseEvent press(QEvent::MouseButtonPress, local, control->widget->mapToGlobal(local), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(control->widget, &press);
}

void Dialog::OnItemRightClick(int id, RightClickHandler handler) {
    const Control* control = dialog_->Find(id);
    if (control == nullptr) {
        return;
    }
    auto* watcher = new ControlWatcher(control->widget);
    watcher->onRightClick = [handler = std::move(handler)](QPoint global) {
        handler(Point{global.x(), global.y()});
    };
    control->widget->installEventFilter(watcher);
}

void Dialog::MoveTo(Point screen) {
    if (dialog_->window) {
        dialog_->window->move(screen.x, screen.y);
    }
}

void Dialog::DoubleClickItem(int id, int index) {
    ChooseItem(id, index);
    if (auto* list = List(dialog_->Find(id)); list != nullptr && list->currentRow() == index) {
        emit list->itemDoubleClicked(list->item(index));
    }
}

void Dialog::PressEnter() {
    auto& native = *dialog_;
    const Control* focused = native.window ? native.Holding(native.window->focusWidget()) : nullptr;
    if (focused != nullptr && IsButton(focused->item->kind)) {
        ClickItem(focused->item->id);
        return;
    }
    for (const auto& control : native.controls) {
        if (control.item->kind == ControlKind::DefPushButton) {
            // A default button that cannot be pressed makes Enter do nothing.
            ClickItem(control.item->id);
            return;
        }
    }
    Notify(IDOK, BN_CLICKED);
}

void Dialog::PressEscape() {
    Notify(IDCANCEL, BN_CLICKED);
}

void Dialog::SetItemPainter(int id, ItemPainter painter) {
    const Control* control = dialog_->Find(id);
    auto* painted = control != nullptr ? dynamic_cast<PaintedButton*>(control->widget) : nullptr;
    if (painted == nullptr) {
        return;
    }
    painted->onPaint = [painted, painter = std::move(painter)](QPainter& qt) {
        DeviceContext dc(std::make_unique<PainterSurface>(qt, painted->logicalDpiY(), painted->size()));
        painter(dc, Rect{0, 0, painted->width(), painted->height()});
    };
    painted->update();
}

void Dialog::InvalidateItem(int id) {
    if (const Control* control = dialog_->Find(id)) {
        control->widget->update();
    }
}

Rect Dialog::ItemRect(int id) const {
    const Control* control = dialog_->Find(id);
    if (control == nullptr) {
        return {};
    }
    const QRect place = control->widget->geometry();
    return Rect{place.left(), place.top(), place.right() + 1, place.bottom() + 1};
}

} // namespace platform
