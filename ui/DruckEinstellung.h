#pragma once

#include "calendar/DatumZeit.h"

#include <cstdint>

// The kind of page the calendar printout makes; 4 is never set and prints nothing.
enum DruckModus : std::int16_t {
    DM_DAY = 0,
    DM_WEEK = 1,
    DM_MONTH = 2,
    DM_WEEK_TWO_COLUMNS = 3,
    DM_LIST = 5,
    DM_LIST_WITH_ADDRESSES = 6,
};

// The settings of the calendar printout, kept by the calendar window. Margins are tenths of a millimetre.
struct DruckEinstellungSatz {
    Datum start{};
    Datum end{-1, 0, 0}; // year -1: one page only
    std::uint8_t Colored = 0;
    std::uint8_t ColoredTermBackground = 0;
    std::int16_t mode = DM_DAY;
    std::int16_t FontHeight = 0; // points; 0 derives it from the page
    std::int16_t leftMargin = 200;
    std::int16_t rightMargin = 200;
    std::int16_t topMargin = 200;
    std::int16_t bottomMargin = 200;
};
