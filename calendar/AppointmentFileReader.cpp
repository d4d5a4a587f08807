/*
 * Turns the bytes of an appointment file into TerminSatz records, gathers them in loaded_ and
 * hands them to a ClsListe in one move. ReadHeader settles the layout and the reservation,
 * ReadRecords goes to ReadOld for the fixed layouts and to ReadNamedFields for the rest, and
 * FinishLoading passes the result on. Read runs these in a row; ReadAhead stops before the last,
 * which TakeReadAhead does later, so the reader has to live on in between with its loaded_ and
 * finishing_. ahead_ decides whether trouble is told to the user or makes the reader give up.
 */
#include "calendar/AppointmentFileReader.h"

#include "calendar/AppointmentFile.h"
#include "calendar/Benutzer.h"
#include "calendar/ClsListe.h"
#include "calendar/DataFileHost.h"
#include "calendar/FileScramble.h"
#include "calendar/LangText.h"
#include "calendar/LoadedAppointments.h"
#include "calendar/ProductCaption.h"
#include "calendar/TextFormat.h"
#include "language/ResourceIds.h"
#include "platform/Charset.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <endian.h>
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
// Spare slots on top of the records, counted into the reservation by ReservedSlots and into the
// final capacity by FinishLoading.
constexpr std::size_t kGrowthSlots = 51;
// The offsets count from the start of the file: 32 bytes of header, 32 for each descriptor, the
// length at byte 16 of a descriptor. The field behind the ten date parts gives 32 + 10 * 32 + 16 =
// 368. The notes come next at 400, or two descriptors later at 464 when ADRID and BLOCKS stand
// between.
constexpr long kOldShortLengthOffset = 368;
constexpr long kOldNotesLengthOffset = 400;
constexpr long kOldNotesLengthOffset410 = 464;
constexpr long kOldDbaseShortLength = 29;
constexpr long kOldDbaseNotesLength = 205;
constexpr std::size_t kScratchSize = 80;
constexpr std::size_t kDateParts = 5;
constexpr std::size_t kDatePartWidths[kDateParts] = {4, 2, 2, 2, 2};
// The sum of the widths above, 4 + 2 + 2 + 2 + 2. SetDateGroup copies these bytes as 8 + 4, so the
// widths and its two copies must change together.
constexpr std::size_t kDateGroupWidth = 12;

// Rows 0-9 and 16-25 are the five parts of the four date groups.
DatumZeit TerminSatz::*DateGroup(int row) {
    if (row >= TF_JAHR && row <= TF_MINUTE) {
        return &TerminSatz::start;
    }
    if (row >= TF_JAHR2 && row <= TF_MINUTE2) {
        return &TerminSatz::end;
    }
    if (row >= TF_JAHRV && row <= TF_MINUTEV) {
        return &TerminSatz::reminder;
    }
    if (row >= TF_JAHRH && row <= TF_MINUTEH) {
        return &TerminSatz::reminderTemplate;
    }
    // Null also answers row -1, a field the reader does not know. PlanField and NumberKind take
    // null to mean that the row is no date part.
    return nullptr;
}

// Year, month, day, hour or minute: 0 to 4 within a date group.
int DatePart(int row) {
    // Holds for rows that DateGroup accepts. Row 22 lies above TF_MINUTE2 and TF_MINUTEV, so its
    // group starts at TF_JAHRH = 21 and the part is 1, the month.
    const int first = row <= TF_MINUTE2 ? (row <= TF_MINUTE ? TF_JAHR : TF_JAHR2)
                                        : (row <= TF_MINUTEV ? TF_JAHRV : TF_JAHRH);
    return row - first;
}

// Values are clamped to what the member can hold, not to the calendar: -3 becomes 0 and 300
// becomes 255, while a month of 13 stays 13.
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

// Accepts a 16-bit number written with or without sign: 65535 and -1 both give -1, and 40000 gives
// -25536. Anything outside is clamped first, so 70000 also ends as -1. Flags are cast back to
// unsigned by the callers, which restores 40000.
std::int16_t As16Bit(long value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(std::clamp<long>(value, -32768, 65535)));
}

