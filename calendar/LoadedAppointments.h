#pragma once

#include "calendar/RecordSequence.h"
#include "calendar/SeriesIds.h"
#include "calendar/TerminSatz.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The records of a file as they are read, and what they go through before the store takes them: each is
// repaired as it is kept; then they are sorted by start (foreign files need not be), records without a series
// id get one of their own when asked, and the occurrences of every yearly series head follow the records of
// the same start.
class LoadedRecords {
public:
    // The records are taken from the memory of the store they are for.
    explicit LoadedRecords(RecordMemory& memory) : memory_(memory) {}

    // False when there is no memory for that many.
    bool Reserve(std::size_t count);
    // A new empty record at the end, to be read into.
    TerminSatz& Add();
    void DropLast();
    // Repairs the last record; false (the record dropped) when it cannot be kept.
    bool KeepLast(bool foreign);
    std::size_t Count() const { return records_.size(); }
    OwnedRecords TakeForStore(bool assignSeriesIds);

private:
    void SortByStart();
    void ExpandYearlySeries();

    RecordMemory& memory_;
    OwnedRecords records_;
    std::vector<std::uint64_t> keys_; // the start of each record, packed
    std::vector<std::size_t> heads_;  // where the yearly series heads stand
    UsedSeriesIds usedIds_;
    bool missingIds_ = false;
    bool sorted_ = true;
};
