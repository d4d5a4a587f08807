#include "calendar/LoadedAppointments.h"

#include "calendar/AppointmentFile.h"
#include "calendar/DateArithmetic.h"
#include "calendar/RecordFileFormat.h"
#include "calendar/SeriesIds.h"
#include "calendar/YearlySeries.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace {

bool IsValidTime(const DatumZeit& d) {
    return d.hour <= 23 && d.minute <= 59;
}

// Months out of range, day 0 or a year beyond the calendar make a moment unusable; a day past the month's
// end (29 February of a common year) is moved to its last day.
bool RepairDate(DatumZeit& d, int firstYear, int lastYear) {
    if (d.year < firstYear || d.year > lastYear || d.month < 1 || d.month > 12 || d.day < 1 ||
        !IsValidTime(d)) {
        return false;
    }
    d.day = static_cast<std::uint8_t>(std::min<int>(d.day, DaysInMonth(d.year, d.month)));
    return true;
}

// A moment as one number of 48 bits in the order of CompareDateTime.
std::uint64_t OrderKey(const DatumZeit& d) {
    const auto year = static_cast<std::uint64_t>(static_cast<std::int64_t>(d.year) + 32768);
    return year << 32 | std::uint64_t{d.month} << 24 | std::uint64_t{d.day} << 16 |
           std::uint64_t{d.hour} << 8 | d.minute;
}

// Sorts keys a byte at a time from the lowest; a byte that all keys share takes no pass.
void RadixSort(std::vector<std::uint64_t>& keys) {
    constexpr int kByteBits = 8;
    constexpr std::size_t kBuckets = 1 << kByteBits;
    std::vector<std::uint64_t> sorted(keys.size());
    for (int shift = 0; shift < 64; shift += kByteBits) {
        std::array<std::size_t, kBuckets> starts{};
        for (const std::uint64_t key : keys) {
            ++starts[key >> shift & (kBuckets - 1)];
        }
        if (std::find(starts.begin(), starts.end(), keys.size()) != starts.end()) {
            continue;
        }
        std::size_t start = 0;
        for (std::size_t& bucket : starts) {
            start += std::exchange(bucket, start);
        }
        for (const std::uint64_t key : keys) {
            sorted[starts[key >> shift & (kBuckets - 1)]++] = key;
        }
        keys.swap(sorted);
    }
}

// Checks a record read from a file and mends what it can; false when it cannot be kept.
bool RepairRecord(TerminSatz& record, bool foreign) {
    const std::uint8_t day = record.start.day;
    if (!RepairDate(record.start, FIRST_VALID_YEAR, LAST_VALID_YEAR)) {
        return false;
    }
    // A series head saved on 29 February of a common year keeps that day for its leap years.
    if ((record.flags & TF_YEARLY) != 0 && day > record.start.day && day <= 31) {
        record.seriesDay = day;
    }
    if (!IsValidTime(record.end)) {
        record.end.hour = record.start.hour;
        record.end.minute = record.start.minute;
    }
    for (DatumZeit* reminder : {&record.reminder, &record.reminderTemplate}) {
        if (reminder->year != 0 && !RepairDate(*reminder, 1, 9999)) {
            *reminder = DatumZeit{};
        }
    }
    // Generated occurrences are never saved, so one that claims to be would be lost at the next save.
    record.flags &= static_cast<std::uint16_t>(~TF_GENERATED);
    // A program named in a foreign file's notes is not started for the user.
    if (foreign) {
        record.flags &= static_cast<std::uint16_t>(~TF_AUTOSTART);
    }
    return true;
}

