#pragma once

#include "calendar/TerminSatz.h"

#include <cstddef>
#include <memory_resource>
#include <unordered_map>
#include <vector>

// The store's records by identity. The records of a file get their identities in one unbroken run, so they
// are found by their place in the run; records inserted afterwards are found through a hash map.
class IdentityIndex {
public:
    // nullptr when no record holds the identity.
    TerminSatz* Find(RecordId identity) const;
    bool Contains(RecordId identity) const { return Find(identity) != nullptr; }
    // Makes room for the identities first to first + count - 1; the index must be empty.
    void StartRun(RecordId first, std::size_t count);
    // The identity must be free.
    void Add(RecordId identity, TerminSatz* record);
    void Remove(RecordId identity);
    void Clear();

private:
    bool InRun(RecordId identity) const { return identity - runFirst_ < run_.size(); }

    RecordId runFirst_ = kNoRecordId;
    std::vector<TerminSatz*> run_; // nullptr where the record has gone
    // Inserted records come and go one by one, so their nodes come from a pool of their own.
    std::pmr::unsynchronized_pool_resource nodes_;
    std::pmr::unordered_map<RecordId, TerminSatz*> others_{&nodes_};
};
