/*
 * Saves the appointment store, either in the program's own format or as dBase, and picks the
 * records that go into it. ClsListe::Write has RecordsToWrite choose them, then puts out the first
 * block, the field descriptors, each record through PutRecord and the end mark, strictly in
 * sequence. Generated occurrences are left out, and a yearly series whose head has grown old is
 * carried on by a later member. Choosing can therefore change flags in the store itself, not just
 * the file.
 */
#include "calendar/AppointmentFile.h"

#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DataFileHost.h"
#include "calendar/DateArithmetic.h"
#include "calendar/Optionen.h"
#include "calendar/YearlySeries.h"
#include "language/ResourceIds.h"
#include "platform/Clock.h"
#include "platform/File.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

using recordfile::DbfFieldDef;
using recordfile::RecordInput;
using recordfile::RecordOutput;

// The order must stay that of the puts in PutRecord: each of the four date groups there fills five
// fields here, and BLOCKS comes before the notes whose size it gives.
const std::array<DbfFieldDef, kTerminFeldCount> TerminFelder = {{
    {"JAHR", 'N', 4},        {"MONAT", 'N', 2},  {"TAG", 'N', 2},    {"STUNDE", 'N', 2},  {"MINUTE", 'N', 2},
    {"JAHR2", 'N', 4},       {"MONAT2", 'N', 2}, {"TAG2", 'N', 2},   {"STUNDE2", 'N', 2}, {"MINUTE2", 'N', 2},
    {"KURZBESCHR", 'C', 49}, {"USER1", 'C', 3},  {"USER2", 'C', 3},  {"ADRID", 'N', 5},   {"BLOCKS", 'N', 3},
    {"BESCHR", 'C', 166},    {"JAHRV", 'N', 4},  {"MONATV", 'N', 2}, {"TAGV", 'N', 2},    {"STUNDEV", 'N', 2},
    {"MINUTEV", 'N', 2},     {"JAHRH", 'N', 4},  {"MONATH", 'N', 2}, {"TAGH", 'N', 2},    {"STUNDEH", 'N', 2},
    {"MINUTEH", 'N', 2},     {"ID", 'N', 5},     {"FLAGS", 'N', 5},
}};

// The option is forced into 0 to 99, so 150 counts as 99 and -1 as 0. A caller that divides by the
// result has to rule out 0 itself.
int GeneratedPerSeries() {
    constexpr int kMaxGeneratedPerSeries = 99;
    return std::clamp<int>(Optionen.EverYear, 0, kMaxGeneratedPerSeries);
}

bool StartsBefore(const TerminSatz& a, const TerminSatz& b) {
    return CompareDateTime(a.start, b.start) < 0;
}

namespace {

// Bounded by the buffer size, so a text that fills its buffer without a NUL is not read past the
// end.
std::string TextOf(const char* buffer, std::size_t size) {
    return std::string(buffer, strnlen(buffer, size));
}

// Twelve digits in all. The year is clamped first, so that a negative one does not turn into a
// huge unsigned number and none needs more than four digits.
void PutDateGroup(RecordOutput& out, const DatumZeit& d) {
    out.PutNumber(static_cast<unsigned>(std::clamp<int>(d.year, 0, 9999)), 4);
    out.PutNumber(d.month, 2);
    out.PutNumber(d.day, 2);
    out.PutNumber(d.hour, 2);
    out.PutNumber(d.minute, 2);
}

// Keeps the record's own block count while the notes fit in it, even if fewer blocks would do;
// only notes that have outgrown their room get a newly computed count.
std::uint8_t BlocksToWrite(const TerminSatz& record) {
    const std::size_t length = record.notes.size();
    const std::size_t room =
        record.notesBlocks == 0 ? kInlineNotesLength : record.notesBlocks * kNotesBlockUnit;
    return length > room ? TerminSatz::BlocksFor(length) : record.notesBlocks;
}

void PutRecord(RecordOutput& out, const TerminSatz& record, bool dbase) {
    out.PutByte(recordfile::kActiveRecord);
    // A copy, so the day put in below reaches the file while the record in memory keeps its own.
    DatumZeit start = record.start;
    // Our own reader takes a head's day past its month's end as the series' day.
    if (!dbase && record.IsSeriesHead()) {
        start.day = static_cast<std::uint8_t>(SeriesDay(record));
    }
    PutDateGroup(out, start);
    PutDateGroup(out, record.end);
    out.PutText(TextOf(record.shortDescription, kShortDescriptionSize), kShortDescriptionSize - 1, dbase);
    out.PutText(TextOf(record.creatorCode, kUserCodeSize), kUserCodeSize - 1, dbase);
    out.PutText(TextOf(record.doneByCode, kUserCodeSize), kUserCodeSize - 1, dbase);
    // The cast keeps the number unsigned and within five digits: -1 goes out as 65535.
    out.PutNumber(static_cast<std::uint16_t>(record.linkedAddress), 5);
    // With 0 blocks the notes take the inline width, which gives every dBase record the same
    // length.
    const std::uint8_t blocks = dbase ? 0 : BlocksToWrite(record);
    out.PutNumber(blocks, 3);
    out.PutText(record.notes, blocks == 0 ? kInlineNotesLength : blocks * kNotesBlockUnit, dbase);
    PutDateGroup(out, record.reminder);
    PutDateGroup(out, record.reminderTemplate);
    out.PutNumber(static_cast<std::uint16_t>(record.seriesId), 5);
    out.PutNumber(record.flags, 5);
}

} // namespace

