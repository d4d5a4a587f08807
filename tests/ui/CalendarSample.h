/*
 * Fills the global TerminListe with a fixed set of appointments placed relative to a given Monday.
 * A lambda turns each table row into a record, and the loop adds what a row cannot express before
 * inserting it. The store is not emptied first, so a caller that wants only the sample has to do
 * that itself.
 */
#pragma once

#include "calendar/ClsListe.h"
#include "calendar/DateArithmetic.h"
#include "calendar/TerminSatz.h"

#include <cstdint>
#include <cstring>

namespace uitests {

// Two weeks of appointments from the given Monday on, of every priority and category, with and without
// times, whole-day entries, a long description, notes, a linked address and a yearly series.
inline void FillSampleAppointments(const Datum& monday) {
    auto add = [&monday](int offset, int hour, int minute, int endHour, int endMinute, const char* text,
                         std::uint16_t flags, int priority, int category) {
        // Counts in days of the year: from Monday 21.12.2026, day 355, offset 10 gives 365, the
        // 31st, and -3 gives the 18th. Near a year's end the sum can leave the year, which is left
        // to DayOfYearToDate.
        const Datum date =
            DayOfYearToDate(monday.year, DayOfYear(monday.year, monday.month, monday.day) + offset);
        TerminSatz record;
        record.start = DatumZeit{date.year, date.month, date.day, static_cast<std::uint8_t>(hour),
                                 static_cast<std::uint8_t>(minute)};
        record.end = record.start;
        record.end.hour = static_cast<std::uint8_t>(endHour);
        record.end.minute = static_cast<std::uint8_t>(endMinute);
        // Priority and category share the flags word, each shifted to its own bits.
        record.flags = static_cast<std::uint16_t>(flags | (priority << TF_PRIORITY_SHIFT) |
                                                  (category << TF_CATEGORY_SHIFT));
        record.SetShortDescription(text);
        return record;
    };
    // Some texts are split after \xFC because a hex escape takes in every hex digit that follows,
    // such as the "fe" of "fen".
    const TerminSatz records[] = {
        add(0, 9, 0, 10, 30, "Teamsitzung", 0, 0, 0),
        add(0, 14, 0, 15, 0, "Zahnarzt Dr. Weber", 0, 2, 3),
        add(1, 8, 30, 12, 0,
            "Jahresabschluss vorbereiten und alle offenen Rechnungen pr\xFC"
            "fen",
            0, 3, 5),
        add(1, 11, 0, 13, 0, "Mittagessen mit Kunden", 0, 1, 2),
        add(2, 0, 0, 0, 0, "Urlaub", TF_NO_TIME, 0, 7),
        add(2, 10, 0, 10, 0, "Anruf Bank", TF_NO_END, 2, 0),
        add(3, 0, 0, 0, 0, "Besuch bei den Eltern", TF_NO_TIME, 0, 9),
        add(3, 15, 0, 16, 30, "Geschenke abholen", 0, 3, 1),
        add(4, 12, 0, 14, 0, "Festessen", 0, 0, 4),
        add(5, 9, 0, 9, 30, "Laufen", TF_DONE | TF_MANUAL_DONE, 1, 6),
        add(5, 16, 0, 18, 0, "Kino", 0, 0, 8),
        add(6, 10, 0, 11, 0, "Brunch", 0, 0, 10),
        add(7, 7, 45, 8, 15,
            "Fr\xFChst\xFC"
            "ck",
            0, 1, 11),
        add(7, 9, 0, 17, 0, "Inventur", 0, 2, 12),
        add(8, 13, 0, 14, 0, "Besprechung Projekt Nord", 0, 0, 13),
        add(9, 19, 0, 22, 0, "Konzert", 0, 2, 14),
        add(10, 20, 0, 23, 59, "Feier", 0, 3, 15),
        add(-3, 0, 0, 0, 0, "Geburtstag Anna", TF_NO_TIME | TF_YEARLY, 2, 9),
    };
    for (TerminSatz record : records) {
        if ((record.flags & TF_YEARLY) != 0) {
            // A yearly series keeps its step, one year, in the end's date.
            record.end = DatumZeit{1, 0, 0, 0, 0};
        }
        // Matched by text, so renaming the row in the table would lose its notes and link.
        if (std::strcmp(record.shortDescription, "Zahnarzt Dr. Weber") == 0) {
            record.SetNotes("Unterlagen mitbringen");
            record.linkedAddress = 12;
        }
        TerminListe.InsertSorted(record);
    }
}

} // namespace uitests
