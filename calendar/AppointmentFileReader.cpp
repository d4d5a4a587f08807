#include "calendar/AppointmentFileReader.h"

#include "calendar/AppointmentFile.h"
#include "calendar/Benutzer.h"
#include "calendar/ClsListe.h"
#include "calendar/DataFileHost.h"
#include "calendar/DateArithmetic.h"
#include "calendar/FileScramble.h"
#include "calendar/LangText.h"
#include "calendar/ProductCaption.h"
#include "calendar/SeriesIds.h"
#include "calendar/TextFormat.h"
#include "calendar/YearlySeries.h"
#include "language/ResourceIds.h"
#include "platform/Charset.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

using recordfile::DbfFieldDef;
using recordfile::RecordInput;

namespace {

constexpr int kFirstBlockVersion = 550; // own files from here on have block 1 and named fields
constexpr int kLastOddBlocksType = 601; // up to here BLOCKS is declared with another type
constexpr int kAddressFieldsVersion = 410;
constexpr int kLowestVersion = 210;
constexpr int kDbaseVersion = 600;
constexpr int kOldDbaseVersion = 110;
constexpr std::size_t kGrowthSlots = 51;
constexpr long kOldShortLengthOffset = 368;
constexpr long kOldNotesLengthOffset = 400;
constexpr long kOldNotesLengthOffset410 = 464;
constexpr long kOldDbaseShortLength = 29;
constexpr long kOldDbaseNotesLength = 205;
constexpr std::size_t kScratchSize = 80;

// Rows 0-9 and 16-25 are the five parts of the four date groups.
DatumZeit* DateGroup(TerminSatz& record, int row) {
    if (row >= TF_JAHR && row <= TF_MINUTE) {
        return &record.start;
    }
    if (row >= TF_JAHR2 && row <= TF_MINUTE2) {
        return &record.end;
    }
    if (row >= TF_JAHRV && row <= TF_MINUTEV) {
        return &record.reminder;
    }
    if (row >= TF_JAHRH && row <= TF_MINUTEH) {
        return &record.reminderTemplate;
    }
    return nullptr;
}

void SetDatePart(DatumZeit& date, int part, long value) {
    const auto small = static_cast<std::uint8_t>(std::clamp<long>(value, 0, 255));
    switch (part) {
    case 0:
        date.year = static_cast<std::int16_t>(std::clamp<long>(value, 0, 32767));
        break;
    case 1:
        date.month = small;
        break;
    case 2:
        date.day = small;
        break;
    case 3:
        date.hour = small;
        break;
    default:
        date.minute = small;
        break;
    }
}

std::int16_t As16Bit(long value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(std::clamp<long>(value, -32768, 65535)));
}

void SetNumber(TerminSatz& record, int row, long value) {
    if (DatumZeit* group = DateGroup(record, row)) {
        const int first = row <= TF_MINUTE2 ? (row <= TF_MINUTE ? TF_JAHR : TF_JAHR2)
                                            : (row <= TF_MINUTEV ? TF_JAHRV : TF_JAHRH);
        SetDatePart(*group, row - first, value);
    } else if (row == TF_ADRID) {
        record.linkedAddress = As16Bit(value);
    } else if (row == TF_ID) {
        record.seriesId = As16Bit(value);
    } else if (row == TF_FLAGS) {
        record.flags = static_cast<std::uint16_t>(As16Bit(value));
    } else if (row == TF_BLOCKS) {
        record.notesBlocks = static_cast<std::uint8_t>(std::clamp<long>(value, 0, 255));
    }
}

char* TextField(TerminSatz& record, int row) {
    switch (row) {
    case TF_KURZBESCHR:
        return record.shortDescription;
    case TF_USER1:
        return record.creatorCode;
    case TF_USER2:
        return record.doneByCode;
    default:
        return nullptr;
    }
}

std::size_t TextFieldSize(int row) {
    return row == TF_KURZBESCHR ? kShortDescriptionSize : kUserCodeSize;
}

void CutTrailingBlanks(std::string& text) {
    const std::size_t last = text.find_last_not_of(" \t");
    text.erase(last == std::string::npos ? 0 : last + 1);
}

// Reads count bytes of text, cut at a NUL and of trailing blanks.
bool ReadText(RecordInput& input, std::size_t count, std::string& text) {
    text.assign(count, '\0');
    if (!input.Read(text.data(), count)) {
        text.clear();
        return false;
    }
    text.resize(strnlen(text.data(), count));
    CutTrailingBlanks(text);
    return true;
}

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