// The organiser writes numbers as digits alone; any other field is read the way atol reads it.
long NumberValue(std::string_view text) {
    // Eighteen nines still fit a 64-bit long, so the loop below needs no overflow check. Longer
    // fields go to ParseNumberField.
    constexpr std::size_t kDigitsThatFit = 18;
    if (text.size() > kDigitsThatFit) {
        return recordfile::ParseNumberField(text);
    }
    long value = 0;
    for (const char c : text) {
        const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
        if (digit > 9) {
            // A leading blank or a sign ends up here as well, and the whole text is parsed again
            // from its start. An empty field never enters the loop and gives 0.
            return recordfile::ParseNumberField(text);
        }
        value = value * 10 + static_cast<long>(digit);
    }
    return value;
}

// Eight digit characters in the order they stand become four numbers of two digits, one in each 16-bit
// lane ("20261231" gives 20, 26, 12, 31); false when any byte is no digit.
bool DigitPairs(std::uint64_t characters, std::uint64_t& pairs) {
    constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0;
    constexpr std::uint64_t kZeros = 0x3030303030303030;
    constexpr std::uint64_t kSixes = 0x0606060606060606; // carries a low nibble above 9 into the high one
    // The first test must come first: with every high nibble at 3, adding 6 cannot carry into the
    // next byte. A ':' (0x3A) passes it but becomes 0x40 with the 6 added and fails the second
    // test, whereas '9' becomes 0x3F and passes.
    if ((characters & kHighNibbles) != kZeros || ((characters + kSixes) & kHighNibbles) != kZeros) {
        return false;
    }
    const std::uint64_t digits = characters - kZeros;
    // Each even byte gets ten times its own digit plus the digit of the byte above it, at most 99,
    // so nothing spills over. For "20261231" the lowest byte becomes 2 * 10 + 0 = 20; the mask
    // drops the odd bytes, which hold pairs across the boundaries.
    pairs = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FF;
    return true;
}

std::uint8_t Lane(std::uint64_t pairs, int lane) {
    return static_cast<std::uint8_t>(pairs >> (16 * lane));
}

// Year, month, day, hour and minute as twelve digits; each part on its own when others stand among them.
void SetDateGroup(DatumZeit& date, std::string_view field) {
    std::uint64_t day = 0;
    std::uint32_t time = 0;
    // The field must hold twelve bytes. JoinDateGroups sets taken to that width and TakeField
    // fails when the data is shorter. Copying instead of casting the pointer keeps this valid at
    // any alignment.
    std::memcpy(&day, field.data(), sizeof day);
    std::memcpy(&time, field.data() + sizeof day, sizeof time);
    // DigitPairs tests eight bytes, but only four are left for the time. Filling the upper four
    // with '0' lets them pass without touching lanes 0 and 1.
    constexpr std::uint64_t kZeroDigits = 0x3030303000000000; // in the lanes behind hour and minute
    std::uint64_t datePairs = 0;
    std::uint64_t timePairs = 0;
    // The conversions put the first character into the lowest byte on either byte order, which the
    // lane numbers below rely on. Lanes 20 and 26 then give the year 20 * 100 + 26 = 2026. The
    // date is written after both halves have passed, so a blank in the time sends the whole group
    // to the loop.
    if (DigitPairs(le64toh(day), datePairs) && DigitPairs(kZeroDigits | le32toh(time), timePairs)) {
        date.year = static_cast<std::int16_t>(Lane(datePairs, 0) * 100 + Lane(datePairs, 1));
        date.month = Lane(datePairs, 2);
        date.day = Lane(datePairs, 3);
        date.hour = Lane(timePairs, 0);
        date.minute = Lane(timePairs, 1);
        return;
    }
    std::size_t start = 0;
    for (std::size_t part = 0; part < kDateParts; ++part) {
        SetDatePart(date, static_cast<int>(part), NumberValue(field.substr(start, kDatePartWidths[part])));
        start += kDatePartWidths[part];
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
    // A text of nothing but blanks finds no last character and is erased completely.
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
    // All count bytes have been consumed by now, so an early NUL shortens the text without
    // shifting the next field.
    text.resize(strnlen(text.data(), count));
    CutTrailingBlanks(text);
    return true;
}

} // namespace

