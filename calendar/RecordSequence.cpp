/*
 * Keeps records in order in a list of small pieces, so that inserting or erasing shifts only the
 * pointers of one piece and the starts of those behind it. Locate turns a position into a piece
 * and an offset through starts_, while byIdentity_ leads from an identity straight to the record.
 * The pieces hold owning pointers, so a record stays at its address when pieces grow or split.
 * Each change has to keep pieces_, starts_, byIdentity_ and size_ in step.
 */
#include "calendar/RecordSequence.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

// Assign fills pieces to this size and Insert splits one that exceeds twice as many, so there is
// room to grow before the next split.
constexpr std::size_t kPieceSize = 128;
constexpr std::size_t kFreeAhead = 8;

// The records of a store lie scattered and mostly out of the cache by the time they are given back; fetching
// a few ahead of the one being freed lets their misses overlap.
void FreeRecords(OwnedRecords& records) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Near the end there is no record that far ahead, and the null pointer skips the prefetch.
        if (const TerminSatz* ahead =
                i + kFreeAhead < records.size() ? records[i + kFreeAhead].get() : nullptr) {
            __builtin_prefetch(&ahead->notes);
        }
        records[i].reset();
    }
}

} // namespace

// The position must be below size_, as nothing here checks it. Walking through in order stays in
// the last piece or enters the next, so the search is seldom needed. Even const access updates
// lastPiece_.
std::pair<std::size_t, std::size_t> RecordSequence::Locate(std::size_t position) const {
    for (std::size_t piece : {lastPiece_, lastPiece_ + 1}) {
        if (piece < pieces_.size() && position >= starts_[piece] &&
            position - starts_[piece] < pieces_[piece].size()) {
            lastPiece_ = piece;
            return {piece, position - starts_[piece]};
        }
    }
    // This finds the first start beyond the position, and the piece before it holds the record:
    // with starts 0, 128 and 256, position 130 gives piece 1, offset 2.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
    lastPiece_ = static_cast<std::size_t>(after - starts_.begin()) - 1;
    return {lastPiece_, position - starts_[lastPiece_]};
}

TerminSatz& RecordSequence::operator[](std::size_t position) {
    const auto [piece, offset] = Locate(position);
    return *pieces_[piece][offset];
}

const TerminSatz& RecordSequence::operator[](std::size_t position) const {
    const auto [piece, offset] = Locate(position);
    return *pieces_[piece][offset];
}

RecordId RecordSequence::NewIdentity() {
    // Once the counter has wrapped around, it can meet identities still in use, or the value that
    // means none.
    do {
        ++lastIdentity_;
    } while (lastIdentity_ == kNoRecordId || byIdentity_.Contains(lastIdentity_));
    return lastIdentity_;
}

TerminSatz* RecordSequence::Find(RecordId identity) const {
    return byIdentity_.Find(identity);
}

RecordId RecordSequence::Insert(std::size_t position, TerminSatz record, RecordId identity) {
    // A requested identity is kept only if it is free; otherwise the record gets a new one, so
    // callers should use the returned value.
    record.identity_ = identity == kNoRecordId || byIdentity_.Contains(identity) ? NewIdentity() : identity;
    OwnedRecord owned = memory_.New(std::move(record));
    TerminSatz& inserted = *owned;
    if (pieces_.empty()) {
        pieces_.emplace_back();
        starts_.push_back(0);
    }
    // Any position at or past the end appends to the last piece, which also keeps Locate from
    // being asked about an empty sequence.
    auto [piece, offset] =
        position >= size_ ? std::pair{pieces_.size() - 1, pieces_.back().size()} : Locate(position);
    Piece& target = pieces_[piece];
    const auto at = target.insert(target.begin() + static_cast<std::ptrdiff_t>(offset), std::move(owned));
    try {
        byIdentity_.Add(inserted.identity_, &inserted);
    } catch (...) {
        // Without an entry in the index the record must not stay in the piece, or it would be
        // present but not counted in size_.
        target.erase(at);
        throw;
    }
    ++size_;
    // At 257 records, 128 stay and 129 move to a new piece. The resize drops the emptied pointers,
    // and the new start of 0 is a placeholder that RenumberFrom replaces.
    if (target.size() > 2 * kPieceSize) {
        Piece back(std::make_move_iterator(target.begin() + kPieceSize),
                   std::make_move_iterator(target.end()));
        target.resize(kPieceSize);
        pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(piece) + 1, std::move(back));
        starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(piece) + 1, 0);
    }
    RenumberFrom(piece);
    return inserted.identity_;
}

void RecordSequence::Erase(std::size_t position) {
    const auto [piece, offset] = Locate(position);
    Piece& target = pieces_[piece];
    // The identity is read from the record, so this has to come before the erase that frees it.
    byIdentity_.Remove(target[offset]->identity_);
    target.erase(target.begin() + static_cast<std::ptrdiff_t>(offset));
    --size_;
    if (target.empty()) {
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(piece));
        starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(piece));
        lastPiece_ = 0;
    }
    RenumberFrom(piece);
}

void RecordSequence::Assign(OwnedRecords records, RecordMemory& memory) {
    // The old records must go back to their own pool before Swap hands that pool to the other
    // memory.
    Clear();
    if (&memory != &memory_) {
        memory_.Swap(memory);
    }
    // After Clear no identity is held, so new ones follow the last one without a gap, unless they would
    // wrap around.
    const bool inRun = lastIdentity_ < std::numeric_limits<RecordId>::max() - records.size();
    if (inRun) {
        byIdentity_.StartRun(lastIdentity_ + 1, records.size());
    }
    // 300 records make pieces of 128, 128 and 44, starting at 0, 128 and 256.
    for (std::size_t first = 0; first < records.size(); first += kPieceSize) {
        Piece& piece = pieces_.emplace_back();
        const std::size_t end = std::min(first + kPieceSize, records.size());
        piece.reserve(end - first);
        for (std::size_t i = first; i < end; ++i) {
            records[i]->identity_ = inRun ? ++lastIdentity_ : NewIdentity();
            byIdentity_.Add(records[i]->identity_, records[i].get());
            piece.push_back(std::move(records[i]));
        }
        starts_.push_back(first);
    }
    size_ = records.size();
}

// lastIdentity_ is left as it is, so numbering continues instead of starting over with numbers
// already handed out.
void RecordSequence::Clear() {
    for (Piece& piece : pieces_) {
        FreeRecords(piece);
    }
    pieces_.clear();
    starts_.clear();
    byIdentity_.Clear();
    size_ = 0;
    lastPiece_ = 0;
}

void RecordSequence::RenumberFrom(std::size_t piece) {
    for (std::size_t i = std::max<std::size_t>(piece, 1); i < pieces_.size(); ++i) {
        starts_[i] = starts_[i - 1] + pieces_[i - 1].size();
    }
    if (!starts_.empty()) {
        starts_[0] = 0;
    }
}
