#pragma once

#include "calendar/TerminSatz.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"

// Sets a new reminder for one appointment of the store: its old lead time is shown, the time left until
// its start is offered. OK sets the reminder and ends with 2, as Cancel does; a lead time out of range is
// refused with a message and the dialog stays open.
class ClsVorwarnZeitDlg : public platform::Dialog {
public:
    static constexpr int kMaxLeadDays = 999;

    // appointment: the record inside the store; it must outlive the dialog.
    ClsVorwarnZeitDlg(platform::Window* parent, const platform::Module& module, TerminSatz& appointment);

    void SetupWindow() override;
    void CmOk() override;

private:
    void ShowOldLeadTime();
    void OfferTimeUntilStart();

    TerminSatz& appointment_;
};