AppointmentFileReader::AppointmentFileReader(ClsListe& store, RecordInput& input)
    : store_(store), input_(input), loaded_(store.RecordMemoryForReading()), userCode_(CurrentUserCode()) {}

// The user code comes from the caller because CurrentUserCode reads program state, which a reader
// on another thread must not touch.
AppointmentFileReader::AppointmentFileReader(ClsListe& store, RecordInput& input, const UserCode& userCode)
    : store_(store), input_(input), loaded_(store.RecordMemoryForReading()), userCode_(userCode),
      ahead_(true) {}

// Both answers the question and records it: gaveUp_ stays set once the reader has given up, so
// ReadAhead can refuse the result even if the reading itself went on. In a normal read it changes
// nothing and returns false.
bool AppointmentFileReader::GiveUpAhead() {
    gaveUp_ |= ahead_;
    return ahead_;
}

template <class Caption>
void AppointmentFileReader::Report(unsigned text, const Caption& caption, unsigned style) {
    if (!GiveUpAhead()) {
        ReportText(text, caption, style);
    }
}

// Besides the message, a normal read makes the host start a new file set. Reading ahead must leave
// the host alone, hence the test around both.
void AppointmentFileReader::RefuseUnknownFormat() {
    if (!GiveUpAhead()) {
        ReportText(IDS_UNKNOWN_FORMAT, IDS_OPEN_FILE_CAPTION);
        CurrentDataFileHost().StartNewFileSet();
    }
}

void AppointmentFileReader::ShowOpening() {
    const std::string status = FormatText(LoadLangText(IDS_OPENING), {CurrentDataFileHost().CurrentPath()});
    CurrentDataFileHost().ShowStatus(status);
}

// Gives each series head room for its occurrences: 100 fitting records with 4 heads and 5
// occurrences per series make 120, plus the 51 spare slots 171. The limit kMaxRecords applies
// before the spare slots are added.
std::size_t AppointmentFileReader::ReservedSlots(int perSeries) const {
    const std::size_t records = fitting_ + static_cast<std::size_t>(perSeries) * heads_;
    return std::min<std::size_t>(records, recordfile::kMaxRecords) + kGrowthSlots;
}

bool AppointmentFileReader::ReserveForLoading(std::size_t slots) {
    if (!loaded_.Reserve(slots)) {
        return false;
    }
    store_.SetCapacity(static_cast<int>(slots));
    return true;
}

// Wraps the steps in which memory may run out. The exception ends here, so Read and TakeReadAhead
// still reach their SetLoading(false).
template <class Step> bool AppointmentFileReader::Guarded(ClsListe& store, Step step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        // Records are taken one by one; a file that does not fit is refused whole, not half loaded.
        store.Clear();
        Report(IDS_NO_MEMORY, kProductCaption);
        return false;
    }
}

// The header is read before SetLoading(true), so the early return leaves no loading state behind.
// Damage in the records does not make this false: the records before it are kept and FinishLoading
// tells the user.
bool AppointmentFileReader::Read() {
    const std::optional<Layout> layout = ReadHeader();
    if (!layout) {
        return false;
    }
    store_.SetLoading(true);
    ShowOpening();
    const bool read = Guarded(store_, [this, &layout] {
        if (!ReadRecords(*layout)) {
            return false;
        }
        FinishLoading(store_);
        return true;
    });
    store_.SetLoading(false);
    return read;
}

