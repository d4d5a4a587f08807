/*
 * Runs dialogs built from resource templates on Qt widgets and gives the program access to their
 * controls by numeric id, in the manner of the Windows dialog calls. Execute and Create both go
 * through Build, which decodes the template and creates the window; EndDialog stores the result
 * and closes it. Widget events arrive at Notify, which calls a registered handler or passes a
 * click on as a command. Changes made by the program set a shared quiet flag or block signals,
 * while the functions that act for a user let notifications through.
 */
#include "platform/Dialog.h"

#include "platform/DialogNative.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "platform/PainterSurface.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

namespace platform {

using namespace dialogwidgets;

namespace {

using Control = Dialog::Native::Control;

// Runs f with notifications of the program's own change held back.
template <typename F> auto Quietly(bool& quiet, F&& f) {
    // The former value is put back rather than false, so a nested call does not end the quiet of
    // the outer one. The destructor does it after f has run, also when f throws.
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
    // Null goes through as null, so callers can hand over the result of Find unchecked and test
    // once for both a missing control and a wrong type.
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
    // LB_ERR doubles as the answer to whether a control is a list at all. The range checks below
    // that compare an index with this count alone rely on it being negative.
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
    // A binary search, which needs the items to be in CompareAnsi order already. For B in A, B, B,
    // C it looks at index 2 (B, so low becomes 3), then at index 3 (C, so high becomes 3), and
    // returns 3, behind the equal items.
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
        // setText leaves the cursor at the end, which would scroll a long text so that its
        // beginning is out of sight.
        line->setCursorPosition(0);
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(control.widget)) {
        const QSignalBlocker blocker(area);
        QString plain = text;
        area->setPlainText(plain.replace("\r\n", "\n"));
        // Read back from the widget, so the kept text has the bare line feeds of toPlainText and
        // not the CR LF pairs the caller passed.
        control.accepted = area->toPlainText();
        return;
    } else if (auto* combo = Combo(&control); combo != nullptr && combo->isEditable()) {
        combo->lineEdit()->setText(text);
    }
    control.accepted = text;
}

// A mouse event of the left button in the middle of a list's row, as the user's hand gives it.
void ClickRow(QListWidget& list, int row, QEvent::Type type) {
    QListWidgetItem* item = list.item(row);
    // The row is scrolled into view first, because visualItemRect gives viewport coordinates and a
    // row outside the view would put the click outside the viewport.
    list.scrollToItem(item);
    const QPointF at = list.visualItemRect(item).center();
    // Qt's held buttons describe the state after the event, so a release no longer lists the left
    // button.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, list.viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    // Item views take their mouse input through the viewport, not the list widget itself.
    // sendEvent delivers at once, so the handlers have run when this returns.
    QApplication::sendEvent(list.viewport(), &event);
}

} // namespace

Dialog::Dialog(Window* parent, const Module& module, unsigned templateId)
    : Window(parent), templateId_(templateId), module_(module), dialog_(std::make_unique<Native>()) {}

Dialog::~Dialog() {
    // Set before the widgets go, so that signals they send while being deleted are dropped by
    // Notify and reach no handler of a half-destroyed dialog.
    dialog_->closing = true;
    delete dialog_->window.data();
}

const DialogTemplate* Dialog::Template() const {
    return dialog_->dialog ? &*dialog_->dialog : nullptr;
}

bool Dialog::Build() {
    if (IsCreated()) {
        // A window that was created without a template is an empty dialog and counts as a failure
        // here, although it exists.
        return dialog_->window != nullptr && dialog_->dialog.has_value();
    }
    auto decoded = LoadDialogTemplate(module_, templateId_);
    if (!decoded.dialog) {
        error_ = decoded.error;
        std::fprintf(stderr, "kalvento: %s\n", error_.c_str());
        return false;
    }
    // The template has to be in place before the window is made, since MakeWidget builds an empty
    // dialog when there is none.
    dialog_->dialog = std::move(decoded.dialog);
    Window::Create();
    // SetFocusItem sets this flag, so a focus chosen during setup is kept. Otherwise the first
    // enabled, unhidden tab stop in the order of the controls gets it.
    if (!dialog_->focusSet) {
        for (const auto& control : dialog_->controls) {
            // isHidden tells whether the control itself was hidden. isVisible would be false for
            // every control here, as the window has not been shown yet.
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
    if (running_) {
        return -1; // a dialog runs once at a time
    }
    // Set before Build so that EndDialog works during setup: it stores its result and clears the
    // flag, and the window is then never run.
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
        // The timer fires once exec's event loop is turning, so the driver works on a running
        // dialog. With the window as context, the call is dropped if the window is gone by then.
        QTimer::singleShot(0, dialog_->window, [this, driver] { driver->Work(*this); });
    }
    dialog_->window->exec();
    // Also covers a loop that ended without EndDialog, which would otherwise leave the dialog
    // refusing to run again.
    running_ = false;
    return result_;
}

// Shows the dialog without waiting for it. The answer is true even when setup already ended the
// dialog; the window then simply stays unshown.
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
    // Cleared before the window is closed, so a further EndDialog set off by the closing stores
    // its result but does not close a second time.
    running_ = false;
    if (dialog_->window) {
        if (dialog_->window->isModal()) {
            // done makes exec return in Execute. A window that is not modal has no such loop
            // waiting and is hidden instead.
            dialog_->window->done(result);
        } else {
            dialog_->window->hide();
        }
    }
}

