#pragma once

#include "calendar/ClsListe.h"
#include "calendar/DateArithmetic.h"

// Fills the appointment store with count appointments spread evenly over days days from 1 January of
// firstYear on, inserted in order of their start.
inline void FillAppointmentsEvenly(int count, int firstYear, int days) {
    TerminListe.Clear();
    TerminListe.InitEmpty();
    for (int i = 0; i < count; ++i) {
        const long long day = static_cast<long long>(i) * days / count;
        const Datum date = DayOfYearToDate(firstYear, static_cast<int>(day) + 1);
        TerminSatz record;
        record.start = DatumZeit{date.year, date.month, date.day, static_cast<std::uint8_t>(8 + i % 10), 0};
        record.end = record.start;
        record.end.hour = static_cast<std::uint8_t>(record.start.hour + 1);
        record.flags = static_cast<std::uint16_t>((i % 16) << TF_CATEGORY_SHIFT);
        record.SetShortDescription("Besprechung im Haus");
        TerminListe.InsertSorted(record);
    }
}