bool AppointmentFileReader::ReadAhead() {
    const std::optional<Layout> layout = ReadHeader();
    // The old layouts and dBase tables are rare enough to be left to the normal read.
    if (!layout || ((layout->old || layout->dbase) && GiveUpAhead())) {
        return false;
    }
    const bool read = Guarded(store_, [this, &layout] { return ReadRecords(*layout); });
    // gaveUp_ needs its own test, because a message such as the one for too many fields does not
    // stop ReadNamedFields. Damage is refused too, as the user would have to be told of it.
    return read && !gaveUp_ && !finishing_.damaged;
}

bool AppointmentFileReader::TakeReadAhead(ClsListe& store) {
    // From here on the reader runs on the main thread, and tells the user what goes wrong.
    ahead_ = false;
    // The store here is the real one, not store_, so it is cleared and sized separately.
    // ReservedSlots now counts the yearly occurrences, which ReadHeader left out while reading
    // ahead.
    store.Clear();
    store.SetCapacity(static_cast<int>(ReservedSlots(GeneratedPerSeries())));
    store.SetLoading(true);
    ShowOpening();
    const bool read = Guarded(store, [this, &store] {
        FinishLoading(store);
        return true;
    });
    store.SetLoading(false);
    return read;
}

std::optional<AppointmentFileReader::Layout> AppointmentFileReader::ReadHeader() {
    store_.Clear();
    recordfile::FirstBlock first;
    if (!input_.SeekTo(0) || !input_.Read(first.bytes.data(), first.bytes.size())) {
        return std::nullopt;
    }
    const bool own = first.IsOwnFormat() && first.OwnKind() != 'a';
    const bool dbase = !own && first.IsDbase();
    if (!own && !dbase) {
        RefuseUnknownFormat();
        return std::nullopt;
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
    // A record takes at least its deletion mark, so the remaining data limits how many there can
    // be. If the file announces 5000 and Remaining() gives 100, room is made for 101. Only the
    // reservation uses this; the loops run up to announced_.
    const long fitting = std::min(announced, input_.Remaining() + 1);
    fitting_ = static_cast<std::size_t>(fitting);
    heads_ = static_cast<std::size_t>(std::min(headsHint, fitting));
    // Ahead of the options, the occurrences are not counted in; the store's figure is set when it takes them.
    if (!ReserveForLoading(ReservedSlots(ahead_ ? 0 : GeneratedPerSeries()))) {
        Report(IDS_NO_MEMORY, kProductCaption);
        return std::nullopt;
    }
    // The order matters: reading ahead, GiveUpAhead answers true and AcceptPassword, which works
    // with the host, is not called.
    if (own && first.HasPassword() && (GiveUpAhead() || !AcceptPassword(first))) {
        return std::nullopt;
    }
    // Block 1 stands between the first block and the descriptors in own files from version 550 on.
    // Unskipped, it would be read as the first descriptor.
    if (own && version >= kFirstBlockVersion && !input_.Skip(recordfile::kBlockSize)) {
        Report(IDS_DAMAGED, IDS_ATTENTION);
        return std::nullopt;
    }
    announced_ = static_cast<std::size_t>(announced);
    // Own versions are raised to at least 210 above, so 110 can only mean a dBase file with the
    // old header length.
    const bool old = (own && version < kFirstBlockVersion) || version == kOldDbaseVersion;
    return Layout{headerLength, version, dbase, old};
}

bool AppointmentFileReader::ReadRecords(const Layout& layout) {
    if (layout.old) {
        return ReadOld(layout.version, layout.headerLength - static_cast<long>(recordfile::kBlockSize));
    }
    return ReadNamedFields(layout.headerLength, layout.version, layout.dbase);
}

bool AppointmentFileReader::AcceptPassword(const recordfile::FirstBlock& first) {
    DataFileHost& host = CurrentDataFileHost();
    char* slot = host.AppointmentPassword();
    // The password goes into the host's slot before the host asks. When the answer is refused the
    // slot is zeroed and the file closed before the message appears.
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

bool AppointmentFileReader::NextRecordIsActive() {
    unsigned char deletion = 0;
    return input_.ReadByte(deletion) && deletion == recordfile::kActiveRecord;
}

bool AppointmentFileReader::ReadNamedFields(long headerLength, int version, bool dbase) {
    recordfile::FieldTable table;
    const auto rule = dbase ? recordfile::LengthRule::LengthAndDecimals : recordfile::LengthRule::Int16;
    if (!recordfile::ReadFieldTable(input_, headerLength, kTerminFeldCount, rule, table)) {
        Report(IDS_DAMAGED, IDS_ATTENTION);
        return false;
    }
    // PlanField gives a value only to number rows declared 'N'. Without this the block count would
    // never reach the record, and the long text behind BLOCKS would be taken for the fields that
    // follow. The descriptor is picked by its position, hence the size test.
    if (!dbase && version <= kLastOddBlocksType && table.fields.size() > TF_BLOCKS) {
        table.fields[TF_BLOCKS].type = 'N';
    }
    if (table.tooMany) {
        Report(IDS_TOO_MANY_FIELDS, IDS_ATTENTION, platform::MB_ICONEXCLAMATION);
    }
    const std::vector<FieldStep> plan = PlanFields(table);
    bool damaged = false;
    for (std::size_t k = 0; k < announced_; ++k) {
        // A record marked deleted or a missing mark ends the loop. The records read so far are
        // kept.
        if (!NextRecordIsActive()) {
            damaged = true;
            break;
        }
        TerminSatz& record = loaded_.Add();
        // Set before the fields are read, for files without an ID field, and again afterwards for
        // an ID of 0. The third record gets 3 in either case.
        if (dbase) {
            record.seriesId = static_cast<std::int16_t>(k + 1);
        }
        if (!ReadRecordFields(record, plan, dbase)) {
            // The record was filled in place inside loaded_, so a half-read one has to be taken
            // out again before the loop ends.
            loaded_.DropLast();
            damaged = true;
            break;
        }
        if (dbase && record.seriesId == 0) {
            record.seriesId = static_cast<std::int16_t>(k + 1);
        }
        damaged |= !loaded_.KeepLast(dbase);
    }
    // The byte behind the records is consumed so that the input's position lies past it;
    // ClsListe::Read takes up the file from that position. The result is ignored, since a file may
    // end without the byte.
    unsigned char end = 0;
    input_.ReadByte(end);
    // Own files leave the numbering of series to TakeForStore. dBase records got their numbers in
    // the loop above.
    finishing_ = Finishing{damaged, !dbase, false};
    return true;
}

// Yields the steps in the order of the file's fields, which is the order the bytes must be
// consumed in. A field with an unknown name gets row -1 and stays a Skip step, so its bytes are
// still passed over.
std::vector<AppointmentFileReader::FieldStep>
AppointmentFileReader::PlanFields(const recordfile::FieldTable& table) {
    std::vector<FieldStep> plan;
    plan.reserve(table.fields.size());
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const DbfFieldDef& field = table.fields[i];
        const int row = i < kTerminFeldCount ? fieldLookup_.Find(TerminFelder, field.name) : -1;
        plan.push_back(PlanField(field, row));
    }
    JoinDateGroups(plan);
    return plan;
}

AppointmentFileReader::FieldStep AppointmentFileReader::PlanField(const DbfFieldDef& field, int row) {
    FieldStep step;
    step.fileType = field.type;
    step.row = row;
    const auto fileLength = static_cast<std::size_t>(std::max<int>(field.length, 0));
    std::size_t keep = 0;
    if (row == TF_BESCHR) {
        step.kind = FieldStep::Kind::Notes;
        keep = kInlineNotesLength;
    } else if (row >= 0) {
        const DbfFieldDef& known = TerminFelder[static_cast<std::size_t>(row)];
        const auto length = static_cast<std::size_t>(known.length);
        if (known.type == 'C') {
            step.kind = FieldStep::Kind::Text;
            // One byte less than the destination, because ReadTextField writes the NUL behind the
            // text. The other two limits match the scratch buffers of ReadInlineNotes and
            // ReadNumberField.
            keep = std::min(length, TextFieldSize(row) - 1);
        } else {
            // A number row that the file declares otherwise gets no value.
            step.kind = field.type == 'N' ? NumberKind(row) : FieldStep::Kind::Unvalued;
            keep = std::min(length, kScratchSize);
            step.group = DateGroup(row);
            step.part = step.group != nullptr ? DatePart(row) : 0;
        }
    }
    // The file's width decides how far the input moves, the known width how much is looked at.
    // Known 5 and declared 8 give taken 5 and passed 3; declared 3 gives 3 and 0. A negative
    // length counts as 0.
    step.taken = std::min(keep, fileLength);
    step.passed = fileLength - step.taken;
    return step;
}

AppointmentFileReader::FieldStep::Kind AppointmentFileReader::NumberKind(int row) {
    using Kind = FieldStep::Kind;
    if (DateGroup(row) != nullptr) {
        return Kind::DatePart;
    }
    switch (row) {
    case TF_ADRID:
        return Kind::LinkedAddress;
    case TF_BLOCKS:
        return Kind::Blocks;
    case TF_ID:
        return Kind::SeriesId;
    default:
        return Kind::Flags;
    }
}

// Five date parts of one group in their usual order and widths are read as one field.
void AppointmentFileReader::JoinDateGroups(std::vector<FieldStep>& plan) {
    auto startsGroup = [&plan](std::size_t first) {
        if (first + kDateParts > plan.size()) {
            return false;
        }
        for (std::size_t part = 0; part < kDateParts; ++part) {
            const FieldStep& step = plan[first + part];
            // Part numbers, widths and passed must match exactly, as SetDateGroup expects twelve
            // adjacent bytes. A part declared as another type is Unvalued and keeps its group from
            // being joined.
            if (step.kind != FieldStep::Kind::DatePart || step.group != plan[first].group ||
                step.part != static_cast<int>(part) || step.taken != kDatePartWidths[part] ||
                step.passed != 0) {
                return false;
            }
        }
        return true;
    };
    std::vector<FieldStep> joined;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        joined.push_back(plan[i]);
        if (startsGroup(i)) {
            joined.back().kind = FieldStep::Kind::DateGroup;
            joined.back().taken = kDateGroupWidth;
            // Together with the loop's own step this passes the five parts. With all four groups
            // joined, 28 steps shrink to 12.
            i += kDateParts - 1;
        }
    }
    plan = std::move(joined);
}

