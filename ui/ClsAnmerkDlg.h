#pragma once

#include "calendar/TerminSatz.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"

// Edits the notes of one appointment of the store. OK stores them and ends with 1; Cancel ends with 2 and
// changes nothing.
class ClsAnmerkDlg : public platform::Dialog {
public:
    static constexpr int kMaxNotesChars = 32000;

    // appointment: the record inside the store; it must outlive the dialog.
    ClsAnmerkDlg(platform::Window* parent, const platform::Module& module, TerminSatz& appointment);

    void SetupWindow() override;
    void CmOk() override;

private:
    TerminSatz& appointment_;
};
