#pragma once

#include "calendar/ClsListe.h"
#include "calendar/DatumZeit.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"

#include <string>

// The popup of a due reminder. It shows the first pending appointment whose reminder is the frame's
// NextAlarm, starts the appointment's autostart program instead when its notes name one, and on OK writes
// the typed date, time, notes, lead time and done mark back into the store.
class ClsVorwarnDlg : public platform::Dialog {
public:
    ClsVorwarnDlg(platform::Window* parent, const platform::Module& module, DatumZeit& nextAlarm);
    ~ClsVorwarnDlg() override;
    ClsVorwarnDlg(const ClsVorwarnDlg&) = delete;
    ClsVorwarnDlg& operator=(const ClsVorwarnDlg&) = delete;

    void SetupWindow() override;
    void CmOk() override;

    bool ChangedStore() const { return changedStore_; }
    // The appointment was marked done or moved to another start.
    bool DoneOrMoved() const { return doneOrMoved_; }

private:
    RecordId FindDueAppointment() const;
    bool RunAutostart(const TerminSatz& due);
    void FillControls(const TerminSatz& record);
    void FillLeadTime(const TerminSatz& record);
    void EvNewLeadTime();
    void CmAddress();
    bool ReadDate(TerminSatz& copy);
    bool ReadTime(TerminSatz& copy);
    bool ReadReminder(TerminSatz& copy);

    DatumZeit& nextAlarm_;
    platform::FontSpec bigFont_;
    RecordId current_ = kNoRecordId; // the appointment shown
    std::int16_t priority_ = 0;
    bool changedStore_ = false;
    bool doneOrMoved_ = false;
};