// The view may point into the input or into scratch, so callers must use it before scratch goes
// away. scratch needs room for step.taken bytes, which PlanField has bounded.
inline bool AppointmentFileReader::TakeField(const FieldStep& step, char* scratch, std::string_view& field) {
    if (!input_.View(step.taken, scratch, field) || (step.passed != 0 && !input_.Skip(step.passed))) {
        readFailed_ = true;
        return false;
    }
    return true;
}

// Runs the plan on one record and stops at the first field that runs past the data. The steps
// return nothing; readFailed_ carries the failure and is reset here for each record. Skip and
// Unvalued go through ReadNumberField, which consumes their bytes and stores nothing.
bool AppointmentFileReader::ReadRecordFields(TerminSatz& record, const std::vector<FieldStep>& plan,
                                             bool dbase) {
    readFailed_ = false;
    for (auto step = plan.begin(); step != plan.end() && !readFailed_; ++step) {
        switch (step->kind) {
        case FieldStep::Kind::Text:
            ReadTextField(record, *step, dbase);
            break;
        case FieldStep::Kind::Notes:
            ReadInlineNotes(record, *step, dbase);
            break;
        default:
            ReadNumberField(record, *step, dbase);
            break;
        }
    }
    return !readFailed_;
}

inline void AppointmentFileReader::ReadNumberField(TerminSatz& record, const FieldStep& step, bool dbase) {
    using Kind = FieldStep::Kind;
    char scratch[kScratchSize];
    std::string_view digits;
    if (!TakeField(step, scratch, digits)) {
        return;
    }
    switch (step.kind) {
    case Kind::DateGroup:
        SetDateGroup(record.*step.group, digits);
        break;
    case Kind::DatePart:
        SetDatePart(record.*step.group, step.part, NumberValue(digits));
        break;
    case Kind::LinkedAddress:
        record.linkedAddress = As16Bit(NumberValue(digits));
        break;
    case Kind::SeriesId:
        record.seriesId = As16Bit(NumberValue(digits));
        break;
    case Kind::Flags:
        record.flags = static_cast<std::uint16_t>(As16Bit(NumberValue(digits)));
        break;
    case Kind::Blocks:
        record.notesBlocks = static_cast<std::uint8_t>(std::clamp<long>(NumberValue(digits), 0, 255));
        break;
    default:
        break;
    }
    // Tested by row and not by kind, so that an Unvalued BLOCKS field gets here too. The long text
    // follows directly behind this field and must be consumed before the next step.
    if (step.row == TF_BLOCKS) {
        ReadNotesBlock(record, dbase);
    }
}

