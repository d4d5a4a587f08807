/*
 * Finds records by identity in an array for the run and in a hash map for all others. StartRun
 * must come before the run's records are added: they would otherwise land in the map, while
 * lookups for the run go to the array alone.
 */
#include "calendar/IdentityIndex.h"

TerminSatz* IdentityIndex::Find(RecordId identity) const {
    if (InRun(identity)) {
        return run_[identity - runFirst_];
    }
    const auto found = others_.find(identity);
    return found != others_.end() ? found->second : nullptr;
}

void IdentityIndex::StartRun(RecordId first, std::size_t count) {
    runFirst_ = first;
    run_.assign(count, nullptr);
}

void IdentityIndex::Add(RecordId identity, TerminSatz* record) {
    if (InRun(identity)) {
        run_[identity - runFirst_] = record;
    } else {
        others_.emplace(identity, record);
    }
}

void IdentityIndex::Remove(RecordId identity) {
    if (InRun(identity)) {
        // The slot is emptied, not erased, so the other records keep their places.
        run_[identity - runFirst_] = nullptr;
    } else {
        others_.erase(identity);
    }
}

void IdentityIndex::Clear() {
    run_.clear();
    others_.clear();
}
