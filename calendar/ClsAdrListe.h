#pragma once

#include "calendar/AdressSatz.h"
#include "calendar/FileKind.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class File;
}
namespace recordfile {
class RecordInput;
}

// The address book: addresses in slots, a zero record behind the last, a cursor and a stack of saved cursors.
// A record pointer stays valid while its record is in the store.
class ClsAdrListe {
public:
    static constexpr int kFirstSlots = 64;
    static constexpr int kGrowth = 50;
    // The files count addresses in 16 bits.
    static constexpr int kMaxCount = 32767;
    static constexpr int kInitialVersion = 601;

    ClsAdrListe();
    ~ClsAdrListe();
    ClsAdrListe(const ClsAdrListe&) = delete;
    ClsAdrListe& operator=(const ClsAdrListe&) = delete;

    bool InitEmpty();
    void Clear();

    AdressSatz* First();
    // Stays on the zero record once it is reached.
    AdressSatz* Next();
    AdressSatz* Current();
    void SetCursor(const AdressSatz* record);
    void PushCursor();
    void PopCursor();

    AdressSatz* DeleteCurrent();
    bool InsertAtCursor(const AdressSatz& record);
    // The index the record went to, after every record with an equal key; -1 when it could not be inserted.
    int InsertSorted(const AdressSatz& record);

    void SetModified() { modified_ = true; }
    int Count() const { return count_; }
    bool IsModified() const { return modified_; }
    int Capacity() const { return capacity_; }
    bool HasBlock() const { return hasBlock_; }
    int Version() const { return version_; }
    const AdressSatz& At(int index) const { return Slot(index); }

    // 1 for an empty store, else the lowest number from 2 on that no address carries.
    std::uint16_t NewId() const;

    static std::string Summary(const AdressSatz& record, bool longForm);

    // The address file, its dBase III form and the address half of the old combined file; see
    // AddressFile.cpp. FK_ADDRESSES reads from the start of the file, FK_COMBINED from where it stands.
    bool Read(platform::File& file, int kind);
    bool Read(recordfile::RecordInput& input, int kind);
    // With writeEvenWhenEmpty false an empty store writes nothing. False (text 1405) when a write failed.
    bool Write(platform::File& file, bool dBase, bool writeEvenWhenEmpty);

private:
    friend class AddressFileReader;

    int IndexOf(const AdressSatz* record) const;
    bool Grow();
    int SortedPosition(std::string_view key) const;
    void NoteOrderAround(int index);
    void TakeRecords(std::vector<std::unique_ptr<AdressSatz>> records, int version, bool modified);

    const AdressSatz& Slot(int index) const { return *slots_[static_cast<std::size_t>(index)]; }

    // count_ records, then the zero record. Each record lives at its own address, so that inserting and
    // removing move pointers rather than whole records, and a record pointer stays valid while it is stored.
    std::vector<std::unique_ptr<AdressSatz>> slots_;
    int cursor_ = 0;
    std::vector<int> cursorStack_;
    int count_ = 0;
    int capacity_ = 0;
    int version_ = kInitialVersion;
    bool modified_ = false;
    bool hasBlock_ = false;
    // False once the records may stand out of key order (a file keeps its own order); sorted insertion
    // then walks from the first record instead of searching.
    bool inKeyOrder_ = true;
};

extern ClsAdrListe AdressListe;

// True when the address has no group and the mask is empty, or when they share a group. Only the eight
// group bits count, so stray high bits from a foreign file cannot hide an address from every filter.
bool GroupMatches(std::uint16_t recordGroups, std::uint16_t groupMask);

// True when text occurs within the first length bytes; not exact compares letters without regard to case,
// umlauts included.
bool FindInBuffer(const char* bytes, std::string_view text, int length, bool exact);

// The address search over one record: each text field and the notes on their own, so that a match never
// spans two fields and the binary fields give no false hits.
bool FindInAddress(const AdressSatz& record, std::string_view text, bool exact);

// The sort key that an address gets when it has none: the short summary cut to 9 characters, or "?" for an
// address without firm and name, since an empty key would end every walk of the store.
std::string DefaultSortKey(const AdressSatz& record);
