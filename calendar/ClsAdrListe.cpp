/*
 * Edits the address book in memory and searches it. InitEmpty or TakeRecords fills the slots,
 * First and Next walk them through the shared cursor, and insertion and deletion work at that
 * cursor. InsertSorted finds the place by sort key, moves the cursor there and leaves the rest to
 * InsertAtCursor, which grows the store when it is full. The slot vector holds one entry more than
 * count_, so a cursor from 0 to count_ has a record behind it. The free functions at the end
 * filter by group, search text and build the key for an address without one.
 */
#include "calendar/ClsAdrListe.h"

#include "calendar/DataFileHost.h"
#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "platform/Charset.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <new>

ClsAdrListe AdressListe;

namespace {

// Also shown by Grow when the store has reached kMaxCount, not only when an allocation failed.
void ShowNoMemory() {
    ReportText(IDS_NO_MEMORY, IDS_ATTENTION, platform::MB_TASKMODAL | platform::MB_ICONWARNING);
}

std::string_view SortKey(const AdressSatz& record) {
    return FieldText(record.Sort);
}

// Empty parts add neither text nor separator, so "Blume", "" and "Karl" become "Blume, Karl".
void AppendPart(std::string& line, std::string_view part) {
    if (part.empty())
        return;
    if (!line.empty())
        line += ", ";
    line += part;
}

} // namespace

// The zero record exists from the start, so Current has something to return before InitEmpty;
// hasBlock_ stays false until there is room for addresses.
ClsAdrListe::ClsAdrListe() {
    slots_.push_back(std::make_unique<AdressSatz>());
}

ClsAdrListe::~ClsAdrListe() {
    Clear();
}

bool ClsAdrListe::InitEmpty() {
    try {
        // Built aside and moved in last: if memory runs out, slots_ keeps its old contents and its
        // zero record.
        std::vector<std::unique_ptr<AdressSatz>> slots;
        slots.reserve(kFirstSlots);
        slots.push_back(std::make_unique<AdressSatz>());
        slots_ = std::move(slots);
    } catch (const std::bad_alloc&) {
        ShowNoMemory();
        capacity_ = 0;
        return false;
    }
    hasBlock_ = true;
    count_ = 0;
    // One of the 64 slots belongs to the zero record, which leaves room for 63 addresses.
    capacity_ = kFirstSlots - 1;
    cursor_ = 0;
    modified_ = false;
    inKeyOrder_ = true;
    return true;
}

void ClsAdrListe::Clear() {
    if (!hasBlock_)
        return;
    slots_.clear();
    slots_.shrink_to_fit();
    slots_.push_back(std::make_unique<AdressSatz>());
    hasBlock_ = false;
    cursor_ = 0;
    count_ = 0;
    capacity_ = 0;
    modified_ = false;
    inKeyOrder_ = true;
}

AdressSatz* ClsAdrListe::First() {
    cursor_ = 0;
    return Current();
}

AdressSatz* ClsAdrListe::Next() {
    if (cursor_ < count_)
        ++cursor_;
    return Current();
}

AdressSatz* ClsAdrListe::Current() {
    return slots_[static_cast<std::size_t>(cursor_)].get();
}

// The cursor's record is tried first, which spares the usual caller the linear search. The zero
// record is found too and gives count_.
int ClsAdrListe::IndexOf(const AdressSatz* record) const {
    if (record == nullptr)
        return -1;
    if (record == slots_[static_cast<std::size_t>(cursor_)].get())
        return cursor_;
    const auto found = std::find_if(slots_.begin(), slots_.end(),
                                    [record](const auto& slot) { return slot.get() == record; });
    return found == slots_.end() ? -1 : static_cast<int>(found - slots_.begin());
}

void ClsAdrListe::SetCursor(const AdressSatz* record) {
    const int index = IndexOf(record);
    if (index >= 0)
        cursor_ = index;
}

void ClsAdrListe::PushCursor() {
    cursorStack_.push_back(cursor_);
}

void ClsAdrListe::PopCursor() {
    if (cursorStack_.empty())
        return;
    // The store may have been cleared or have shrunk since the push, so the position is held to
    // the zero record at most.
    cursor_ = std::min(cursorStack_.back(), count_);
    cursorStack_.pop_back();
}

