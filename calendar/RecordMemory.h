#pragma once

#include "calendar/TerminSatz.h"

#include <memory>
#include <memory_resource>
#include <utility>
#include <vector>

// Gives a record back to the memory it came from.
struct RecordDeleter {
    std::pmr::memory_resource* memory = nullptr;

    void operator()(TerminSatz* record) const {
        std::pmr::polymorphic_allocator<TerminSatz>(memory).delete_object(record);
    }
};

using OwnedRecord = std::unique_ptr<TerminSatz, RecordDeleter>;
using OwnedRecords = std::vector<OwnedRecord>;

// Where a store's records live. Reading a file gives back the whole store and takes as many records again,
// which a pool of the store's own does far faster than the general heap. The pool is used by one thread at a
// time; records made in one memory may move to another store along with their pool (Swap).
class RecordMemory {
public:
    OwnedRecord New() { return OwnedRecord(Allocator().new_object<TerminSatz>(), Deleter()); }
    OwnedRecord New(const TerminSatz& record) {
        return OwnedRecord(Allocator().new_object<TerminSatz>(record), Deleter());
    }
    OwnedRecord New(TerminSatz&& record) {
        return OwnedRecord(Allocator().new_object<TerminSatz>(std::move(record)), Deleter());
    }
    // The records keep their pool, which now belongs to the other memory.
    void Swap(RecordMemory& other) noexcept { pool_.swap(other.pool_); }

private:
    std::pmr::polymorphic_allocator<TerminSatz> Allocator() { return {pool_.get()}; }
    RecordDeleter Deleter() { return RecordDeleter{pool_.get()}; }

    std::unique_ptr<std::pmr::unsynchronized_pool_resource> pool_ =
        std::make_unique<std::pmr::unsynchronized_pool_resource>();
};
