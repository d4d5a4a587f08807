/*
 * Finds free series ids with a candidate that moves only forward, past ids in use.
 */
#include "calendar/SeriesIds.h"

std::int16_t UsedSeriesIds::Next() {
    while (candidate_ < used_.size() && used_.test(candidate_)) {
        ++candidate_;
    }
    const unsigned id = candidate_ < used_.size() ? candidate_ : 0;
    used_.set(id);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(id));
}