AdressSatz* ClsAdrListe::DeleteCurrent() {
    // The zero record is no address; removing it would take the end marker away.
    if (cursor_ >= count_)
        return Current();
    slots_.erase(slots_.begin() + cursor_);
    // Lowered before the saved cursors are clamped: with 10 addresses, a saved 10 (the zero
    // record) becomes 9, where the zero record now stands. Removal cannot disturb the key order,
    // so inKeyOrder_ needs no new check.
    --count_;
    for (int& saved : cursorStack_)
        saved = std::min(saved, count_);
    modified_ = true;
    return Current();
}

bool ClsAdrListe::Grow() {
    if (capacity_ >= kMaxCount) {
        ShowNoMemory();
        return false;
    }
    // Starting from 63 the capacity goes to 113, which needs 114 slots; the vector holds 64, so
    // 128 are reserved. After Clear it starts again from 0 and goes to 50.
    const int newCapacity = std::min(capacity_ + kGrowth, kMaxCount);
    // The capacity grows by the fixed step, but the memory behind it at least doubles, so that filling a
    // store one address at a time does not copy it again every 50 addresses.
    const std::size_t slots = static_cast<std::size_t>(newCapacity) + 1;
    try {
        if (slots_.capacity() < slots)
            slots_.reserve(std::max(slots, 2 * slots_.capacity()));
    } catch (const std::bad_alloc&) {
        ShowNoMemory();
        return false;
    }
    capacity_ = newCapacity;
    hasBlock_ = true;
    return true;
}

bool ClsAdrListe::InsertAtCursor(const AdressSatz& record) {
    // A copy first: the record may stand in the store itself and move with the growth.
    AdressSatz copy = record;
    if (copy.Sort[0] == '\0')
        SetFieldText(copy.Sort, DefaultSortKey(copy));
    if (count_ >= capacity_ && !Grow())
        return false;
    // The new record takes the cursor's place and the one that stood there moves back, so the
    // cursor ends on the new record. At count_ this inserts just before the zero record.
    slots_.insert(slots_.begin() + cursor_, std::make_unique<AdressSatz>(std::move(copy)));
    ++count_;
    modified_ = true;
    NoteOrderAround(cursor_);
    return true;
}

// Expects count_ to include the new record. In a store that was in order only the two neighbours
// can be wrong; the zero record is left out, since its empty key is no part of the order. Once
// false, the flag stays so until the store is cleared, initialised or loaded again.
void ClsAdrListe::NoteOrderAround(int index) {
    if (!inKeyOrder_)
        return;
    const std::string_view key = SortKey(Slot(index));
    const bool afterPrevious = index == 0 || platform::CompareAnsi(SortKey(Slot(index - 1)), key) <= 0;
    const bool beforeNext = index + 1 >= count_ || platform::CompareAnsi(key, SortKey(Slot(index + 1))) <= 0;
    inKeyOrder_ = afterPrevious && beforeNext;
}

// Both ways stop before the zero record and pass equal keys: among "A", "B", "B", "C" a new "B"
// goes to index 3. The binary search needs sorted keys, hence the flag.
int ClsAdrListe::SortedPosition(std::string_view key) const {
    if (inKeyOrder_) {
        const auto begin = slots_.begin();
        const auto after =
            std::upper_bound(begin, begin + count_, key, [](std::string_view k, const auto& slot) {
                return platform::CompareAnsi(k, SortKey(*slot)) < 0;
            });
        return static_cast<int>(after - begin);
    }
    // Records out of order: the first one with a greater key, as a walk from the first record finds it.
    int steps = 0;
    while (steps < count_ && platform::CompareAnsi(key, SortKey(Slot(steps))) >= 0)
        ++steps;
    return steps;
}

int ClsAdrListe::InsertSorted(const AdressSatz& record) {
    AdressSatz copy = record;
    // The key must be filled in before the search, or the address would be placed by an empty key
    // and then stored with another one.
    if (copy.Sort[0] == '\0')
        SetFieldText(copy.Sort, DefaultSortKey(copy));
    cursor_ = SortedPosition(SortKey(copy));
    const int position = cursor_;
    return InsertAtCursor(copy) ? position : -1;
}