inline void AppointmentFileReader::ReadTextField(TerminSatz& record, const FieldStep& step, bool dbase) {
    // Read from a file, the field goes straight into its destination.
    char* destination = TextField(record, step.row);
    std::string_view text;
    if (!TakeField(step, destination, text)) {
        return;
    }
    // The view may already lie in destination, and then source and target are the same bytes;
    // memcpy does not allow that.
    std::memmove(destination, text.data(), text.size());
    destination[text.size()] = '\0';
    if (step.fileType == 'C') {
        destination[recordfile::TrimmedText(text).size()] = '\0';
        if (dbase) {
            recordfile::OemTextToAnsi(destination);
        }
        // Comes after the trimming, so a creator field of blanks counts as empty as well.
        if (step.row == TF_USER1 && destination[0] == '\0') {
            std::memcpy(destination, userCode_.data(), kUserCodeSize - 1);
        }
    } else if (step.fileType != 'N') {
        std::memset(destination, 0, TextFieldSize(step.row));
    }
}

void AppointmentFileReader::ReadNotesBlock(TerminSatz& record, bool dbase) {
    // Only own files keep long notes in blocks; a dBase file has them in BESCHR alone.
    if (dbase || record.notesBlocks == 0) {
        record.notesBlocks = 0;
        return;
    }
    const std::size_t length = record.notesBlocks * kNotesBlockUnit;
    try {
        // Only a file read piece by piece needs the room.
        if (notesScratch_.size() < length) {
            // The buffer grows to the longest text met and is reused by the records that follow.
            notesScratch_.resize(length);
        }
        std::string_view text;
        if (!input_.View(length, notesScratch_.data(), text)) {
            readFailed_ = true;
            return;
        }
        record.notes = recordfile::TrimmedText(text);
    } catch (const std::bad_alloc&) {
        Report(IDS_NO_MEMORY, IDS_ATTENTION);
        // Unlike a shortage caught by Guarded, this one does not empty the store: the record is
        // dropped, the file counts as damaged and the earlier records remain.
        readFailed_ = true;
    }
}

