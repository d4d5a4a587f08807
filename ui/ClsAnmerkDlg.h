#pragma once

#include "calendar/TerminSatz.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"

// Edits the notes of one appointment of the store. OK stores them and ends with 1; Cancel ends with 2 and
// changes nothing, as OK does (after saying so) when the appointment has gone meanwhile.
class ClsAnmerkDlg : public platform::Dialog {
public:
    static constexpr int kMaxNotesChars = 32000;

    // appointment: the identity of an appointment of TerminListe.
    ClsAnmerkDlg(platform::Window* parent, const platform::Module& module, RecordId appointment);

    void SetupWindow() override;
    void CmOk() override;

private:
    RecordId appointment_;
};
