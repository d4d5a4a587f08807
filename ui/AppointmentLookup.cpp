/*
 * Turns a failed lookup by identity into the error text plus nullptr, so callers need no message
 * of their own.
 */
#include "ui/AppointmentLookup.h"
#include "language/ResourceIds.h"

#include "calendar/LangText.h"

void ReportAppointmentGone() {
    ShowErrorText(IDS_APPOINTMENT_GONE);
}

TerminSatz* FindAppointmentOrReport(RecordId identity) {
    TerminSatz* record = TerminListe.Find(identity);
    if (record == nullptr) {
        ReportAppointmentGone();
    }
    return record;
}
