/*
 * Holds the shared current moment, today's date and selected day; one clock reading sets the first
 * two together.
 */
#include "calendar/CurrentDate.h"

#include "platform/Clock.h"

#include <cstdint>

DatumZeit Now{};
Datum Today{};
Datum SelectedDate{};

void UpdateNowAndToday() {
    const platform::LocalTime time = platform::CurrentLocalTime();
    Now = DatumZeit{static_cast<std::int16_t>(time.year), static_cast<std::uint8_t>(time.month),
                    static_cast<std::uint8_t>(time.day), static_cast<std::uint8_t>(time.hour),
                    static_cast<std::uint8_t>(time.minute)};
    // Datum takes the day before the month, unlike DatumZeit.
    Today = Datum{Now.year, Now.day, Now.month};
}
