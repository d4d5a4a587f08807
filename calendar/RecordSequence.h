#pragma once

#include "calendar/IdentityIndex.h"
#include "calendar/RecordMemory.h"
#include "calendar/TerminSatz.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// The store's records in order, kept in pieces of a few hundred: an insertion or deletion anywhere moves
// only the handles of one piece, so filling a store one record at a time in any order stays fast, while
// every record is still reached by its position. Every record gets an identity of its own when it comes in,
// and is found by it at once.
class RecordSequence {
public:
    std::size_t Size() const { return size_; }
    TerminSatz& operator[](std::size_t position);
    const TerminSatz& operator[](std::size_t position) const;

    // position may be Size(), which appends. The record takes the given identity when no record holds it,
    // otherwise (and for kNoRecordId) a new one; the identity taken is returned.
    RecordId Insert(std::size_t position, TerminSatz record, RecordId identity = kNoRecordId);
    void Erase(std::size_t position);
    // Every record gets a new identity; the records must come from memory. Memory other than Memory()
    // becomes this sequence's own, and memory gets this sequence's, which then holds no record.
    void Assign(OwnedRecords records, RecordMemory& memory);
    RecordMemory& Memory() { return memory_; }
    void Clear();
    // nullptr once the record has gone.
    TerminSatz* Find(RecordId identity) const;

    // Calls visit(record) for every position from first on, in order.
    template <class Visit> void ForEach(std::size_t first, Visit&& visit) { VisitFrom(*this, first, visit); }
    template <class Visit> void ForEach(std::size_t first, Visit&& visit) const {
        VisitFrom(*this, first, visit);
    }

private:
    template <class Self, class Visit> static void VisitFrom(Self& self, std::size_t first, Visit& visit) {
        if (first >= self.size_) {
            return;
        }
        auto [piece, offset] = self.Locate(first);
        for (; piece < self.pieces_.size(); ++piece, offset = 0) {
            for (std::size_t i = offset; i < self.pieces_[piece].size(); ++i) {
                visit(*self.pieces_[piece][i]);
            }
        }
    }

    // The piece holding a position and the position's place in it.
    std::pair<std::size_t, std::size_t> Locate(std::size_t position) const;
    void RenumberFrom(std::size_t piece);

    using Piece = OwnedRecords;

    RecordMemory memory_; // first, so that it outlives the records
    std::vector<Piece> pieces_;
    std::vector<std::size_t> starts_; // the position of each piece's first record
    RecordId NewIdentity();

    std::size_t size_ = 0;
    // Records never move in memory, so the index holds them directly.
    IdentityIndex byIdentity_;
    RecordId lastIdentity_ = kNoRecordId; // not reset by Clear, so no identity names two records ever
    mutable std::size_t lastPiece_ = 0;   // walks go forward, so the last piece found is tried first
};
