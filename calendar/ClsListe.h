#pragma once

#include "calendar/RecordSequence.h"
#include "calendar/TerminSatz.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace platform {
class File;
}
namespace recordfile {
class RecordInput;
}

// A record's place in the store, counted from the first record; positions stay valid when the store grows.
using RecordPos = std::ptrdiff_t;
constexpr RecordPos kNoRecord = -1;

enum CompletionStates : int { CS_OPEN = 0, CS_OVER = 1, CS_DONE = 2 };

constexpr int kCursorStackDepth = 19;

// The appointments of the open appointment file, sorted by start (records with the same start in the order
// of their insertion), with an all-zero record behind the last one, a cursor and a stack of saved cursors.
// Records are reached by position or by identity (TerminSatz::Identity); they do not lie side by side in
// memory. A reference to a record stays valid until that record is deleted or replaced or the store is
// cleared or read; whatever may run a nested loop meanwhile holds the identity and looks the record up again.
class ClsListe {
public:
    ClsListe();
    ~ClsListe();
    ClsListe(const ClsListe&) = delete;
    ClsListe& operator=(const ClsListe&) = delete;

    // An empty store, whose capacity figure starts at 63 and grows by 50; memory is taken as records come.
    bool InitEmpty();
    // Drops every record; Capacity() is 0 until InitEmpty or Read.
    void Clear();

    TerminSatz& First();
    // Stays on the zero record once it is reached.
    TerminSatz& Next();
    TerminSatz& Previous();
    TerminSatz& Current();
    TerminSatz& At(RecordPos position);
    RecordPos Cursor() const { return cursor_; }
    // The zero record's position; the record before it is the last one.
    RecordPos End() const { return static_cast<RecordPos>(records_.Size()); }
    // kNoRecord and positions outside the store are ignored.
    void SetCursor(RecordPos position);
    void PushCursor();
    void PopCursor();

    // Inserts a copy at the cursor, which then stands on it; false when there is no room (text 1106).
    bool InsertAtCursor(const TerminSatz& record);
    // Inserts a copy behind every record with the same or an earlier start.
    bool InsertSorted(const TerminSatz& record);
    // The cursor must stand on a record; the record now at the cursor is returned.
    TerminSatz& DeleteCurrent();

    // The first record that starts at or after the given moment; End() when there is none.
    RecordPos FirstAtOrAfter(const DatumZeit& moment) const;

    // The record of that identity; nullptr once it has gone.
    TerminSatz* Find(RecordId identity) const { return records_.Find(identity); }
    // Where the record of that identity stands now; kNoRecord once it has gone.
    RecordPos PositionOf(RecordId identity) const;
    // Puts the cursor on the record of that identity; false (cursor unchanged) once it has gone.
    bool SetCursorTo(RecordId identity);
    // Deletes the record of that identity and inserts the changed copy at its sorted place under the same
    // identity, as DeleteCurrent and InsertSorted do (the cursor ends on it). False when the record has gone
    // (nothing changes) or there is no room for the copy (the old record comes back).
    bool Replace(RecordId identity, const TerminSatz& changed);

    std::int16_t NewSeriesId() const;
    int CountSeries(std::int16_t seriesId) const;
    static int CompletionState(const TerminSatz& record);
    // The next record from the cursor (of the day in buffer's start date with dayOnly, of a shown category
    // with visibleOnly), copied into buffer with the cursor moved past it; kNoRecord when there is none.
    RecordPos NextMatch(TerminSatz& buffer, bool dayOnly, bool visibleOnly);
    // True when the new appointment overlaps a shown one and the user refuses it. The record named by exclude
    // (the one being edited) takes no part. A TF_NO_END appointment is a moment: its stored end time is not
    // used. Members of yearly series hold a step in their end date, so they are not asked about.
    bool CheckOverlap(const TerminSatz& record, RecordId exclude = kNoRecordId);

    void SetModified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    int Count() const { return static_cast<int>(records_.Size()); }
    int Capacity() const { return capacity_; }
    bool IsLoading() const { return loading_; }

    // The appointment file and its dBase III form; see AppointmentFileReader and AppointmentFile.cpp.
    bool Read(platform::File& file);
    bool Read(recordfile::RecordInput& input);
    bool Write(platform::File& file, bool dbase);

private:
    friend class AppointmentFileReader;

    bool HasRoomForOneMore();
    bool InsertWithIdentity(const TerminSatz& record, RecordId identity);
    // The first position whose record starts after the moment (or at it, with includeEqual).
    RecordPos FirstAfter(const DatumZeit& moment, bool includeEqual) const;
    // The reader's part: the memory to make records in, the capacity figure and the loading state while a
    // file is read, then the sorted records of the file in one piece, with the cursor on the first. Records
    // read into another store's memory bring that memory along.
    void SetCapacity(int capacity) { capacity_ = capacity; }
    void SetLoading(bool loading) { loading_ = loading; }
    void TakeRecords(OwnedRecords records, RecordMemory& memory, int capacity, bool modified);
    RecordMemory& RecordMemoryForReading() { return records_.Memory(); }
    // The records an own file or export holds, in order; moves old yearly series heads on.
    std::vector<const TerminSatz*> RecordsToWrite(const DatumZeit& cutoff, std::deque<TerminSatz>& moved);
    void Notify() const;

    RecordSequence records_;
    TerminSatz zero_; // the zero record behind the last one
    int capacity_ = 0;
    RecordPos cursor_ = 0;
    RecordPos stack_[kCursorStackDepth] = {};
    int depth_ = 0;
    bool loading_ = false;
    bool modified_ = false;
};

// True when the record's category is shown (its bit in Optionen.ActiveCategories).
bool IsCategoryVisible(const TerminSatz& record);

extern ClsListe TerminListe;
