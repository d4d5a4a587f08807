#pragma once

#include "calendar/ClsListe.h"

// Says that the appointment a dialog, popup or editor was working on has gone from the store meanwhile; the
// caller then acts on nothing.
void ReportAppointmentGone();

// The appointment of that identity in TerminListe; when it has gone, says so and gives nullptr.
TerminSatz* FindAppointmentOrReport(RecordId identity);