inline void AppointmentFileReader::ReadInlineNotes(TerminSatz& record, const FieldStep& step, bool dbase) {
    if (record.notesBlocks >= 1) {
        return; // the long text stood in its place
    }
    char scratch[kInlineNotesLength];
    std::string_view text;
    if (!TakeField(step, scratch, text)) {
        return;
    }
    if (step.fileType == 'C') {
        record.notes = recordfile::TrimmedText(text);
        if (dbase) {
            platform::OemToAnsi(record.notes.data(), record.notes.data(), record.notes.size());
        }
    } else if (step.fileType == 'N') {
        record.notes = recordfile::TextBeforeNul(text);
    } else {
        record.notes.clear();
    }
}

// In a normal read store and store_ are the same list; after reading ahead store is the real one,
// while the records still lie in the memory of store_. That is why this memory is handed over
// along with them.
void AppointmentFileReader::FinishLoading(ClsListe& store) {
    readFailed_ = false;
    if (finishing_.damaged) {
        ReportText(IDS_DAMAGED, IDS_ATTENTION);
    }
    OwnedRecords records = loaded_.TakeForStore(finishing_.assignSeriesIds);
    // Worked out before the records are moved away. 200 records give a capacity of 251.
    const int capacity = static_cast<int>(records.size() + kGrowthSlots);
    store.TakeRecords(std::move(records), store_.RecordMemoryForReading(), capacity, finishing_.modified);
}

