#pragma once

#include "calendar/TerminSatz.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"

// Sets a new reminder for one appointment of the store: its old lead time is shown, the time left until
// its start is offered. OK sets the reminder and ends with 2, as Cancel does; a lead time out of range is
// refused with a message and the dialog stays open; an appointment gone meanwhile is reported and left.
class ClsVorwarnZeitDlg : public platform::Dialog {
public:
    static constexpr int kMaxLeadDays = 999;

    // appointment: the identity of an appointment of TerminListe.
    ClsVorwarnZeitDlg(platform::Window* parent, const platform::Module& module, RecordId appointment);

    void SetupWindow() override;
    void CmOk() override;

private:
    void ShowOldLeadTime(const TerminSatz& appointment);
    void OfferTimeUntilStart(const TerminSatz& appointment);

    RecordId appointment_;
};