// Checks a record read from a file; false when it cannot be kept.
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

void AssignMissingSeriesIds(std::vector<TerminSatz>& records) {
    UsedSeriesIds used;
    bool missing = false;
    for (const TerminSatz& r : records) {
        used.Mark(r.seriesId);
        missing |= r.seriesId == 0;
    }
    for (TerminSatz& r : records) {
        if (missing && r.seriesId == 0) {
            r.seriesId = used.Next();
        }
    }
}

// Sorting the occurrences and merging them behind the records with the same start ends in the order that
// inserting them one by one would give. Pointers are sorted, so that each record is moved only once.
std::vector<TerminSatz> MergedByStart(std::vector<TerminSatz>& records, std::vector<TerminSatz>& generated) {
    std::vector<TerminSatz*> occurrences;
    occurrences.reserve(generated.size());
    for (TerminSatz& occurrence : generated) {
        occurrences.push_back(&occurrence);
    }
    std::stable_sort(occurrences.begin(), occurrences.end(),
                     [](const TerminSatz* a, const TerminSatz* b) { return StartsBefore(*a, *b); });
    std::vector<TerminSatz> merged;
    merged.reserve(records.size() + generated.size());
    auto next = occurrences.begin();
    for (TerminSatz& record : records) {
        for (; next != occurrences.end() && StartsBefore(**next, record); ++next) {
            merged.push_back(std::move(**next));
        }
        merged.push_back(std::move(record));
    }
    for (; next != occurrences.end(); ++next) {
        merged.push_back(std::move(**next));
    }
    return merged;
}

// Every series head gets its occurrences of the following years.
void ExpandYearlySeries(std::vector<TerminSatz>& records) {
    const int perSeries = GeneratedPerSeries();
    const DatumZeit cutoff = SeriesCutoff();
    std::vector<TerminSatz> generated;
    for (std::size_t i = 0; i < records.size() && perSeries > 0; ++i) {
        if (!records[i].IsSeriesHead()) {
            continue;
        }
        for (TerminSatz& occurrence : GeneratedOccurrences(records[i], perSeries, cutoff)) {
            if (records.size() + generated.size() >= static_cast<std::size_t>(recordfile::kMaxRecords)) {
                break;
            }
            generated.push_back(std::move(occurrence));
        }
    }
    if (!generated.empty()) {
        records = MergedByStart(records, generated);
    }
}

} // namespace

bool AppointmentFileReader::ReserveForLoading(std::size_t records) {
    const std::size_t slots = std::min<std::size_t>(records, recordfile::kMaxRecords) + kGrowthSlots;
    try {
        loaded_.clear();
        loaded_.reserve(slots);
    } catch (const std::bad_alloc&) {
        return false;
    }
    store_.SetCapacity(static_cast<int>(slots));
    return true;
}

bool AppointmentFileReader::Read() {
    store_.Clear();
    recordfile::FirstBlock first;
    if (!input_.SeekTo(0) || !input_.Read(first.bytes.data(), first.bytes.size())) {
        return false;
    }
    const bool own = first.IsOwnFormat() && first.OwnKind() != 'a';
    const bool dbase = !own && first.IsDbase();
    if (!own && !dbase) {
        ReportText(IDS_UNKNOWN_FORMAT, IDS_OPEN_FILE_CAPTION);
        CurrentDataFileHost().StartNewFileSet();
        return false;
    }
    const long headerLength = own ? first.Int16At(recordfile::kHeaderLengthOffset)
                                  : static_cast<long>(first.UInt16At(recordfile::kHeaderLengthOffset));
    int version = kDbaseVersion;
    if (own) {
        version = std::max(first.Int16At(recordfile::kVersionOffset), kLowestVersion);
    } else if (headerLength == kOldDbaseHeaderLength) {
        version = kOldDbaseVersion;
    }
    // Counts that the data cannot hold only size the reservation; the records themselves are read one by one.
    const long announced =
        std::clamp<long>(first.Int16At(recordfile::kCountOffset), 0, recordfile::kMaxRecords);
    const long headsHint = std::clamp<long>(first.UInt16At(recordfile::kHeadsHintOffset), 0, announced + 1);
    const long fitting = std::min(announced, input_.Remaining() + 1);
    if (!ReserveForLoading(
            static_cast<std::size_t>(fitting + GeneratedPerSeries() * std::min(headsHint, fitting)))) {
        ReportText(IDS_NO_MEMORY, kProductCaption);
        return false;
    }
    if (own && first.HasPassword() && !AcceptPassword(first)) {
        return false;
    }
    if (own && version >= kFirstBlockVersion && !input_.Skip(recordfile::kBlockSize)) {
        ReportText(IDS_DAMAGED, IDS_ATTENTION);
        return false;
    }
    announced_ = static_cast<std::size_t>(announced);
    store_.SetLoading(true);
    const std::string status = FormatText(LoadLangText(IDS_OPENING), {CurrentDataFileHost().CurrentPath()});
    CurrentDataFileHost().ShowStatus(status);
    bool read = false;
    if ((own && version < kFirstBlockVersion) || version == kOldDbaseVersion) {
        read = ReadOld(version, headerLength - static_cast<long>(recordfile::kBlockSize));
    } else {
        read = ReadNamedFields(headerLength, version, dbase);
    }
    store_.SetLoading(false);
    return read;
}

