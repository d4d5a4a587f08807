#pragma once

#include "calendar/RecordSequence.h"
#include "calendar/TerminSatz.h"

// What the records of a file go through before the store takes them.

// Checks a record read from a file and mends what it can; false when it cannot be kept.
bool RepairRecord(TerminSatz& record, bool foreign);
// Sorts the records by start (foreign files need not be), gives records without a series id one of their
// own when asked, and adds the occurrences of every yearly series head behind the records of the same start.
void PrepareForStore(OwnedRecords& records, bool assignSeriesIds);
