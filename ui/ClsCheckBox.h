#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"

// A check box of a dialog template whose name the user edits in place: a right click opens ClsMiniEdit at
// the mouse. Category boxes (ids 10 to 25) name the categories, the others the address groups.
class ClsCheckBox {
public:
    // twinId: another control of the dialog that shows the same name and is renamed with the box (0: none).
    ClsCheckBox(platform::Dialog& parent, int id, int twinId = 0);

    int Id() const { return id_; }

private:
    void EvRButtonDown(platform::Point screen);

    platform::Dialog& parent_;
    int id_;
    int twinId_;
};

// The caption-less edit box that renames a ClsCheckBox and stores the new name at once; Escape keeps the
// old one.
class ClsMiniEdit : public platform::Dialog {
public:
    ClsMiniEdit(platform::Dialog& owner, int boxId, platform::Point position);
    ~ClsMiniEdit() override;
    ClsMiniEdit(const ClsMiniEdit&) = delete;
    ClsMiniEdit& operator=(const ClsMiniEdit&) = delete;

    void SetupWindow() override;
    void CmOk() override;

private:
    bool IsCategory() const;
    int NameLimit() const;

    platform::Dialog& owner_;
    int boxId_;
    platform::Point position_;
};
