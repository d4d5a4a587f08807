/*
 * Edits an appointment's notes by identity: both opening and OK look the record up anew in
 * TerminListe, so no pointer is held while the dialog is open.
 */
#include "ui/ClsAnmerkDlg.h"

#include "calendar/ClsListe.h"
#include "ui/AppointmentLookup.h"

using namespace idc::Notes;

ClsAnmerkDlg::ClsAnmerkDlg(platform::Window* parent, const platform::Module& module, RecordId appointment)
    : Dialog(parent, module, IDD_NOTES), appointment_(appointment) {}

void ClsAnmerkDlg::SetupWindow() {
    Dialog::SetupWindow();
    SetItemTextLimit(kNotesEdit, kMaxNotesChars);
    // A missing record just leaves the field unfilled here; CmOk reports it.
    if (const TerminSatz* record = TerminListe.Find(appointment_); record != nullptr) {
        SetItemText(kNotesEdit, record->notes);
    }
}

void ClsAnmerkDlg::CmOk() {
    TerminSatz* record = FindAppointmentOrReport(appointment_);
    if (record == nullptr) {
        EndDialog(2);
        return;
    }
    record->SetNotes(GetItemText(kNotesEdit, kMaxNotesChars));
    EndDialog(1);
}