bool AppointmentFileReader::AcceptPassword(const recordfile::FirstBlock& first) {
    DataFileHost& host = CurrentDataFileHost();
    char* slot = host.AppointmentPassword();
    first.UnscrambledPassword(slot, kPasswordFieldSize);
    if (host.AskPassword()) {
        host.RepaintView();
        return true;
    }
    std::memset(slot, 0, kPasswordFieldSize);
    host.CloseCurrentFile();
    ReportText(IDS_WRONG_PASSWORD, kProductCaption);
    return false;
}

bool AppointmentFileReader::ReadNamedFields(long headerLength, int version, bool dbase) {
    recordfile::FieldTable table;
    const auto rule = dbase ? recordfile::LengthRule::LengthAndDecimals : recordfile::LengthRule::Int16;
    if (!recordfile::ReadFieldTable(input_, headerLength, kTerminFeldCount, rule, table)) {
        ReportText(IDS_DAMAGED, IDS_ATTENTION);
        return false;
    }
    if (!dbase && version <= kLastOddBlocksType && table.fields.size() > TF_BLOCKS) {
        table.fields[TF_BLOCKS].type = 'N';
    }
    if (table.tooMany) {
        ReportText(IDS_TOO_MANY_FIELDS, IDS_ATTENTION, platform::MB_ICONEXCLAMATION);
    }
    // The names are looked up once per file; every record has the same fields.
    std::vector<int> rows;
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        rows.push_back(i < kTerminFeldCount ? fieldLookup_.Find(TerminFelder, table.fields[i].name) : -1);
    }
    bool damaged = false;
    for (std::size_t k = 0; k < announced_; ++k) {
        unsigned char deletion = 0;
        if (!input_.ReadByte(deletion) || deletion != recordfile::kActiveRecord) {
            damaged = true;
            break;
        }
        TerminSatz record;
        if (dbase) {
            record.seriesId = static_cast<std::int16_t>(k + 1);
        }
        if (!ReadRecordFields(record, table, rows, dbase)) {
            damaged = true;
            break;
        }
        if (dbase && record.seriesId == 0) {
            record.seriesId = static_cast<std::int16_t>(k + 1);
        }
        damaged |= !KeepRecord(std::move(record), dbase);
    }
    unsigned char end = 0;
    input_.ReadByte(end);
    FinishLoading(damaged, !dbase, false);
    return true;
}

bool AppointmentFileReader::ReadRecordFields(TerminSatz& record, const recordfile::FieldTable& table,
                                             const std::vector<int>& rows, bool dbase) {
    readFailed_ = false;
    for (std::size_t i = 0; i < table.fields.size() && !readFailed_; ++i) {
        const DbfFieldDef& field = table.fields[i];
        if (rows[i] >= 0) {
            ReadKnownField(record, field, rows[i], dbase);
        } else {
            readFailed_ = !input_.Skip(static_cast<std::size_t>(std::max<int>(field.length, 0)));
        }
    }
    return !readFailed_;
}

