/*
 * Pads day and month to two digits and the year to four, so 3 July 2024 can read 03.07.2024 or
 * 07/03/2024.
 */
#include "ui/PaddedDateText.h"

#include "calendar/Benutzer.h"

#include <cstdio>

std::string PaddedDateText(const DatumZeit& date) {
    const bool dayFirst = CurrentUser.DayFirst();
    const char separator = CurrentUser.dateSeparator;
    char text[24];
    std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", dayFirst ? date.day : date.month, separator,
                  dayFirst ? date.month : date.day, separator, date.year);
    return text;
}
