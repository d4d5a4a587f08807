// Any holiday file, read and then used for a few years' lookups.

#include "calendar/Benutzer.h"
#include "calendar/DateArithmetic.h"
#include "calendar/FeiertagDatei.h"
#include "calendar/Feiertage.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The decoded table is global and is used as it stands. ComputeHolidays has to run for a year
// before HolidayName is asked about its days. No result is compared; the run only has to finish
// without crashing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodeHolidayFile(std::span(data, size), FeiertagTabelle);
    CurrentUser.showBusstag = 1;
    for (const int year : {1800, 2024, 3999}) {
        ComputeHolidays(year, true);
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= DaysInMonth(year, month); ++day) {
                bool isPublic = false;
                HolidayName(year, month, day, isPublic);
            }
        }
    }
    return 0;
}
