#pragma once

#include <bitset>
#include <cstdint>

// The series ids in use, so that new ids are found in one pass over the store instead of one pass per
// candidate. Ids are 16-bit; the store never holds as many records as there are ids.
class UsedSeriesIds {
public:
    void Mark(std::int16_t id) { used_.set(static_cast<std::uint16_t>(id)); }
    // The smallest id from 2 upwards that is not in use; it counts as used from then on.
    std::int16_t Next();

private:
    std::bitset<65536> used_;
    unsigned candidate_ = 2;
};
