/*
 * Keeps the appointments ordered by start and works on them through one cursor, an index that
 * sorted insertion, deletion, identity lookup and the day search all move. InsertSorted and
 * Replace find the place by binary search in FirstAfter, set the cursor there and insert through
 * InsertWithIdentity, which stamps the creator, sets the modified flag and reports the change.
 * InsertAtCursor does not check the order, so a caller that uses it directly must have put the
 * cursor at the sorted place, or later searches miss records. While the loading flag is set,
 * insertion neither stamps nor reports.
 */
#include "calendar/ClsListe.h"

#include "calendar/Benutzer.h"
#include "calendar/CurrentDate.h"
#include "calendar/DataFileHost.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "calendar/RecordFileFormat.h"
#include "calendar/SeriesIds.h"
#include "calendar/TextFormat.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

ClsListe TerminListe;

namespace {

constexpr int kInitialCapacity = 63;
constexpr int kGrowth = 50;

void ShowNoMemory() {
    ReportText(IDS_NO_MEMORY, IDS_ATTENTION);
}

// The record's start date with its end time (or 23:59 for entries without one).
DatumZeit EndOfDay(const TerminSatz& record, bool lateWhenOpen) {
    DatumZeit end = record.start;
    if (lateWhenOpen && (record.flags & (TF_NO_TIME | TF_NO_END)) != 0) {
        end.hour = 23;
        end.minute = 59;
    } else {
        end.hour = record.end.hour;
        end.minute = record.end.minute;
    }
    return end;
}

bool SameDayOrLater(const DatumZeit& a, const DatumZeit& day) {
    if (a.year != day.year) {
        return a.year > day.year;
    }
    if (a.month != day.month) {
        return a.month > day.month;
    }
    return a.day >= day.day;
}

bool SameDay(const DatumZeit& a, const DatumZeit& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool Before(const DatumZeit& a, const DatumZeit& b) {
    return CompareDateTime(a, b) < 0;
}

// Spans include their start but not their end: a new 10:00-11:00 does not meet an old 9:00-10:00,
// since 10:00 is not before the old end. A TF_NO_END record is a moment, which meets a span that
// contains it, or another moment at the same time.
bool Overlaps(const TerminSatz& n, const TerminSatz& o) {
    const DatumZeit& ns = n.start;
    const DatumZeit& ne = n.end;
    const DatumZeit& os = o.start;
    // The old record's end time is placed on its start date, so its stored end date plays no part;
    // the new record's end is compared with its date.
    const DatumZeit oe = EndOfDay(o, false);
    const bool newIsMoment = (n.flags & TF_NO_END) != 0;
    const bool oldIsMoment = (o.flags & TF_NO_END) != 0;
    const bool startsWithinOld = !Before(ns, os) && Before(ns, oe);
    if (newIsMoment) {
        return oldIsMoment ? CompareDateTime(ns, os) == 0 : startsWithinOld;
    }
    if (oldIsMoment) {
        return !Before(os, ns) && Before(os, ne);
    }
    // The three cases are: the new one starts inside the old, ends inside it or exactly with it,
    // or encloses it.
    return startsWithinOld || (Before(os, ne) && !Before(oe, ne)) || (Before(ns, os) && Before(oe, ne));
}

bool AskOverlapAccepted(const TerminSatz& o) {
    std::string text =
        FormatText(LoadLangText(IDS_OVERLAP), {long{o.start.day}, long{o.start.month}, long{o.start.year},
                                               long{o.start.hour}, long{o.start.minute}});
    if ((o.flags & TF_NO_END) == 0) {
        text += FormatText(" - %2d:%02d", {long{o.end.hour}, long{o.end.minute}});
    }
    // The length is bounded because a description may fill its field without a terminating NUL.
    text += FormatText(
        LoadLangText(IDS_OVERLAP_END),
        {std::string_view(o.shortDescription, strnlen(o.shortDescription, kShortDescriptionSize))});
    return ReportMessage(text, LoadLangText(IDS_WARNING_CAPTION), kReportWarning | platform::MB_YESNO) ==
           platform::IDYES;
}

} // namespace

bool IsCategoryVisible(const TerminSatz& record) {
    // The shift binds tighter than the &, so this tests the category's own bit: category 3 is
    // shown when the mask contains 8.
    return (Optionen.ActiveCategories >> record.Category() & 1u) != 0;
}

ClsListe::ClsListe() {
    InitEmpty();
}

ClsListe::~ClsListe() {
    Clear();
}

bool ClsListe::InitEmpty() {
    Clear();
    capacity_ = kInitialCapacity;
    return true;
}

void ClsListe::Clear() {
    records_.Clear();
    capacity_ = 0;
    cursor_ = 0;
    modified_ = false;
}

void ClsListe::TakeRecords(OwnedRecords records, RecordMemory& memory, int capacity, bool modified) {
    // The figure never falls here; a smaller one from the reader leaves the present one in place.
    capacity_ = std::max(capacity_, capacity);
    records_.Assign(std::move(records), memory);
    cursor_ = 0;
    modified_ = modified;
}

TerminSatz& ClsListe::First() {
    cursor_ = 0;
    return Current();
}

TerminSatz& ClsListe::Next() {
    if (cursor_ < End()) {
        ++cursor_;
    }
    return Current();
}

TerminSatz& ClsListe::Previous() {
    if (cursor_ > 0) {
        --cursor_;
    }
    return Current();
}

TerminSatz& ClsListe::Current() {
    return At(cursor_);
}

TerminSatz& ClsListe::At(RecordPos position) {
    // The signed test comes before the cast, so kNoRecord (-1) gives the zero record instead of
    // turning into a huge index.
    if (position >= 0 && position < End()) {
        return records_[static_cast<std::size_t>(position)];
    }
    // Whatever a caller did to the zero record before, it is all zero again.
    zero_ = TerminSatz{};
    return zero_;
}

void ClsListe::SetCursor(RecordPos position) {
    if (position >= 0 && position <= End()) {
        cursor_ = position;
    }
}

// Saves beyond the stack's 19 places are counted but not stored, which keeps pushes and pops
// paired. The pop for a 20th push leaves the cursor alone, and the next one restores the 19th
// save.
void ClsListe::PushCursor() {
    if (depth_ < kCursorStackDepth) {
        stack_[depth_] = cursor_;
    }
    ++depth_;
}

void ClsListe::PopCursor() {
    if (depth_ == 0) {
        return;
    }
    --depth_;
    if (depth_ < kCursorStackDepth) {
        // A saved cursor is a plain index, so it is limited to End() in case records were deleted
        // or the store was cleared since the push. After changes in front of it, it may denote
        // another record.
        cursor_ = std::min(stack_[depth_], End());
    }
}

bool ClsListe::HasRoomForOneMore() {
    if (records_.Size() >= static_cast<std::size_t>(recordfile::kMaxRecords)) {
        return false;
    }
    // Positions are indices, so the cursor and the saved cursors keep denoting their records as it grows.
    if (Count() + 1 >= capacity_) {
        // With a figure of 63, adding the 63rd record raises it to 113; after Clear, the first
        // insertion raises it from 0 to 50.
        capacity_ = std::max(capacity_, 0) + kGrowth;
    }
    return true;
}

void ClsListe::Notify() const {
    CurrentDataFileHost().StoreChanged();
}

bool ClsListe::InsertAtCursor(const TerminSatz& record) {
    return InsertWithIdentity(record, kNoRecordId);
}

bool ClsListe::InsertWithIdentity(const TerminSatz& record, RecordId identity) {
    const int capacity = capacity_;
    try {
        if (!HasRoomForOneMore()) {
            // Reaching the record limit takes the same way out as exhausted memory: the capacity
            // figure is restored, the user is told and false is returned.
            throw std::bad_alloc();
        }
        TerminSatz copy = record;
        // Outside loading, the current user's code replaces the one in the passed record, also
        // when Replace inserts an edited copy. Records being loaded keep theirs.
        if (!loading_) {
            std::memcpy(copy.creatorCode, CurrentUser.userCode, kUserCodeSize);
            copy.creatorCode[kUserCodeSize - 1] = '\0';
        }
        cursor_ = std::clamp<RecordPos>(cursor_, 0, End());
        records_.Insert(static_cast<std::size_t>(cursor_), std::move(copy), identity);
    } catch (const std::bad_alloc&) {
        capacity_ = capacity;
        ShowNoMemory();
        return false;
    }
    modified_ = true;
    if (!loading_) {
        Notify();
    }
    return true;
}

// Binary search, valid only while the records are sorted by start. For starts 8:00, 9:00, 9:00,
// 10:00 and the moment 9:00 it returns 1 with includeEqual and 3 without.
RecordPos ClsListe::FirstAfter(const DatumZeit& moment, bool includeEqual) const {
    RecordPos low = 0;
    RecordPos high = End();
    while (low < high) {
        const RecordPos middle = low + (high - low) / 2;
        const int order = CompareDateTime(records_[static_cast<std::size_t>(middle)].start, moment);
        if (order < 0 || (order == 0 && !includeEqual)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

bool ClsListe::InsertSorted(const TerminSatz& record) {
    cursor_ = FirstAfter(record.start, false);
    return InsertAtCursor(record);
}

TerminSatz& ClsListe::DeleteCurrent() {
    if (cursor_ < End()) {
        records_.Erase(static_cast<std::size_t>(cursor_));
        modified_ = true;
        Notify();
    }
    // The index has not changed, so the cursor now stands on the record that followed, or on the
    // zero record if the last one went.
    return Current();
}

RecordPos ClsListe::FirstAtOrAfter(const DatumZeit& moment) const {
    return FirstAfter(moment, true);
}

RecordPos ClsListe::PositionOf(RecordId identity) const {
    const TerminSatz* wanted = Find(identity);
    if (wanted == nullptr) {
        return kNoRecord;
    }
    // Among the records of the same start, then anywhere, should a start have been changed in place.
    for (RecordPos position = FirstAfter(wanted->start, true); position < End(); ++position) {
        const TerminSatz& record = records_[static_cast<std::size_t>(position)];
        if (&record == wanted) {
            return position;
        }
        if (CompareDateTime(record.start, wanted->start) != 0) {
            break;
        }
    }
    // This walk compares addresses, not starts, so it finds the record even where the order no
    // longer holds.
    RecordPos position = 0;
    RecordPos found = kNoRecord;
    records_.ForEach(0, [&](const TerminSatz& record) {
        found = &record == wanted ? position : found;
        ++position;
    });
    return found;
}

bool ClsListe::SetCursorTo(RecordId identity) {
    const RecordPos position = PositionOf(identity);
    if (position == kNoRecord) {
        return false;
    }
    cursor_ = position;
    return true;
}

bool ClsListe::Replace(RecordId identity, const TerminSatz& changed) {
    if (!SetCursorTo(identity)) {
        return false;
    }
    // A copy is needed because the deletion ends the stored record. For the same reason the
    // changed record must not be a reference to the stored one.
    const TerminSatz old = Current();
    // Deleting first frees a place, so a store at its record limit can still take the changed
    // copy. Listeners are told of the deletion before the insertion.
    DeleteCurrent();
    cursor_ = FirstAfter(changed.start, false);
    if (InsertWithIdentity(changed, identity)) {
        return true;
    }
    cursor_ = FirstAfter(old.start, false);
    InsertWithIdentity(old, identity);
    return false;
}

std::int16_t ClsListe::NewSeriesId() const {
    if (Count() == 0) {
        return 1;
    }
    UsedSeriesIds used;
    records_.ForEach(0, [&used](const TerminSatz& r) { used.Mark(r.seriesId); });
    return used.Next();
}

// Counts from the cursor to the end, so the caller must set the cursor to the first record to get
// the whole series.
int ClsListe::CountSeries(std::int16_t seriesId) const {
    int count = 0;
    records_.ForEach(static_cast<std::size_t>(cursor_),
                     [&count, seriesId](const TerminSatz& r) { count += r.seriesId == seriesId ? 1 : 0; });
    return count;
}

int ClsListe::CompletionState(const TerminSatz& record) {
    const DatumZeit end = EndOfDay(record, true);
    const bool done = (record.flags & TF_DONE) != 0;
    // An entry whose end is reached is over, unless it is to be marked done by hand and is not
    // yet; that one stays open. An entry without an end time at 9:00 today is still open at 15:00,
    // because its end counts as 23:59.
    if (CompareDateTime(end, Now) <= 0 && ((record.flags & TF_MANUAL_DONE) == 0 || done)) {
        return CS_OVER;
    }
    return done ? CS_DONE : CS_OPEN;
}

// The buffer is both input and output: its start names the day, and a match overwrites it with a
// record of that same day, so it can be passed again unchanged for the next match. When nothing
// matches, the buffer is kept but the cursor may have moved.
RecordPos ClsListe::NextMatch(TerminSatz& buffer, bool dayOnly, bool visibleOnly) {
    auto passHidden = [&] {
        while (visibleOnly && !Current().IsZero() && !IsCategoryVisible(Current())) {
            Next();
        }
    };
    passHidden();
    if (dayOnly) {
        while (!Current().IsZero() && !SameDayOrLater(Current().start, buffer.start)) {
            Next();
            passHidden();
        }
    }
    // Because of the sort order, a first candidate on a later day proves that the wanted day has
    // no more matches.
    if (Current().IsZero() || (dayOnly && !SameDay(Current().start, buffer.start))) {
        return kNoRecord;
    }
    const RecordPos found = cursor_;
    buffer = Current();
    Next();
    return found;
}

bool ClsListe::CheckOverlap(const TerminSatz& record, RecordId exclude) {
    // Walks by position, so the cursor is left as it was.
    const TerminSatz* overlapping = nullptr;
    records_.ForEach(0, [&](const TerminSatz& other) {
        // Only the first overlap in store order is kept, so the user is asked at most once.
        // Untimed entries and those of hidden categories are passed over.
        if (overlapping == nullptr && (exclude == kNoRecordId || other.Identity() != exclude) &&
            IsCategoryVisible(other) && (other.flags & TF_NO_TIME) == 0 && Overlaps(record, other)) {
            overlapping = &other;
        }
    });
    return overlapping != nullptr && !AskOverlapAccepted(*overlapping);
}
