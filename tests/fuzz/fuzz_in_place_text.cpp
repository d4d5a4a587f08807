// Lines typed over an appointment: any bytes must give valid times and a terminated description, or a
// refusal.

#include "ui/InPlaceText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TerminSatz record;
    record.start = DatumZeit{2026, 3, 3, 8, 7};
    record.end = record.start;
    if (ParseInPlaceText(text, record)) {
        const bool timesValid = record.start.hour <= 23 && record.start.minute <= 59 &&
                                record.end.hour <= 23 && record.end.minute <= 59;
        const bool dateKept = record.start.year == 2026 && record.start.month == 3 && record.start.day == 3;
        if (!timesValid || !dateKept ||
            std::memchr(record.shortDescription, 0, kShortDescriptionSize) == nullptr) {
            __builtin_trap();
        }
    }
    return 0;
}