void AppointmentFileReader::ReadKnownField(TerminSatz& record, const DbfFieldDef& field, int row,
                                           bool dbase) {
    const std::size_t fileLength = static_cast<std::size_t>(std::max<int>(field.length, 0));
    const DbfFieldDef& known = TerminFelder[static_cast<std::size_t>(row)];
    if (row == TF_BESCHR) {
        ReadInlineNotes(record, field, dbase);
        return;
    }
    char scratch[kScratchSize];
    char* destination = known.type == 'C' ? TextField(record, row) : scratch;
    const std::size_t room = known.type == 'C' ? TextFieldSize(row) - 1 : kScratchSize;
    const std::size_t keep = std::min<std::size_t>(known.length, room);
    // Read from a file, the field goes straight into its destination.
    std::string_view text;
    if (!recordfile::ReadFieldView(input_, destination, keep, fileLength, text)) {
        readFailed_ = true;
        return;
    }
    if (known.type == 'N') {
        // A number row that the file declares otherwise gets no value.
        if (field.type == 'N') {
            SetNumber(record, row, recordfile::ParseNumberField(text));
        }
        if (row == TF_BLOCKS) {
            ReadNotesBlock(record, dbase);
        }
        return;
    }
    std::memmove(destination, text.data(), text.size());
    destination[text.size()] = '\0';
    if (field.type == 'C') {
        destination[recordfile::TrimmedText(text).size()] = '\0';
        if (dbase) {
            recordfile::OemTextToAnsi(destination);
        }
        if (row == TF_USER1 && destination[0] == '\0') {
            std::memcpy(destination, CurrentUser.userCode, kUserCodeSize - 1);
        }
    } else if (field.type != 'N') {
        std::memset(destination, 0, TextFieldSize(row));
    }
}

void AppointmentFileReader::ReadNotesBlock(TerminSatz& record, bool dbase) {
    // Only own files keep long notes in blocks; a dBase file has them in BESCHR alone.
    if (dbase || record.notesBlocks == 0) {
        record.notesBlocks = 0;
        return;
    }
    std::string text;
    try {
        readFailed_ |= !ReadText(input_, record.notesBlocks * kNotesBlockUnit, text);
    } catch (const std::bad_alloc&) {
        ReportText(IDS_NO_MEMORY, IDS_ATTENTION);
        readFailed_ = true;
        return;
    }
    record.notes = std::move(text);
}

void AppointmentFileReader::ReadInlineNotes(TerminSatz& record, const DbfFieldDef& field, bool dbase) {
    if (record.notesBlocks >= 1) {
        return; // the long text stood in its place
    }
    const std::size_t fileLength = static_cast<std::size_t>(std::max<int>(field.length, 0));
    char scratch[kInlineNotesLength];
    std::string_view text;
    if (!recordfile::ReadFieldView(input_, scratch, kInlineNotesLength, fileLength, text)) {
        readFailed_ = true;
        return;
    }
    if (field.type == 'C') {
        record.notes = recordfile::TrimmedText(text);
        if (dbase) {
            platform::OemToAnsi(record.notes.data(), record.notes.data(), record.notes.size());
        }
    } else if (field.type == 'N') {
        record.notes = recordfile::TextBeforeNul(text);
    } else {
        record.notes.clear();
    }
}

bool AppointmentFileReader::KeepRecord(TerminSatz&& record, bool foreign) {
    if (!RepairRecord(record, foreign)) {
        return false;
    }
    loaded_.push_back(std::move(record));
    return true;
}

void AppointmentFileReader::FinishLoading(bool damaged, bool assignSeriesIds, bool modified) {
    readFailed_ = false;
    if (damaged) {
        ReportText(IDS_DAMAGED, IDS_ATTENTION);
    }
    // Foreign files need not be sorted; a walk over an unsorted store would stop early.
    if (!std::is_sorted(loaded_.begin(), loaded_.end(), StartsBefore)) {
        std::stable_sort(loaded_.begin(), loaded_.end(), StartsBefore);
    }
    if (assignSeriesIds) {
        AssignMissingSeriesIds(loaded_);
    }
    ExpandYearlySeries(loaded_);
    const int capacity = static_cast<int>(loaded_.size() + kGrowthSlots);
    store_.TakeRecords(std::move(loaded_), capacity, modified);
}

