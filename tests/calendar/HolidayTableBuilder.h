#pragma once

#include "calendar/FeiertagSatz.h"
#include "calendar/Feiertage.h"

#include <cstring>

// Builds holiday rules for tests: shown and public in every year unless changed.
inline FeiertagSatz MakeHoliday(const char* name, std::int16_t rule, std::uint16_t ruleData,
                                std::uint8_t flags = HF_SHOW | HF_PUBLIC) {
    FeiertagSatz slot{};
    std::strncpy(slot.shortName, name, sizeof slot.shortName - 1);
    std::strncpy(slot.longName, name, sizeof slot.longName - 1);
    slot.rule = rule;
    slot.ruleData = ruleData;
    slot.flags = flags;
    slot.showTo = kFeiertagOpenYear;
    slot.publicTo = kFeiertagOpenYear;
    return slot;
}

// Replaces FeiertagTabelle by an empty one for one test and restores it afterwards. Year 0 counts as the
// year last computed, so the first lookup of any other year computes the table the test filled.
class HolidayTableGuard {
public:
    HolidayTableGuard() : saved_(FeiertagTabelle) {
        FeiertagTabelle.fill(FeiertagSatz{});
        ComputeHolidays(0, true);
    }
    ~HolidayTableGuard() {
        FeiertagTabelle = saved_;
        ComputeHolidays(0, true);
    }
    HolidayTableGuard(const HolidayTableGuard&) = delete;
    HolidayTableGuard& operator=(const HolidayTableGuard&) = delete;

private:
    FeiertagTabelleTyp saved_;
};