void Dialog::CmOk() {
    // CanClose can refuse and keep the dialog open; CmCancel does not ask it.
    if (CanClose()) {
        EndDialog(IDOK);
    }
}

void Dialog::CmCancel() {
    EndDialog(IDCANCEL);
}

bool Dialog::RouteCommand(unsigned id) {
    // Commands handled by Window come first, so a handler for IDOK or IDCANCEL there takes the
    // place of the standard closing.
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
    // There is one handler for each pair of id and code; a later registration replaces the earlier
    // one. One for BN_CLICKED also keeps the click from being routed as a command.
    notifications_[{id, code}] = std::move(handler);
}

void Dialog::Notify(int id, unsigned code) {
    // EN_CHANGE passes even in quiet times, as an edit reports the program's own changes too.
    // While closing, nothing passes.
    if (dialog_->closing || (dialog_->quiet && code != EN_CHANGE)) {
        return;
    }
    if (const auto found = notifications_.find({id, code}); found != notifications_.end()) {
        // Called through a copy, because the handler may register another one for the same pair
        // and so replace the stored function while it runs.
        const NotifyHandler handler = found->second;
        handler();
    } else if (code == BN_CLICKED && id >= 0) {
        RouteCommand(static_cast<unsigned>(id));
    }
}

QWidget* Dialog::MakeWidget() {
    QWidget* parentWidget = Parent() != nullptr ? Parent()->Widget() : nullptr;
    if (!dialog_->dialog) {
        // Created as a plain window, past Execute and Create: an empty dialog.
        dialog_->window = new DialogWindow(parentWidget);
        return dialog_->window;
    }
    return BuildDialogWindow(*this, *dialog_, module_, parentWidget);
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
            // The label holds a literal ampersand as a doubled one where the template asks for no
            // prefix, so the doubling is undone to give back the plain text.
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
    // The limit is applied after the conversion and so counts bytes of the ANSI text, with no
    // place taken for a terminator: a limit of 3 turns abcd into abc.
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
        // MatchFixedString compares whole texts without regard to case. A text that is not in the
        // list gives -1 and so clears the selection.
        Quietly(dialog_->quiet,
                [&] { combo->setCurrentIndex(combo->findText(qtText, Qt::MatchFixedString)); });
    } else if (control->item->kind == ControlKind::Edit || IsCombo(control->item->kind)) {
        // The widget's own change signal is blocked so that the explicit EN_CHANGE below is the
        // single report of the change.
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
        // A limit of 0 means no limit, and negative values become 0. TypeItemText applies it;
        // SetItemText does not.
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
        // Signals are not blocked here, so the widget reports the change as it does for typing.
        // Without a selection the text goes in at the cursor.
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
        // Both ends of the id range count, and the template's kind is what makes the cast below
        // hold.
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
    // Tells the control's own state, so the answer is right even before the dialog is shown.
    return control != nullptr && !control->widget->isHidden();
}

void Dialog::SetFocusItem(int id) {
    if (Control* control = dialog_->Find(id)) {
        control->widget->setFocus(Qt::OtherFocusReason);
        // Keeps Build from moving the focus to the first tab stop afterwards.
        dialog_->focusSet = true;
    }
}