bool AppointmentFileReader::ReadOld(int version, long restOfHeader) {
    std::vector<unsigned char> header(static_cast<std::size_t>(std::max<long>(restOfHeader, 0)));
    if (!input_.Read(header.data(), header.size())) {
        ReportText(IDS_DAMAGED, IDS_ATTENTION);
        return false;
    }
    // The widths of the two texts stand in the length fields of their descriptors.
    auto lengthAt = [&header](long fileOffset, long fallback) {
        const long at = fileOffset - static_cast<long>(recordfile::kBlockSize);
        if (at < 0 || at + 2 > static_cast<long>(header.size())) {
            return fallback;
        }
        const auto i = static_cast<std::size_t>(at);
        return std::max<long>(static_cast<std::int16_t>(header[i] | header[i + 1] << 8), 0);
    };
    const bool oldDbase = version == kOldDbaseVersion;
    const long shortLength =
        oldDbase ? kOldDbaseShortLength : lengthAt(kOldShortLengthOffset, kOldDbaseShortLength);
    const long notesLength = oldDbase ? kOldDbaseNotesLength
                                      : lengthAt(version < kAddressFieldsVersion ? kOldNotesLengthOffset
                                                                                 : kOldNotesLengthOffset410,
                                                 kOldDbaseNotesLength);
    const OldLayout layout{static_cast<std::size_t>(shortLength), static_cast<std::size_t>(notesLength),
                           !oldDbase && version >= kAddressFieldsVersion};
    bool damaged = false;
    for (std::size_t k = 0; k < announced_; ++k) {
        TerminSatz record;
        unsigned char deletion = 0;
        if (!input_.ReadByte(deletion) || deletion != recordfile::kActiveRecord ||
            !ReadOldRecord(record, layout)) {
            damaged = true;
            break;
        }
        damaged |= !KeepRecord(std::move(record), oldDbase);
    }
    unsigned char end = 0;
    input_.ReadByte(end);
    // Old files may hold several yearly series under id 0, which would hand their heads to each other.
    FinishLoading(damaged, true, true);
    return true;
}

bool AppointmentFileReader::ReadOldRecord(TerminSatz& record, const OldLayout& layout) {
    auto number = [this](std::size_t width, long& value) {
        char scratch[kScratchSize];
        std::string_view digits;
        const bool read = recordfile::ReadFieldView(input_, scratch, kScratchSize, width, digits);
        value = recordfile::ParseNumberField(digits);
        return read;
    };
    auto dateGroup = [&](DatumZeit& d) {
        long parts[5] = {};
        const bool read = number(4, parts[0]) && number(2, parts[1]) && number(2, parts[2]) &&
                          number(2, parts[3]) && number(2, parts[4]);
        for (int part = 0; part < 5; ++part) {
            SetDatePart(d, part, parts[part]);
        }
        return read;
    };
    std::string text;
    if (!dateGroup(record.start) || !dateGroup(record.end) || !ReadText(input_, layout.shortLength, text)) {
        return false;
    }
    record.SetShortDescription(text);
    if (layout.hasAddress) {
        long address = 0;
        long blocks = 0;
        if (!number(5, address) || !number(3, blocks)) {
            return false;
        }
        record.linkedAddress = As16Bit(address);
        record.notesBlocks = static_cast<std::uint8_t>(std::clamp<long>(blocks, 0, 255));
    }
    const std::size_t notesLength =
        record.notesBlocks >= 1 ? record.notesBlocks * kNotesBlockUnit : layout.notesLength;
    if (!ReadText(input_, notesLength, text)) {
        return false;
    }
    // A notes field wider than today's inline field keeps its whole text; saving puts it into blocks.
    if (record.notesBlocks >= 1) {
        record.notes = std::move(text);
    } else {
        record.SetNotes(text);
    }
    long id = 0;
    long flags = 0;
    if (!dateGroup(record.reminder) || !dateGroup(record.reminderTemplate) || !number(5, id) ||
        !number(5, flags)) {
        return false;
    }
    record.seriesId = As16Bit(id);
    record.flags = static_cast<std::uint16_t>(As16Bit(flags));
    return true;
}

bool ClsListe::Read(platform::File& file) {
    recordfile::WholeFile whole;
    if (!recordfile::ReadWholeFile(file, whole)) {
        RecordInput input(file);
        return Read(input);
    }
    RecordInput input(whole.Bytes());
    const bool read = Read(input);
    // The addresses of a combined file follow where the appointments end.
    file.Seek(input.Position(), platform::SeekFrom::Begin);
    return read;
}

bool ClsListe::Read(RecordInput& input) {
    AppointmentFileReader reader(*this, input);
    return reader.Read();
}