bool ClsListe::Write(platform::File& file, bool dbase) {
    // A store emptied by the user is saved as an empty file, so deleted appointments do not come back.
    if (Count() == 0 && (dbase || !modified_)) {
        return true;
    }
    const platform::LocalTime today{Today.year, Today.month, Today.day, Now.hour, Now.minute, 0};
    const DatumZeit cutoff = SeriesCutoff();
    // Must outlive the written list, which points into it.
    std::deque<TerminSatz> moved;
    std::vector<const TerminSatz*> written = RecordsToWrite(cutoff, moved);

    const int count = static_cast<int>(written.size());
    // At least 1, because the hint below divides by it. With 500 records, 104 of them written and
    // 99 per series, the hint is 396 / 99 + 1 = 5.
    const int perSeries = std::max(GeneratedPerSeries(), 1);
    const int hint = !dbase && written.size() < records_.Size()
                         ? static_cast<int>(records_.Size() - written.size()) / perSeries + 1
                         : 0;
    recordfile::FirstBlock first =
        dbase ? recordfile::FirstBlock::Dbase(count, kAppointmentDbaseHeaderLength, kAppointmentRecordLength,
                                              today)
              : recordfile::FirstBlock::Own("kvt ", count, kAppointmentHeaderLength, kAppointmentRecordLength,
                                            kAppointmentVersion, CurrentDataFileHost().AppointmentPassword());
    first.SetInt16At(recordfile::kHeadsHintOffset, hint);

    const bool positioned = file.Seek(0, platform::SeekFrom::Begin) == 0;
    RecordOutput out(file);
    out.Put(first.bytes.data(), first.bytes.size());
    if (!dbase) {
        const std::array<unsigned char, recordfile::kBlockSize> blockOne{};
        out.Put(blockOne.data(), blockOne.size());
    }
    const auto rule = dbase ? recordfile::LengthRule::LengthAndDecimals : recordfile::LengthRule::Int16;
    for (const DbfFieldDef& field : TerminFelder) {
        out.PutDescriptor(field, rule);
    }
    out.PutByte(recordfile::kHeaderTerminator);
    for (const TerminSatz* record : written) {
        PutRecord(out, *record, dbase);
    }
    out.PutByte(recordfile::kEndOfData);
    // Nothing of longer earlier contents may stay behind the end.
    if (!positioned || !out.Finish() || !file.Truncate(static_cast<long>(out.Written())) || !file.Flush()) {
        ReportText(IDS_NOT_SAVED, IDS_ATTENTION);
        return false;
    }
    // A dBase export leaves the mark set, since the changes still have to go into the program's
    // own file.
    if (!dbase) {
        modified_ = false;
    }
    return true;
}

std::vector<const TerminSatz*> ClsListe::RecordsToWrite(const DatumZeit& cutoff,
                                                        std::deque<TerminSatz>& moved) {
    std::vector<TerminSatz*> all;
    all.reserve(records_.Size());
    records_.ForEach(0, [&all](TerminSatz& r) { all.push_back(&r); });
    // The next yearly member of the same series, found for all records in one backward pass; other records
    // of the id (a changed occurrence, or id 0 of an old file) never take a series over.
    std::vector<TerminSatz*> nextOfSeries(all.size(), nullptr);
    // One slot for each 16-bit id. Going backward, a slot holds the nearest later member: with
    // members of one id at 2, 5 and 9, record 5 gets 9 and record 2 gets 5.
    std::vector<TerminSatz*> lastSeen(65536, nullptr);
    for (std::size_t i = all.size(); i-- > 0;) {
        if ((all[i]->flags & TF_YEARLY) == 0) {
            continue;
        }
        const auto id = static_cast<std::uint16_t>(all[i]->seriesId);
        nextOfSeries[i] = lastSeen[id];
        lastSeen[id] = all[i];
    }
    std::vector<const TerminSatz*> written;
    written.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TerminSatz& record = *all[i];
        // Tested when the loop arrives here, not beforehand: an old head further up may just have
        // cleared this flag, and the record is then written as the new head.
        if ((record.flags & TF_GENERATED) != 0) {
            continue;
        }
        const bool old = record.IsSeriesHead() && IsOldMember(record, cutoff);
        if (!old) {
            written.push_back(&record);
        } else if (nextOfSeries[i] != nullptr) {
            // Its next occurrence becomes the head and is judged in its turn.
            nextOfSeries[i]->flags &= static_cast<std::uint16_t>(~TF_GENERATED);
        } else {
            // Nothing to hand the series over to: it is kept, moved into the last year.
            moved.push_back(SeriesMember(record, StepsToCurrentMember(record, cutoff)));
            written.push_back(&moved.back());
        }
    }
    // A moved record still stands at the place of its old date, so the list is sorted again by
    // start; records with equal starts keep their order.
    if (!moved.empty()) {
        std::stable_sort(written.begin(), written.end(),
                         [](const TerminSatz* a, const TerminSatz* b) { return StartsBefore(*a, *b); });
    }
    return written;
}