int Dialog::FocusedItem() const {
    if (!dialog_->window) {
        return -1;
    }
    // The focus may sit in an inner widget, such as the line edit of a combo box, so the control
    // that holds it is looked up.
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
    // A missing control also counts as LB_ERR, so no separate null check is needed. An index of -1
    // appends; one equal to the count does the same.
    if (count == LB_ERR || index < -1 || index > count) {
        return LB_ERR;
    }
    const int at = index == -1 ? count : index;
    Quietly(dialog_->quiet, [&] {
        if (auto* list = List(control)) {
            list->insertItem(at, ToQt(text));
        } else if (auto* combo = Combo(control)) {
            // The same item stays selected: with item 2 selected, an insertion at 1 moves the
            // selection to 3, and one at 3 leaves it at 2.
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
            // takeItem only detaches the item and hands its ownership to the caller, so it must be
            // deleted here.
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
        // A list can have a current row that is not selected, and such a row does not count as the
        // selection.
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
    // The search begins behind start and wraps round, so start itself comes last: with 4 items and
    // start 2 the order is 3, 0, 1, 2. From start 3, first is 4 and the modulo brings it to 0.
    const int first = start < 0 || start >= count ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        const int index = (first + n) % count;
        const std::string item = GetString(id, index);
        // substr shortens the item to the prefix's length; an item shorter than the prefix stays
        // whole and cannot match.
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
    // An item that was never given data has an invalid QVariant, which reads as 0.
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
        // Stops are in quarters of the base unit's width. Multiplying first keeps the precision:
        // with a unit of 6 pixels, stop 10 gives 60 / 4 = 15, while dividing first would give 12.
        pixels.push_back(stop * dialog_->units.x / 4);
    }
    delegate->SetStops(std::move(pixels));
    list->viewport()->update();
}

// ---- what a user does ----

void Dialog::ClickItem(int id) {
    const Control* control = dialog_->Find(id);
    // A user cannot click a disabled or hidden control, so nothing happens for one.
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
            // Replacing the content may signal more than once. The blocker's scope must end before
            // the emit below, or that one report would be swallowed as well.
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
        ClickRow(*list, index, QEvent::MouseButtonPress);
        ClickRow(*list, index, QEvent::MouseButtonRelease);
    } else if (auto* combo = Combo(control)) {
        combo->setCurrentIndex(index);
        // Qt sends activated for a user's choice but not for setCurrentIndex, so it is emitted by
        // hand. No quiet is set, as this choice is meant to be reported.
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
    // Each call installs a further watcher and leaves earlier ones in place. The handler receives
    // screen coordinates.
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
    // The index is checked again because handlers run by the first click may have changed the
    // list. Together the row sees press, release, double click and release, the order Qt gives for
    // a real one.
    if (auto* list = List(dialog_->Find(id)); list != nullptr && index >= 0 && index < list->count()) {
        ClickRow(*list, index, QEvent::MouseButtonDblClick);
        ClickRow(*list, index, QEvent::MouseButtonRelease);
    }
}

void Dialog::PressEnter() {
    auto& native = *dialog_;
    const Control* focused = native.window ? native.Holding(native.window->focusWidget()) : nullptr;
    // A focused button takes Enter before the default button does. Without either, the press
    // counts as a click on IDOK.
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
    // Works without a cancel button: a handler registered for IDCANCEL runs, else the command is
    // routed and normally ends in CmCancel.
    Notify(IDCANCEL, BN_CLICKED);
}

void Dialog::SetItemPainter(int id, ItemPainter painter) {
    const Control* control = dialog_->Find(id);
    auto* painted = control != nullptr ? dynamic_cast<PaintedButton*>(control->widget) : nullptr;
    if (painted == nullptr) {
        return;
    }
    painted->onPaint = [painted, painter = std::move(painter)](QPainter& qt) {
        // A fresh context is made for each painting, so selections, colours and objects left over
        // from one do not reach the next. The pointer captured is the widget that stores this
        // function, so it is valid whenever the function is called through it.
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

void Dialog::SetItemFont(int id, const FontSpec& font) {
    if (const Control* control = dialog_->Find(id)) {
        control->widget->setFont(QtFont(font));
    }
}

Size DialogBaseUnits() {
    // The units come from the font of a default template, not from that of an open dialog.
    DialogTemplate system;
    const BaseUnits units = BaseUnitsOf(TemplateFont(system));
    return {units.x, units.y};
}

Rect Dialog::ItemRect(int id) const {
    const Control* control = dialog_->Find(id);
    if (control == nullptr) {
        return {};
    }
    const QRect place = control->widget->geometry();
    // QRect's right and bottom are the last pixels inside, while Rect excludes its end. A control
    // at x 10 with width 50 has right() 59, which becomes 60, so Width() gives 50 again.
    return Rect{place.left(), place.top(), place.right() + 1, place.bottom() + 1};
}

} // namespace platform
