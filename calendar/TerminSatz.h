#pragma once

#include "calendar/DatumZeit.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Bits of TerminSatz::flags.
constexpr std::uint16_t TF_NO_TIME = 0x0001;     // whole-day entry without times
constexpr std::uint16_t TF_NO_END = 0x0002;      // a point in time
constexpr std::uint16_t TF_MANUAL_DONE = 0x0008; // finished only when marked done
constexpr std::uint16_t TF_DONE = 0x0010;
constexpr std::uint16_t TF_AUTOSTART = 0x0020; // the notes name a program between "#[" and "]"
constexpr std::uint16_t TF_YEARLY = 0x0040;    // member of a yearly series without end
constexpr std::uint16_t TF_GENERATED = 0x0080; // occurrence generated from a series head; never saved
constexpr std::uint16_t TF_CATEGORY_MASK = 0x0F00;
constexpr std::uint16_t TF_PRIORITY_MASK = 0xC000;
constexpr int TF_CATEGORY_SHIFT = 8;
constexpr int TF_PRIORITY_SHIFT = 14;

constexpr std::size_t kShortDescriptionSize = 50; // 49 characters and NUL
constexpr std::size_t kUserCodeSize = 4;          // 3 characters and NUL
constexpr std::size_t kInlineNotesLength = 166;
constexpr std::size_t kNotesBlockUnit = 256;
// Notes in files are at most 255 blocks; the editors stay far below that.
constexpr std::size_t kMaxNotesLength = 255 * kNotesBlockUnit - 1;

// Names one record of the appointment store for as long as it lives there, across insertions, deletions and
// re-sorting, so that dialogs, popups and timers find it again after a nested loop; never written to a file
// and never reused. 0 names none.
using RecordId = std::uint32_t;
constexpr RecordId kNoRecordId = 0;

// An appointment. Texts are Windows-1252 bytes. The notes are owned by the record itself, so copies never
// share them; notesBlocks says how they are stored in an own file: 0 inline (at most 166 characters),
// n >= 1 in n units of 256 bytes.
struct TerminSatz {
    // The notes come first and the one-byte members last, so that a record takes 128 bytes (see below).
    std::string notes;
    DatumZeit start{};
    // Hour and minute are the end time; the date repeats the start date, except in the members of a yearly
    // series, where it holds the step in years, months and days.
    DatumZeit end{};
    DatumZeit reminder{};         // when the reminder falls due; year 0: none
    DatumZeit reminderTemplate{}; // a yearly series' reminder as entered
    std::int16_t seriesId = 0;
    std::uint16_t flags = 0;
    char shortDescription[kShortDescriptionSize] = {};
    char creatorCode[kUserCodeSize] = {};
    char doneByCode[kUserCodeSize] = {};
    std::int16_t linkedAddress = 0; // address id, 0 none
    std::uint8_t notesBlocks = 0;
    // In memory only: the day of the month a yearly series falls on, where this record's month is too short
    // for it (29 February in a common year); 0 otherwise.
    std::uint8_t seriesDay = 0;

    int Category() const { return (flags & TF_CATEGORY_MASK) >> TF_CATEGORY_SHIFT; }
    int Priority() const { return (flags & TF_PRIORITY_MASK) >> TF_PRIORITY_SHIFT; }
    // The zero record behind the last one has year 0.
    bool IsZero() const { return start.year == 0; }
    // A yearly series head: TF_YEARLY without TF_GENERATED.
    bool IsSeriesHead() const { return (flags & (TF_YEARLY | TF_GENERATED)) == TF_YEARLY; }

    // Sets the notes (cut to kMaxNotesLength) and the block count they need.
    void SetNotes(std::string_view text);
    void SetShortDescription(std::string_view text);

    static std::uint8_t BlocksFor(std::size_t notesLength);

    // The identity of the store's record that this one is, or was copied from; only the store gives it, so a
    // copy inserted as a new record gets a new one.
    RecordId Identity() const { return identity_; }

private:
    friend class RecordSequence;
    RecordId identity_ = kNoRecordId;
};

// A store's records come from a pool whose block sizes step from 128 to 192 bytes: one byte more would
// make every record take half as much memory again, and a full file's load fault in that many more pages.
static_assert(sizeof(TerminSatz) <= 128);