// Reads records by fixed widths without a field table. The rest of the header is read whole, which
// also brings the input to the first record.
bool AppointmentFileReader::ReadOld(int version, long restOfHeader) {
    std::vector<unsigned char> header(static_cast<std::size_t>(std::max<long>(restOfHeader, 0)));
    if (!input_.Read(header.data(), header.size())) {
        Report(IDS_DAMAGED, IDS_ATTENTION);
        return false;
    }
    // The widths of the two texts stand in the length fields of their descriptors.
    auto lengthAt = [&header](long fileOffset, long fallback) {
        const long at = fileOffset - static_cast<long>(recordfile::kBlockSize);
        if (at < 0 || at + 2 > static_cast<long>(header.size())) {
            return fallback;
        }
        const auto i = static_cast<std::size_t>(at);
        // Two bytes, low one first: 0x2C 0x01 gives 44 + 256 = 300. A negative length becomes 0,
        // and a header too short to hold the field yields the fallback.
        return std::max<long>(static_cast<std::int16_t>(header[i] | header[i + 1] << 8), 0);
    };
    const bool oldDbase = version == kOldDbaseVersion;
    const long shortLength =
        oldDbase ? kOldDbaseShortLength : lengthAt(kOldShortLengthOffset, kOldDbaseShortLength);
    const long notesLength = oldDbase ? kOldDbaseNotesLength
                                      : lengthAt(version < kAddressFieldsVersion ? kOldNotesLengthOffset
                                                                                 : kOldNotesLengthOffset410,
                                                 kOldDbaseNotesLength);
    // The limit 410 must agree here and in the choice of the notes offset above: version 400 has
    // no ADRID and BLOCKS and its notes length at 400, version 410 has both and the length at 464.
    const OldLayout layout{static_cast<std::size_t>(shortLength), static_cast<std::size_t>(notesLength),
                           !oldDbase && version >= kAddressFieldsVersion};
    bool damaged = false;
    for (std::size_t k = 0; k < announced_; ++k) {
        if (!NextRecordIsActive()) {
            damaged = true;
            break;
        }
        if (!ReadOldRecord(loaded_.Add(), layout)) {
            loaded_.DropLast();
            damaged = true;
            break;
        }
        damaged |= !loaded_.KeepLast(oldDbase);
    }
    unsigned char end = 0;
    input_.ReadByte(end);
    // Old files may hold several yearly series under id 0, which would hand their heads to each other.
    finishing_ = Finishing{damaged, true, true};
    return true;
}

// The order of the calls is the layout itself. With the widths of the old dBase files that makes
// 24 + 29 + 205 + 24 + 10 = 292 bytes behind the deletion mark. Any short field gives false, and
// ReadOld drops the record.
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
    // With a block count the long text takes the place of the inline field, so exactly one of the
    // two widths is consumed.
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

// The input reads through a window, so the file's own position can differ from the end of the last
// field used. It is therefore set even when the reading failed.
bool ClsListe::Read(platform::File& file) {
    if (file.Seek(0, platform::SeekFrom::Begin) != 0) {
        return false;
    }
    RecordInput input(file, recordfile::kReadWindow);
    const bool read = Read(input);
    // The addresses of a combined file follow where the appointments end.
    file.Seek(input.Position(), platform::SeekFrom::Begin);
    return read;
}

// The reader lives for this call alone, which is enough because Read hands the records to the
// store before it returns.
bool ClsListe::Read(RecordInput& input) {
    AppointmentFileReader reader(*this, input);
    return reader.Read();
}