std::uint16_t ClsAdrListe::NewId() const {
    if (count_ == 0)
        return 1;
    // One bit for each 16-bit number. With no more than kMaxCount addresses a free number turns up
    // by 32769, so the result fits; the numbers 1, 2, 3 and 5 give 4.
    std::bitset<65536> used;
    for (int i = 0; i < count_; ++i)
        used.set(Slot(i).Id);
    std::size_t candidate = 2;
    while (candidate < used.size() && used.test(candidate))
        ++candidate;
    return static_cast<std::uint16_t>(candidate);
}

std::string ClsAdrListe::Summary(const AdressSatz& record, bool longForm) {
    std::string line;
    AppendPart(line, FieldText(record.Firma));
    AppendPart(line, FieldText(record.Name1));
    AppendPart(line, FieldText(record.Name2));
    if (!longForm)
        return line;
    AppendPart(line, FieldText(record.Strasse));
    AppendPart(line, FieldText(record.Ort));
    AppendPart(line, FieldText(record.Land));
    // Tested here because the "Tel. " prefix would make even an empty number a part that
    // AppendPart adds.
    if (record.Telefon[0] != '\0')
        AppendPart(line, "Tel. " + std::string(FieldText(record.Telefon)));
    return line;
}

// Takes over the records without a zero record and adds it itself, after reserving room for the
// growth step. Saved cursors are dropped because they are positions among the previous records.
// The order is taken as found, and checking stops at the first pair out of order.
void ClsAdrListe::TakeRecords(std::vector<std::unique_ptr<AdressSatz>> records, int version, bool modified) {
    count_ = static_cast<int>(records.size());
    capacity_ = std::min(count_ + kGrowth, kMaxCount);
    records.reserve(static_cast<std::size_t>(capacity_) + 1);
    records.push_back(std::make_unique<AdressSatz>());
    slots_ = std::move(records);
    hasBlock_ = true;
    cursor_ = 0;
    cursorStack_.clear();
    version_ = version;
    modified_ = modified;
    inKeyOrder_ = true;
    for (int i = 1; i < count_ && inKeyOrder_; ++i)
        inKeyOrder_ = platform::CompareAnsi(SortKey(Slot(i - 1)), SortKey(Slot(i))) <= 0;
}

bool GroupMatches(std::uint16_t recordGroups, std::uint16_t groupMask) {
    const unsigned groups = recordGroups & 0xFFu;
    const unsigned mask = groupMask & 0xFFu;
    // An empty mask selects only addresses without a group: groups 3 with mask 0 fail, while
    // 0x0100 with mask 0 match because the high byte is cut off.
    return (groups == 0 && mask == 0) || (groups & mask) != 0;
}

namespace {

// Case folding by the layer's Windows-1252 rules, looked up once per byte value.
const std::array<char, 256>& FoldTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> folded{};
        for (int c = 0; c < 256; ++c)
            folded[static_cast<std::size_t>(c)] = platform::AnsiToLower(static_cast<char>(c));
        return folded;
    }();
    return table;
}

char Fold(char c) {
    // The cast keeps umlauts, which are negative where char is signed, from indexing before the
    // table.
    return FoldTable()[static_cast<unsigned char>(c)];
}

} // namespace

// A buffer without bytes never matches, not even an empty text; in any other buffer an empty text
// is found at once. The whole length is searched, past any NUL in it.
bool FindInBuffer(const char* bytes, std::string_view text, int length, bool exact) {
    if (bytes == nullptr || length <= 0)
        return false;
    const std::string_view buffer(bytes, static_cast<std::size_t>(length));
    if (exact)
        return buffer.find(text) != std::string_view::npos;
    if (text.size() > buffer.size())
        return false;
    const auto same = [](char a, char b) { return a == b || Fold(a) == Fold(b); };
    return std::search(buffer.begin(), buffer.end(), text.begin(), text.end(), same) != buffer.end();
}

bool FindInAddress(const AdressSatz& record, std::string_view text, bool exact) {
    for (const std::span<const char> field : TextFields(record)) {
        const std::string_view value = FieldText(field);
        if (FindInBuffer(value.data(), text, static_cast<int>(value.size()), exact))
            return true;
    }
    return FindInBuffer(record.Bemerk.data(), text, static_cast<int>(record.Bemerk.size()), exact);
}

std::string DefaultSortKey(const AdressSatz& record) {
    // The cut counts the separators too, so "Blume, Karl" gives "Blume, Ka".
    std::string key = ClsAdrListe::Summary(record, false).substr(0, 9);
    if (key.empty())
        key = "?";
    return key;
}
