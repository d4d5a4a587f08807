#pragma once

#include "platform/Dialog.h"

#include <cstdint>

// The base of dialogs that edit a list of records through a form: the records in list box 120 or combo box
// 140, the form's edits 200-299 and check boxes 300-399, and the buttons Add 100, Remove 101, Change 102,
// New 103, Close 2 and Help 119. It tracks the user's edits of the form, enables the buttons to match and
// asks before an edit not yet taken over is thrown away; the derived dialog does the record work.
class ClsListEditDlg : public platform::Dialog {
public:
    static constexpr int kAdd = 100;
    static constexpr int kRemove = 101;
    static constexpr int kChange = 102;
    static constexpr int kNew = 103;
    static constexpr int kClose = 2;
    static constexpr int kHelp = 119;
    static constexpr int kList = 120;
    static constexpr int kCombo = 140;

    ClsListEditDlg(platform::Window* parent, const platform::Module& module, unsigned templateId);
    ~ClsListEditDlg() override;
    ClsListEditDlg(const ClsListEditDlg&) = delete;
    ClsListEditDlg& operator=(const ClsListEditDlg&) = delete;

    void SetupWindow() override;
    // Asks text 1152 while the form holds changes; false keeps what the user was about to throw away.
    bool CanClose() override;
    // Enter ends nothing here: the form has no OK, and a multi-line field takes the line break.
    void CmOk() override;

    bool IsSaved() const { return saved_; }
    bool IsChanged() const { return changed_; }
    bool IsLoaded() const { return loaded_; }
    // While on, the program's own filling of the form does not count as a user edit.
    void SetChanging(bool changing) { changing_ = changing; }

protected:
    // Every notification from a control of the form or the list, before its handler runs.
    virtual void EvCommand(int id, unsigned code);
    virtual void Remove();
    virtual void ClearFields() {}
    // False when nothing was stored; the form then keeps its state.
    virtual bool AddRecord() { return false; }
    virtual bool FillList() { return false; }
    virtual void UpdateButtons();
    virtual void AfterFill() {}
    virtual bool LoadRecord(int index);
    virtual bool CanAdd() { return true; }
    virtual bool CanChange() { return true; }
    virtual bool CanRemove() { return true; }

    void CmAdd();
    void CmChange();
    void CmNew();
    void CmClose();
    void CmHelp();

    // The result of Close: 1 when a record was added or removed since the dialog opened.
    void MarkSaved() { saved_ = true; }
    void ClearChanged() { changed_ = false; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }
    bool IsReplacing() const { return replacing_; }
    void SetReplacing(bool replacing) { replacing_ = replacing; }

private:
    void WatchFormControls();
    void TakeFromList(int listId, unsigned code);

    bool replacing_ = false;
    bool loaded_ = false;
    bool changed_ = false;
    bool changing_ = false;
    bool saved_ = false;
};