// Sorting the occurrences and merging them behind the records with the same start ends in the order that
// inserting them one by one would give. Occurrences of the same start keep the order they were generated in,
// as a stable sort would: their index is the low part of the sort key.
OwnedRecords MergedByStart(OwnedRecords& records, const std::vector<std::uint64_t>& keys,
                           OwnedRecords& generated) {
    constexpr int kIndexBits = 15;
    static_assert(recordfile::kMaxRecords < 1 << kIndexBits);
    std::vector<std::uint64_t> order;
    order.reserve(generated.size());
    for (std::size_t i = 0; i < generated.size(); ++i) {
        order.push_back(OrderKey(generated[i]->start) << kIndexBits | i);
    }
    RadixSort(order);
    OwnedRecords merged;
    merged.reserve(records.size() + generated.size());
    auto next = order.begin();
    auto moveOccurrence = [&merged, &generated, &next] {
        merged.push_back(std::move(generated[*next & ((1U << kIndexBits) - 1)]));
        ++next;
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::uint64_t key = keys[i] << kIndexBits;
        while (next != order.end() && *next < key) {
            moveOccurrence();
        }
        merged.push_back(std::move(records[i]));
    }
    while (next != order.end()) {
        moveOccurrence();
    }
    return merged;
}

} // namespace

bool LoadedRecords::Reserve(std::size_t count) {
    try {
        records_.reserve(count);
        keys_.reserve(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

TerminSatz& LoadedRecords::Add() {
    return *records_.emplace_back(memory_.New());
}

void LoadedRecords::DropLast() {
    records_.pop_back();
}

bool LoadedRecords::KeepLast(bool foreign) {
    TerminSatz& record = *records_.back();
    if (!RepairRecord(record, foreign)) {
        DropLast();
        return false;
    }
    // Noted while the record is at hand, so that preparing the store need not visit every record again.
    const std::uint64_t key = OrderKey(record.start);
    sorted_ &= keys_.empty() || keys_.back() <= key;
    keys_.push_back(key);
    usedIds_.Mark(record.seriesId);
    missingIds_ |= record.seriesId == 0;
    if (record.IsSeriesHead()) {
        heads_.push_back(records_.size() - 1);
    }
    return true;
}

OwnedRecords LoadedRecords::TakeForStore(bool assignSeriesIds) {
    if (!sorted_) {
        SortByStart();
    }
    if (assignSeriesIds && missingIds_) {
        for (auto& record : records_) {
            if (record->seriesId == 0) {
                record->seriesId = usedIds_.Next();
            }
        }
    }
    ExpandYearlySeries();
    return std::move(records_);
}

// Foreign files need not be sorted; a walk over an unsorted store would stop early.
void LoadedRecords::SortByStart() {
    std::stable_sort(records_.begin(), records_.end(),
                     [](const auto& a, const auto& b) { return OrderKey(a->start) < OrderKey(b->start); });
    heads_.clear();
    for (std::size_t i = 0; i < records_.size(); ++i) {
        keys_[i] = OrderKey(records_[i]->start);
        if (records_[i]->IsSeriesHead()) {
            heads_.push_back(i);
        }
    }
}

// Every series head gets its occurrences of the following years, each made in its own record at once.
void LoadedRecords::ExpandYearlySeries() {
    const int perSeries = GeneratedPerSeries();
    const auto maxRecords = static_cast<std::size_t>(recordfile::kMaxRecords);
    if (perSeries <= 0 || records_.size() >= maxRecords) {
        return;
    }
    const DatumZeit cutoff = SeriesCutoff();
    const std::size_t room = maxRecords - records_.size();
    OwnedRecords generated;
    generated.reserve(std::min(room, heads_.size() * static_cast<std::size_t>(perSeries)));
    for (std::size_t i = 0; i < heads_.size() && generated.size() < room; ++i) {
        const TerminSatz& head = *records_[heads_[i]];
        const OccurrenceSteps steps = GeneratedSteps(head, perSeries, cutoff);
        for (int step = steps.first; step <= steps.last && generated.size() < room; ++step) {
            MakeOccurrence(*generated.emplace_back(memory_.New(head)), head, step);
        }
    }
    if (!generated.empty()) {
        records_ = MergedByStart(records_, keys_, generated);
    }
}
