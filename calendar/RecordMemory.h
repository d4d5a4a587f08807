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
// which a pool of the store's own does far faster than the general heap.
class RecordMemory {
public:
    OwnedRecord New() { return OwnedRecord(Allocator().new_object<TerminSatz>(), RecordDeleter{&pool_}); }
    OwnedRecord New(const TerminSatz& record) {
        return OwnedRecord(Allocator().new_object<TerminSatz>(record), RecordDeleter{&pool_});
    }
    OwnedRecord New(TerminSatz&& record) {
        return OwnedRecord(Allocator().new_object<TerminSatz>(std::move(record)), RecordDeleter{&pool_});
    }

private:
    std::pmr::polymorphic_allocator<TerminSatz> Allocator() { return {&pool_}; }

    std::pmr::unsynchronized_pool_resource pool_;
};
