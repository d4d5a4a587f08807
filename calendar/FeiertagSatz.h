#pragma once

#include <array>
#include <cstdint>

// How a holiday's date is found in a year.
constexpr std::int16_t HR_FIXED = 1;
constexpr std::int16_t HR_EASTER = 2;
constexpr std::int16_t HR_NTH_WEEKDAY = 4;
constexpr std::int16_t HR_BEFORE_CHRISTMAS = 8;

constexpr std::uint8_t HF_SHOW = 1;   // shown in the calendar
constexpr std::uint8_t HF_PUBLIC = 2; // counts as a public holiday

constexpr int kFeiertagShortNameSize = 13; // 12 characters and the NUL
constexpr int kFeiertagLongNameSize = 24;  // 23 characters and the NUL
constexpr int kFeiertagSlots = 100;
constexpr int kFeiertagLastOccurrence = 5; // HR_NTH_WEEKDAY: the last such weekday of the month
constexpr std::int16_t kFeiertagOpenYear = 9999;

// One holiday rule. An empty short name marks a free slot and ends the table.
struct FeiertagSatz {
    char shortName[kFeiertagShortNameSize];
    char longName[kFeiertagLongNameSize];
    std::int16_t rule;
    // HR_FIXED: month in the low byte, day in the high byte (the file's byte order);
    // HR_EASTER and HR_BEFORE_CHRISTMAS: a signed day offset; HR_NTH_WEEKDAY: occurrence in bits 0-2,
    // weekday 1 (Monday) to 7 in bits 3-5, month in bits 6-9.
    std::uint16_t ruleData;
    std::int16_t dayOfYear; // in the year last computed
    std::uint8_t flags;
    std::int16_t showFrom;
    std::int16_t showTo;
    std::int16_t publicFrom;
    std::int16_t publicTo;
};

using FeiertagTabelleTyp = std::array<FeiertagSatz, kFeiertagSlots>;

// The holiday rules; used slots first, sorted by their day of year in the year last computed.
extern FeiertagTabelleTyp FeiertagTabelle;

constexpr std::uint16_t FixedRuleData(int month, int day) {
    return static_cast<std::uint16_t>((month & 0xFF) | (day & 0xFF) << 8);
}
constexpr int FixedRuleMonth(std::uint16_t data) {
    return data & 0xFF;
}
constexpr int FixedRuleDay(std::uint16_t data) {
    return data >> 8;
}

constexpr std::uint16_t OffsetRuleData(int offset) {
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(offset));
}
constexpr int OffsetRuleValue(std::uint16_t data) {
    return static_cast<std::int16_t>(data);
}

constexpr std::uint16_t NthWeekdayRuleData(int occurrence, int weekday, int month) {
    return static_cast<std::uint16_t>((occurrence & 7) | (weekday & 7) << 3 | (month & 15) << 6);
}
constexpr int NthWeekdayOccurrence(std::uint16_t data) {
    return data & 7;
}
constexpr int NthWeekdayWeekday(std::uint16_t data) {
    return data >> 3 & 7;
}
constexpr int NthWeekdayMonth(std::uint16_t data) {
    return data >> 6 & 15;
}

constexpr bool IsUsedSlot(const FeiertagSatz& slot) {
    return slot.shortName[0] != '\0';
}
