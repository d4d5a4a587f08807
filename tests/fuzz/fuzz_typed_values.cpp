// Typed dates and the values read from KALVENTO.INI: any bytes must parse or fail cleanly.

#include "calendar/DateArithmetic.h"
#include "calendar/SettingValues.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Gives the same bytes to the date, colour, list and number parsers in turn. A date with year -1
// counts as refused; otherwise its year must lie in the valid range and its day must exist in that
// month. The other parsers merely have to return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char separator : {'.', '/'}) {
        const Datum date = ParseDate(text, separator, false);
        if (date.year != -1 && (date.year < FIRST_VALID_YEAR || date.year > LAST_VALID_YEAR || date.day < 1 ||
                                date.day > DaysInMonth(date.year, date.month))) {
            __builtin_trap();
        }
    }
    ParseColor(text);
    std::int16_t values[4];
    ParseIntList(text, values, 4);
    CheckIntField(text, -32000, 32000, 0);
    return 0;
}
