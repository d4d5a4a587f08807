#pragma once

#include <cstdint>

// Both records sit inside the fixed-size appointment and address records, so they are packed and
// their sizes must never change.
#pragma pack(push, 1)

// A date and time of day; compared field by field from the year down.
struct DatumZeit {
    std::int16_t year;
    std::uint8_t month;  // 1-12
    std::uint8_t day;    // 1-31
    std::uint8_t hour;   // 0-23
    std::uint8_t minute; // 0-59

    friend bool operator==(const DatumZeit&, const DatumZeit&) = default;
};

// A calendar date in the layout in which the system date arrives: the day comes before the month.
struct Datum {
    std::int16_t year; // -1 marks a date that did not parse
    std::uint8_t day;
    std::uint8_t month;

    friend bool operator==(const Datum&, const Datum&) = default;
};

#pragma pack(pop)

static_assert(sizeof(DatumZeit) == 6);
static_assert(sizeof(Datum) == 4);
