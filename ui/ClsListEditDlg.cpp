/*
 * Keeps the state of a form that edits the records of a list. Form and list notifications pass
 * through EvCommand, which marks user edits and hands list events to TakeFromList, while the
 * buttons run the Cm methods registered in the constructor. Virtual hooks do the record work;
 * afterwards changed_, loaded_ and saved_ decide the enabled buttons, the question in CanClose and
 * the dialog's result.
 */
#include "ui/ClsListEditDlg.h"

#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kFirstEdit = 200;
constexpr int kLastEdit = 299;
constexpr int kFirstCheck = 300;
constexpr int kLastCheck = 399;

bool IsFormEdit(int id, unsigned code) {
    return code == platform::EN_CHANGE && id >= kFirstEdit && id <= kLastEdit;
}

bool IsFormCheck(int id, unsigned code) {
    return code == platform::BN_CLICKED && id >= kFirstCheck && id <= kLastCheck;
}

} // namespace

ClsListEditDlg::ClsListEditDlg(platform::Window* parent, const platform::Module& module, unsigned templateId)
    : Dialog(parent, module, templateId) {
    OnCommand(kAdd, [this] { CmAdd(); });
    OnCommand(kRemove, [this] { Remove(); });
    OnCommand(kChange, [this] { CmChange(); });
    OnCommand(kNew, [this] { CmNew(); });
    OnCommand(kClose, [this] { CmClose(); });
    OnCommand(kHelp, [this] { CmHelp(); });
}

ClsListEditDlg::~ClsListEditDlg() = default;

void ClsListEditDlg::SetupWindow() {
    Dialog::SetupWindow();
    WatchFormControls();
    // The flags are reset before the list is filled, and the buttons come last because they depend
    // on the flags and on what the hooks prepared.
    saved_ = false;
    changed_ = false;
    loaded_ = false;
    FillList();
    AfterFill();
    UpdateButtons();
}

void ClsListEditDlg::WatchFormControls() {
    for (int id = kFirstEdit; id <= kLastEdit; ++id) {
        if (HasItem(id)) {
            OnNotify(id, platform::EN_CHANGE, [this, id] { EvCommand(id, platform::EN_CHANGE); });
        }
    }
    for (int id = kFirstCheck; id <= kLastCheck; ++id) {
        if (HasItem(id)) {
            OnNotify(id, platform::BN_CLICKED, [this, id] { EvCommand(id, platform::BN_CLICKED); });
        }
    }
    // Both lists get the same three codes, so TakeFromList has to test the code together with the
    // control's id.
    for (const int list : {kList, kCombo}) {
        for (const unsigned code : {platform::LBN_SELCHANGE, platform::LBN_DBLCLK, platform::CBN_SELENDOK}) {
            OnNotify(list, code, [this, list, code] { EvCommand(list, code); });
        }
    }
}

void ClsListEditDlg::EvCommand(int id, unsigned code) {
    // Comes before the routing below, so a check box's own command handler already finds changed_
    // set.
    if (!changing_ && (IsFormEdit(id, code) || IsFormCheck(id, code))) {
        changed_ = true;
        UpdateButtons();
    }
    if (id == kList || id == kCombo) {
        TakeFromList(id, code);
    } else if (code == platform::BN_CLICKED) {
        RouteCommand(static_cast<unsigned>(id));
    }
}

// After a record is loaded, changed_ is false and only Remove can be enabled. The first edit turns
// that round: Remove goes off, Add may go on, and Change too because loaded_ is true.
void ClsListEditDlg::UpdateButtons() {
    EnableItem(kAdd, changed_ && CanAdd());
    EnableItem(kChange, changed_ && loaded_ && CanChange());
    EnableItem(kRemove, !changed_ && CanRemove());
}

bool ClsListEditDlg::CanClose() {
    if (!changed_) {
        return true;
    }
    return platform::ShowMessageBox(Handle(), LoadLangText(IDS_UNSAVED_CHANGES),
                                    LoadLangText(IDS_WARNING_CAPTION),
                                    platform::MB_YESNO | platform::MB_ICONWARNING) == platform::IDYES;
}

void ClsListEditDlg::CmOk() {}

void ClsListEditDlg::Remove() {
    changed_ = false;
    saved_ = true;
}

bool ClsListEditDlg::LoadRecord(int /*index*/) {
    return false;
}

void ClsListEditDlg::CmAdd() {
    if (!AddRecord()) {
        return;
    }
    FillList();
    loaded_ = true;
    changed_ = false;
    UpdateButtons();
    saved_ = true;
}

// Replaces a record by removing and then adding it. replacing_ stays on across both commands, so
// their handlers can tell a replacement from a separate Remove or Add through IsReplacing.
void ClsListEditDlg::CmChange() {
    replacing_ = true;
    RouteCommand(kRemove);
    RouteCommand(kAdd);
    replacing_ = false;
}

void ClsListEditDlg::CmNew() {
    if (!CanClose()) {
        return;
    }
    // Emptying the fields can send change notifications; with changing_ on, EvCommand does not
    // take them for user edits.
    changing_ = true;
    ClearFields();
    changing_ = false;
    loaded_ = false;
    changed_ = false;
    UpdateButtons();
}

void ClsListEditDlg::CmClose() {
    if (CanClose()) {
        EndDialog(saved_ ? 1 : 0);
    }
}

void ClsListEditDlg::CmHelp() {
    platform::MessageBeep(0);
}

// A double click or a confirmed choice loads the record; a selection merely moved over loads nothing, so
// it must not make a later Change replace a record the form never showed.
void ClsListEditDlg::TakeFromList(int listId, unsigned code) {
    const bool confirmed = (listId == kList && code == platform::LBN_DBLCLK) ||
                           (listId == kCombo && code == platform::CBN_SELENDOK);
    if (!confirmed) {
        return;
    }
    const int index = GetSelIndex(listId);
    // The index is tested first, so without a selection the user is not asked about unsaved
    // changes.
    if (index < 0 || !CanClose()) {
        return;
    }
    if (LoadRecord(index)) {
        loaded_ = true;
        // Cleared after LoadRecord, since filling the fields may itself have set the flag.
        changed_ = false;
        UpdateButtons();
    }
}
