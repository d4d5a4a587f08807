/*
 * Reads and writes the address list as a table in the dBase manner: tagged files of the program,
 * dBase files and older untagged ones. For reading, the first block settles format and version,
 * the field table is matched by name to AdressFelder, and a plan with one step per file field then
 * drives the reading of the records. The records are gathered outside the store and handed over
 * together once their numbers are unique. Writing needs no plan, since it puts out the first
 * block, descriptors, records and end byte in the fixed order of AdressFelder.
 */
#include "calendar/AddressFile.h"

#include "calendar/AddressFileFields.h"
#include "calendar/ClsAdrListe.h"
#include "calendar/DataFileHost.h"
#include "calendar/DateArithmetic.h"
#include "calendar/FileScramble.h"
#include "calendar/LangText.h"
#include "calendar/ProductCaption.h"
#include "language/ResourceIds.h"
#include "platform/Charset.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

using recordfile::DbfFieldDef;
using recordfile::FirstBlock;
using recordfile::LengthRule;
using recordfile::RecordInput;
using recordfile::RecordOutput;

// The position in this table is meaningful: the Row constants, HeldAsOem and the order in which
// PutRecord writes all depend on it, so a field cannot be moved or inserted here alone. The
// lengths are the widths written to the file and, for texts, the most bytes taken over when
// reading.
const std::array<DbfFieldDef, kAdressFelderCount> AdressFelder = {{
    {"FIRMA", 'C', 34},   {"FIRMA2", 'C', 34},  {"ABTEILUNG", 'C', 34}, {"POSITION", 'C', 34},
    {"ANREDE", 'C', 19},  {"TITEL", 'C', 19},   {"NAME1", 'C', 39},     {"NAME2", 'C', 39},
    {"STRASSE", 'C', 39}, {"LANDKURZ", 'C', 3}, {"PLZ", 'C', 5},        {"ORT", 'C', 33},
    {"PLZPOSTF", 'C', 5}, {"POSTFACH", 'C', 6}, {"LAND", 'C', 19},      {"TELEFON", 'C', 19},
    {"FAX", 'C', 19},     {"BTX", 'C', 19},     {"TELEX", 'C', 19},     {"CIS", 'C', 12},
    {"EMAIL", 'C', 31},   {"BRIEFAN", 'C', 29}, {"STRASSE2", 'C', 39},  {"LANDKURZ2", 'C', 3},
    {"PLZ2", 'C', 5},     {"ORT2", 'C', 33},    {"TELEFON2", 'C', 19},  {"FAX2", 'C', 19},
    {"JAHR1", 'N', 4},    {"MONAT1", 'N', 2},   {"TAG1", 'N', 2},       {"JAHR2", 'N', 4},
    {"MONAT2", 'N', 2},   {"TAG2", 'N', 2},     {"SORT", 'C', 9},       {"ID", 'N', 5},
    {"FLAGS", 'N', 5},    {"BLOCKS", 'N', 3},   {"BEMERK", 'C', 344},
}};

namespace {

// Rows of AdressFelder; rows 0 to 27 are the texts in the order of TextFields.
enum Row : int {
    kLastTextRow = 27,
    kJahr1 = 28, // then MONAT1, TAG1, and the same for the second date
    kJahr2 = 31,
    kTag2 = 33,
    kSortRow = 34,
    kIdRow = 35,
    kFlagsRow = 36,
    kBlocksRow = 37,
    kBemerkRow = 38,
};
constexpr int kPlzRow = 10;
constexpr int kOrtRow = 11;
// SORT is the 29th text but stands in row 34, because the six date rows lie between it and the
// other texts.
constexpr std::size_t kSortTextField = 28;

// Versions at which the layout of the own file changed.
constexpr int kVersionUntaggedOld = 524;
// Untagged files carry no version, so Recognise assigns one of these two. With 536 the BTX and
// SORT names are taken as they stand, with 524 they are exchanged; in both cases PLZORT is still
// split.
constexpr int kVersionUntagged = 536;
// The versions ending in "Ends" are the first without the old habit, since the tests ask for a
// smaller version.
constexpr int kVersionSortSwapEnds = 536;
constexpr int kVersionPlzOrtEnds = 550;
constexpr int kVersionSecondBlock = 590;

constexpr std::size_t kMaxPostalCode = 5;
constexpr int kBlockUnit = 256;
// Together with the block unit this limits the notes behind BLOCKS to 255 * 256 = 65,280 bytes.
constexpr std::size_t kMostBlocks = 255;

bool IsTextRow(int row) {
    return row <= kLastTextRow || row == kSortRow;
}

using TextSpans = std::array<std::span<char>, kAdressTextFelder>;

// Takes text rows only: rows 0 to 27 map to themselves and row 34 to index 28.
std::size_t TextIndexOfRow(int row) {
    return row == kSortRow ? kSortTextField : static_cast<std::size_t>(row);
}

// Telephone and network numbers go into dBase files as they are, every other text in the OEM character set;
// importing undoes exactly that, so an exported number comes back unchanged.
bool HeldAsOem(int row) {
    // Rows 15 to 20 run from TELEFON to EMAIL, and 26 and 27 are TELEFON2 and FAX2. SORT in row 34
    // counts as OEM text, which agrees with PutRecord converting it.
    return !((row >= 15 && row <= 20) || row == 26 || row == 27);
}

// The month is tested before DaysInMonth is called, so that function is asked only about months 1
// to 12.
bool IsValidDate(const AdressDatum& date) {
    return date.Jahr >= FIRST_VALID_YEAR && date.Jahr <= LAST_VALID_YEAR && date.Monat >= 1 &&
           date.Monat <= 12 && date.Tag >= 1 && date.Tag <= DaysInMonth(date.Jahr, date.Monat);
}

// The names that old files gave some fields.
const char* CurrentFieldName(const char* name, int version) {
    // The two names are exchanged, not merely renamed. Returning at once matters: a BTX that
    // became SORT must not be turned back by the second test.
    if (version < kVersionSortSwapEnds) {
        if (std::strcmp(name, "BTX") == 0)
            return "SORT";
        if (std::strcmp(name, "SORT") == 0)
            return "BTX";
    }
    if (version < kVersionPlzOrtEnds && std::strcmp(name, "PLZORT") == 0)
        return "ORT";
    return name;
}

// Postal code and town stood in one field in old files: a leading run of digits is the code. A run too long
// for the code field is no code of ours, and the whole text stays the town.
void SplitPostalCode(AdressSatz& record) {
    // The town has to be copied first, because the record's own field is overwritten below while
    // parts of the old text are still needed.
    const std::string town(FieldText(record.Ort));
    const std::size_t digits = static_cast<std::size_t>(
        std::find_if(town.begin(), town.end(), [](char c) { return c < '0' || c > '9'; }) - town.begin());
    // "80331 München" has five digits and is split into "80331" and "München", while "123456 Ort"
    // has six and stays whole.
    if (digits == 0 || digits > kMaxPostalCode)
        return;
    SetFieldText(record.Plz, std::string_view(town).substr(0, digits));
    std::size_t rest = digits;
    // Just one blank is taken as the separator. If the field holds nothing but the code, the town
    // becomes empty.
    if (rest < town.size() && town[rest] == ' ')
        ++rest;
    SetFieldText(record.Ort, std::string_view(town).substr(rest));
}

// Address numbers must be unique, since appointments link to them; a zero or a number given twice gets the
// lowest number that is still free.
void MakeIdsUnique(std::vector<std::unique_ptr<AdressSatz>>& records) {
    // The first pass lets the first holder of a number keep it, and only then are new ones given
    // out, so a new number cannot collide with one further down the list. Numbers 5, 0, 5, 1
    // become 5, 2, 3, 1.
    std::bitset<65536> used;
    std::vector<AdressSatz*> renumber;
    for (const auto& record : records) {
        if (record->Id == 0 || used.test(record->Id))
            renumber.push_back(record.get());
        else
            used.set(record->Id);
    }
    // Starting at 1 keeps 0 from being handed out. The search goes on from the last number given
    // instead of starting over, and finds a free one as long as there are at most 65,535 records.
    std::size_t candidate = 1;
    for (AdressSatz* record : renumber) {
        while (used.test(candidate))
            ++candidate;
        record->Id = static_cast<std::uint16_t>(candidate);
        used.set(candidate);
    }
}

// The count is that of the records kept, so removed dBase records that were passed over are not in
// it. The source text is UTF-8 and is converted to Windows-1252 for the message.
std::string PartialReadText(std::size_t read) {
    return platform::Utf8ToCp1252(
        "Die Adress-Datei ist beschädigt oder unvollständig. Es wurden nur die ersten " +
        std::to_string(read) +
        " Adressen gelesen.\nPrüfen Sie bitte die Korrektheit Ihrer Daten oder "
        "verwenden Sie eine Sicherheitskopie.");
}

// Own and Untagged share 16-bit field lengths and a 16-bit record count. Password and second block
// are looked for in Own files only.
enum class Format { Own, Dbase, Untagged };

// How one field of the file's records is read, worked out once per file from its table.
struct FieldStep {
    // Skip is the default, so a field that PlanField does not assign is passed over by its length
    // and the fields after it stay in step.
    enum class Kind : std::uint8_t { Skip, Text, Notes, Number };
    Kind kind = Kind::Skip;
    bool cutsBlanks = false; // a text field loses its trailing blanks; any other ends at its NUL
    bool fromOem = false;
    // Records start zeroed, so a text is only cleared behind when an earlier field may have filled it.
    bool clearsTail = false;
    bool splitsPostalCode = false;
    int row = -1;
    std::size_t length = 0; // in the file
    std::size_t keep = 0;   // the bytes of it that count
};

// The length of a field's text: a text field without its trailing blanks, anything else as it is; both end at
// a NUL.
inline std::size_t ReadableLength(std::string_view field, const FieldStep& step) {
    return step.cutsBlanks ? TrimmedTextLength(field) : recordfile::TextBeforeNul(field).size();
}

} // namespace

// Serves for one file. Read calls the steps in a fixed order, and each relies on members set
// before it: ReadHeader on format_ and version_, PlanRecords on table_ and rows_, ReadRecords on
// plan_ and recordBound_. Store and input are held by reference and must outlive the reader.
class AddressFileReader {
public:
    AddressFileReader(ClsAdrListe& store, RecordInput& input, int kind)
        : store_(store), input_(input), kind_(kind) {}

    bool Read();

private:
    void Recognise(const FirstBlock& first);
    bool AcceptPassword(const FirstBlock& first);
    bool ReadHeader(const FirstBlock& first);
    bool Plausible() const;
    void PlanRecords();
    FieldStep PlanField(const DbfFieldDef& field, int row) const;
    bool ReadRecords(std::vector<std::unique_ptr<AdressSatz>>& records);
    bool ReadRecord(AdressSatz& record, unsigned char& mark);
    // A template, so that the same plan can be followed on bytes already in memory and on the
    // input itself; ReadRecord chooses between them.
    template <typename Fields> bool ReadFields(Fields& fields, AdressSatz& record) const;
    template <typename Fields>
    bool PutNumber(Fields& fields, AdressSatz& record, const FieldStep& step, std::string_view digits,
                   bool& notesInBlock) const;
    static void PutText(std::span<char> destination, std::string_view field, const FieldStep& step);
    static void PutNotes(AdressSatz& record, std::string_view field, const FieldStep& step);
    void CompleteRecord(AdressSatz& record, std::size_t index) const;
    bool Reject();

    ClsAdrListe& store_;
    RecordInput& input_;
    int kind_;
    Format format_ = Format::Own;
    int version_ = kAddressFileVersion;
    long start_ = 0;
    long count_ = 0;
    recordfile::FieldTable table_;
    std::vector<int> rows_; // the table row of each file field, -1 for fields we do not know
    std::vector<FieldStep> plan_;
    std::size_t recordBound_ = 0; // the most bytes a record can take, its notes block included
};

// Returns false for a rejected file, a refused password or lack of memory. A file that breaks off
// in the middle still counts as read: its complete records go into the store, and the user gets a
// warning.
bool AddressFileReader::Read() {
    start_ = input_.Position();
    FirstBlock first;
    // Input too short for a first block, or one starting with the character '0', is no error but
    // an empty list.
    if (!input_.Read(first.bytes.data(), first.bytes.size()) || first.bytes[0] == '0')
        return store_.InitEmpty();
    Recognise(first);
    if (format_ == Format::Own && first.OwnKind() == 't')
        return Reject();
    // AcceptPassword has already told the user what went wrong, so this path empties the store
    // without the message that Reject would show.
    if (format_ == Format::Own && first.HasPassword() && !AcceptPassword(first)) {
        store_.InitEmpty();
        return false;
    }
    // Plausible looks at the field table and the input position that ReadHeader leaves behind, so
    // the order of the two calls matters.
    if (!ReadHeader(first) || !Plausible())
        return Reject();
    if (table_.tooMany)
        ReportText(IDS_TOO_MANY_FIELDS, IDS_ATTENTION, platform::MB_ICONWARNING);
    PlanRecords();

    std::vector<std::unique_ptr<AdressSatz>> records;
    // Until TakeRecords the new records live only in the local vector. Memory can run out in any
    // step in here, and the handler then leaves the store cleared.
    try {
        const bool complete = ReadRecords(records);
        MakeIdsUnique(records);
        // Counted before the move, which takes the records out of the vector.
        const std::size_t read = records.size();
        // True when the records did not come from a separate own file of version 550 or later: own
        // version 540 gives true, 560 gives false unless the file is a combined one.
        const bool converted =
            format_ == Format::Dbase || kind_ == FK_COMBINED || version_ < kVersionPlzOrtEnds;
        store_.TakeRecords(std::move(records), version_, converted);
        if (!complete)
            ReportMessage(PartialReadText(read), LoadLangText(IDS_ATTENTION),
                          platform::MB_TASKMODAL | platform::MB_ICONWARNING);
    } catch (const std::bad_alloc&) {
        ReportText(IDS_NO_MEMORY, kProductCaption, platform::MB_TASKMODAL | platform::MB_ICONWARNING);
        store_.Clear();
        return false;
    }
    return true;
}

// The first byte decides on dBase before the tag is looked at, except in a combined file, where
// the address part is not taken for dBase. Whatever has neither mark counts as Untagged and has to
// pass Plausible later.
void AddressFileReader::Recognise(const FirstBlock& first) {
    if ((first.bytes[0] == 3 || first.bytes[0] == 4) && kind_ != FK_COMBINED) {
        format_ = Format::Dbase;
        version_ = kAddressDbaseVersion;
    } else if (first.IsOwnFormat()) {
        format_ = Format::Own;
        version_ = first.Int16At(recordfile::kVersionOffset);
    } else {
        format_ = Format::Untagged;
        version_ = first.bytes[1] != 0 ? kVersionUntagged : kVersionUntaggedOld;
    }
}

// The user is not asked again if the appointment file is open with the same password; an empty
// appointment password does not count as the same. The stored password is placed with the host
// before AskPassword runs and wiped again if the question fails.
bool AddressFileReader::AcceptPassword(const FirstBlock& first) {
    DataFileHost& host = CurrentDataFileHost();
    char stored[kPasswordFieldSize];
    first.UnscrambledPassword(stored, sizeof stored);
    char* appointmentPassword = host.AppointmentPassword();
    char* addressPassword = host.AddressPassword();
    const bool sameAsAppointments =
        appointmentPassword[0] != '\0' && std::strncmp(appointmentPassword, stored, kPasswordFieldSize) == 0;
    std::memcpy(addressPassword, stored, kPasswordFieldSize);
    if (!sameAsAppointments && !host.AskPassword()) {
        std::memset(addressPassword, 0, kPasswordFieldSize);
        host.CloseCurrentFile();
        ReportText(IDS_WRONG_PASSWORD, kProductCaption, platform::MB_TASKMODAL | platform::MB_ICONWARNING);
        return false;
    }
    host.RepaintView();
    return true;
}

bool AddressFileReader::ReadHeader(const FirstBlock& first) {
    if (format_ == Format::Dbase) {
        // The dBase count has 32 bits and is put together from two halves: low 34,464 and high 1
        // give 100,000. It is cut to one above the limit, which fits a long and still lets
        // ReadRecords notice that there were too many.
        const unsigned long fileCount =
            first.UInt16At(recordfile::kCountOffset) |
            static_cast<unsigned long>(first.UInt16At(recordfile::kCountOffset + 2)) << 16;
        count_ = static_cast<long>(std::min<unsigned long>(fileCount, ClsAdrListe::kMaxCount + 1UL));
    } else {
        count_ = first.Int16At(recordfile::kCountOffset);
    }
    if (count_ < 0)
        return false;
    if (format_ == Format::Own && version_ >= kVersionSecondBlock && !input_.Skip(recordfile::kBlockSize))
        return false;
    // Header lengths count from where the address part begins, which in a combined file need not
    // be the start of the file.
    const long headerEnd = start_ + static_cast<long>(first.UInt16At(recordfile::kHeaderLengthOffset));
    const LengthRule rule = format_ == Format::Dbase ? LengthRule::LengthAndDecimals : LengthRule::Int16;
    if (!recordfile::ReadFieldTable(input_, headerEnd, kAdressFelderCount, rule, table_))
        return false;
    recordfile::FieldLookup lookup;
    rows_.clear();
    for (DbfFieldDef& field : table_.fields) {
        if (field.length < 0)
            return false;
        const char* name = CurrentFieldName(field.name, version_);
        rows_.push_back(lookup.Find(AdressFelder, name));
        // PlanField accepts BLOCKS only as a number field, so the type is set here for old files;
        // otherwise their long notes would not be read and the fields behind them would be out of
        // step.
        if (version_ < kVersionPlzOrtEnds && rows_.back() == kBlocksRow)
            field.type = 'N';
    }
    return true;
}

// A file with no tag of ours must at least look like a table of addresses before it is read as one.
bool AddressFileReader::Plausible() const {
    if (format_ != Format::Untagged)
        return true;
    // The header must end exactly behind the first block, one descriptor per field and the
    // terminator byte, and at least one field name must be known.
    const long headerLength = static_cast<long>(table_.fields.size() * recordfile::kDescriptorSize) +
                              static_cast<long>(recordfile::kBlockSize) + 1;
    return input_.Position() - start_ == headerLength &&
           std::any_of(rows_.begin(), rows_.end(), [](int row) { return row >= 0; });
}

void AddressFileReader::PlanRecords() {
    plan_.clear();
    // The one byte is the mark in front of the fields.
    recordBound_ = 1;
    std::bitset<kAdressTextFelder> filled;
    bool split = false;
    for (std::size_t i = 0; i < table_.fields.size(); ++i) {
        FieldStep step = PlanField(table_.fields[i], rows_[i]);
        if (step.kind == FieldStep::Kind::Text) {
            const std::size_t text = TextIndexOfRow(step.row);
            // Two cases leave older text in a field: a second file field that maps to the same
            // row, and PLZ or ORT read after a split has filled both. A shorter text would
            // otherwise keep the end of the longer one.
            step.clearsTail = filled.test(text) || (split && (step.row == kPlzRow || step.row == kOrtRow));
            filled.set(text);
            split = split || step.splitsPostalCode;
        }
        recordBound_ += step.length;
        // BLOCKS may bring up to 65,280 bytes of notes with it. The inline notes are counted as
        // well, so the sum is an upper bound and not the exact size.
        if (step.kind == FieldStep::Kind::Number && step.row == kBlocksRow)
            recordBound_ += kMostBlocks * kBlockUnit;
        plan_.push_back(step);
    }
}

FieldStep AddressFileReader::PlanField(const DbfFieldDef& field, int row) const {
    FieldStep step;
    step.row = row;
    step.length = static_cast<std::size_t>(field.length);
    if (row < 0)
        return step;
    const bool text = field.type == 'C';
    const bool dBase = format_ == Format::Dbase;
    step.cutsBlanks = text;
    // A field may be wider in the file than here: of an ORT with 50 bytes all 50 are consumed, but
    // only the first 33 count.
    step.keep = static_cast<std::size_t>(AdressFelder[static_cast<std::size_t>(row)].length);
    if (IsTextRow(row)) {
        step.kind = FieldStep::Kind::Text;
        step.fromOem = text && dBase && HeldAsOem(row);
        step.splitsPostalCode = text && row == kOrtRow && version_ < kVersionPlzOrtEnds;
    } else if (row == kBemerkRow) {
        step.kind = FieldStep::Kind::Notes;
        step.keep = AdressSatz::kInlineNotes;
        step.fromOem = text && dBase;
    } else if (field.type == 'N' && !(row == kBlocksRow && dBase)) {
        // Only our own files keep long notes behind BLOCKS; in a dBase file the field means nothing, as does
        // a number field of another type.
        step.kind = FieldStep::Kind::Number;
    }
    return step;
}

// Returns false if the data ends early or a record is malformed, leaving the complete records
// before it in the vector, and also if the header claims more records than the list can hold.
bool AddressFileReader::ReadRecords(std::vector<std::unique_ptr<AdressSatz>>& records) {
    const bool tooMany = count_ > ClsAdrListe::kMaxCount;
    const long toRead = std::min<long>(count_, ClsAdrListe::kMaxCount);
    // Reserve no more than the data can hold, whatever the header claims.
    records.reserve(static_cast<std::size_t>(std::min<long>(toRead, input_.Remaining() / 64 + 1)));
    auto record = std::make_unique<AdressSatz>();
    for (long k = 0; k < toRead; ++k) {
        unsigned char mark = 0;
        // Presets the position in the list for dBase files without an ID field; if there is one,
        // reading it overwrites the preset.
        if (format_ == Format::Dbase)
            record->Id = static_cast<std::uint16_t>(records.size() + 1);
        if (!ReadRecord(*record, mark))
            return false;
        // A dBase program marks a removed record with '*' and leaves it in the file.
        if (mark == '*') {
            *record = {};
            // The cleared object is used again for the next record. The removed one counts towards
            // the header's total but not towards records.size(), so preset numbers have no gaps.
            continue;
        }
        CompleteRecord(*record, records.size());
        records.push_back(std::move(record));
        record = std::make_unique<AdressSatz>();
    }
    return !tooMany;
}

// The record must be as zeroed as a new one, but for a preset Id.
bool AddressFileReader::ReadRecord(AdressSatz& record, unsigned char& mark) {
    // With a whole record's bound available in memory, the fields are taken straight from there,
    // and the bound keeps them from running past the span. Otherwise, as near the end of the data,
    // the slower way through the input is used.
    const std::span<const unsigned char> unread = input_.Ahead(recordBound_);
    if (unread.empty()) {
        FieldsFromInput fields(input_);
        return fields.Byte(mark) && ReadFields(fields, record);
    }
    FieldsInMemory fields(unread);
    const bool read = fields.Byte(mark) && ReadFields(fields, record);
    // Reading from memory does not move the input, so the bytes used are skipped here, even after
    // a failure.
    input_.Skip(fields.Used());
    return read;
}

template <typename Fields> bool AddressFileReader::ReadFields(Fields& fields, AdressSatz& record) const {
    const TextSpans texts = TextFields(record);
    bool notesInBlock = false;
    for (const FieldStep& step : plan_) {
        if (step.kind == FieldStep::Kind::Skip) {
            if (!fields.Skip(step.length))
                return false;
            continue;
        }
        // Notes kept in a block take the place of the inline field in the file.
        if (step.kind == FieldStep::Kind::Notes && notesInBlock)
            continue;
        std::string_view bytes;
        if (!fields.Take(step.length, step.keep, bytes))
            return false;
        switch (step.kind) {
        case FieldStep::Kind::Text:
            PutText(texts[TextIndexOfRow(step.row)], bytes, step);
            // Done before the next field is read, so a separate PLZ field further on in the file
            // wins over the split-off code.
            if (step.splitsPostalCode)
                SplitPostalCode(record);
            break;
        case FieldStep::Kind::Notes:
            PutNotes(record, bytes, step);
            break;
        default:
            if (!PutNumber(fields, record, step, bytes, notesInBlock))
                return false;
        }
    }
    return true;
}

// The copy itself checks no limit. It relies on field being cut to keep, which PlanField takes
// from AdressFelder, so the lengths in that table must not exceed the arrays of the record.
void AddressFileReader::PutText(std::span<char> destination, std::string_view field, const FieldStep& step) {
    const std::size_t length = ReadableLength(field, step);
    // Most fields are blank, and the record is zeroed.
    if (length != 0)
        std::memcpy(destination.data(), field.data(), length);
    if (step.clearsTail)
        std::fill(destination.begin() + static_cast<std::ptrdiff_t>(length), destination.end(), '\0');
    // The conversion works in place on the copied bytes only, which it can because both character
    // sets use one byte per character.
    if (step.fromOem)
        platform::OemToAnsi(destination.data(), destination.data(), length);
}

void AddressFileReader::PutNotes(AdressSatz& record, std::string_view field, const FieldStep& step) {
    record.Bemerk.assign(field.data(), ReadableLength(field, step));
    if (step.fromOem)
        platform::OemToAnsi(record.Bemerk.data(), record.Bemerk.data(), record.Bemerk.size());
}

template <typename Fields>
bool AddressFileReader::PutNumber(Fields& fields, AdressSatz& record, const FieldStep& step,
                                  std::string_view digits, bool& notesInBlock) const {
    const long value = recordfile::ParseNumberField(digits);
    // A value out of range becomes 0 and is not moved to the limit, so later steps can mend it:
    // month 13 becomes 0 and CompleteRecord clears the date, Id 70,000 becomes 0 and MakeIdsUnique
    // gives it a new number.
    const auto inRange = [value](long limit) { return value >= 0 && value <= limit ? value : 0; };
    const int row = step.row;
    // The rows come in two groups of year, month and day. Row 32 belongs to the second date, and
    // (32 - 28) % 3 = 1 makes it the month.
    if (row >= kJahr1 && row <= kTag2) {
        AdressDatum& date = row < kJahr2 ? record.Datum1 : record.Datum2;
        switch ((row - kJahr1) % 3) {
        case 0:
            date.Jahr = static_cast<std::int16_t>(inRange(LAST_VALID_YEAR));
            break;
        case 1:
            date.Monat = static_cast<std::uint8_t>(inRange(12));
            break;
        default:
            date.Tag = static_cast<std::uint8_t>(inRange(31));
        }
    } else if (row == kIdRow) {
        record.Id = static_cast<std::uint16_t>(inRange(65535));
    } else if (row == kFlagsRow) {
        record.Flags = static_cast<std::uint16_t>(inRange(65535));
    } else if (value != 0) {
        // Only BLOCKS gets here. A count such as 300 cannot be set to 0 like other bad numbers,
        // because the place of the following fields depends on it, so the record fails and reading
        // stops.
        if (value < 0 || value > static_cast<long>(kMostBlocks))
            return false;
        // The notes follow directly behind the number: BLOCKS 2 takes the next 512 bytes, and
        // ReadFields then expects no inline notes.
        notesInBlock = true;
        return fields.Notes(static_cast<std::size_t>(value * kBlockUnit), record.Bemerk);
    }
    return true;
}

// Needs the whole record, since the default sort key is made from its other fields.
void AddressFileReader::CompleteRecord(AdressSatz& record, std::size_t index) const {
    // An ID field holding 0 has overwritten the preset number, so the position is set again.
    if (format_ == Format::Dbase && record.Id == 0)
        record.Id = static_cast<std::uint16_t>(index + 1);
    if (record.Sort[0] == '\0')
        SetFieldText(record.Sort, DefaultSortKey(record));
    for (AdressDatum* date : {&record.Datum1, &record.Datum2}) {
        // An impossible date such as 31 February is cleared as a whole, so that no part of it
        // remains.
        if (!IsValidDate(*date))
            *date = {};
    }
}

bool AddressFileReader::Reject() {
    ReportText(IDS_UNKNOWN_FORMAT, IDS_OPEN_FILE_CAPTION,
               platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION);
    store_.InitEmpty();
    return false;
}

bool ClsAdrListe::Read(RecordInput& input, int kind) {
    AddressFileReader reader(*this, input, kind);
    return reader.Read();
}

// The address part of a combined file is read on from the current position and without a read
// window. A separate address file is read from its first byte, whatever the position was.
bool ClsAdrListe::Read(platform::File& file, int kind) {
    if (kind == FK_COMBINED) {
        RecordInput input(file);
        return Read(input, kind);
    }
    if (file.Seek(0, platform::SeekFrom::Begin) != 0)
        return false;
    RecordInput input(file, recordfile::kReadWindow);
    return Read(input, kind);
}

namespace {

// One record as it goes into the file, gathered in a buffer that serves every record of a file.
class RecordLine {
public:
    void Start() {
        line_.clear();
        line_ += static_cast<char>(recordfile::kActiveRecord);
    }
    // The text cut to width and padded with blanks; converted to the OEM character set when asked.
    void AddText(std::string_view text, std::size_t width, bool toOem = false) {
        // Remembers where this text begins, so that the conversion leaves the fields already in
        // the line alone.
        const std::size_t at = line_.size();
        const std::size_t length = std::min(text.size(), width);
        line_.append(text.data(), length);
        if (toOem)
            platform::AnsiToOem(line_.data() + at, line_.data() + at, length);
        line_.append(width - length, ' ');
    }
    // The decimal value with leading zeros, exactly width characters.
    void AddNumber(unsigned value, std::size_t width) {
        line_.append(width, '0');
        // Digits are filled in from the right: 42 in width 5 gives "00042". A value too long for
        // its field loses its leading digits, 1234 in width 3 gives "234", so callers must choose
        // the width to fit.
        for (std::size_t i = line_.size(); i > line_.size() - width && value != 0; --i, value /= 10)
            line_[i - 1] = static_cast<char>('0' + value % 10);
    }
    void AddDate(const AdressDatum& date) {
        // Without the clamp a negative year would turn into a huge unsigned value. An empty date
        // is written as eight zeros and reads back as empty.
        AddNumber(static_cast<unsigned>(std::clamp<int>(date.Jahr, 0, 9999)), 4);
        AddNumber(date.Monat, 2);
        AddNumber(date.Tag, 2);
    }
    void WriteTo(RecordOutput& output) const { output.Put(line_.data(), line_.size()); }

private:
    std::string line_;
};

// The calls below must follow the rows and widths of AdressFelder exactly, since the descriptors
// in the header are written from that table and a reader finds the fields by them.
void PutRecord(RecordOutput& output, RecordLine& line, const AdressSatz& record, bool dBase) {
    line.Start();
    const auto texts = TextFields(record);
    for (int row = 0; row <= kLastTextRow; ++row) {
        const auto width = static_cast<std::size_t>(AdressFelder[static_cast<std::size_t>(row)].length);
        line.AddText(FieldText(texts[static_cast<std::size_t>(row)]), width, dBase && HeldAsOem(row));
    }
    line.AddDate(record.Datum1);
    line.AddDate(record.Datum2);
    line.AddText(FieldText(record.Sort), static_cast<std::size_t>(AdressFelder[kSortRow].length), dBase);
    line.AddNumber(record.Id, 5);
    line.AddNumber(record.Flags, 5);
    const std::string_view notes = std::string_view(record.Bemerk).substr(0, AdressSatz::kMaxNotes);
    if (dBase) {
        // A dBase record has a fixed length, so its notes are cut to the inline width and the
        // block count is 0.
        line.AddNumber(0, 3);
        line.AddText(notes.substr(0, kDbaseNotesLength), kDbaseNotesLength, true);
    } else {
        const int blocks = AdressSatz::BlocksFor(notes.size());
        line.AddNumber(static_cast<unsigned>(blocks), 3);
        // With a count of 0 the notes fill the inline field; otherwise they take its place in
        // whole blocks, a count of 3 giving 768 bytes padded with blanks. ReadFields relies on
        // this either-or.
        line.AddText(notes,
                     blocks == 0 ? AdressSatz::kInlineNotes : static_cast<std::size_t>(blocks * kBlockUnit));
    }
    line.WriteTo(output);
}

} // namespace

bool ClsAdrListe::Write(platform::File& file, bool dBase, bool writeEvenWhenEmpty) {
    // An empty list counts as saved without the file being touched, unless the caller insists on
    // writing it.
    if (count_ == 0 && !writeEvenWhenEmpty)
        return true;
    // A failed seek is only remembered here and takes part in the verdict after the last byte, so
    // all failures end in the same message.
    const bool atStart = file.Seek(0, platform::SeekFrom::Begin) == 0;
    RecordOutput output(file);
    const FirstBlock first =
        dBase ? FirstBlock::Dbase(count_, kDbaseAddressHeaderLength, kDbaseAddressRecordLength,
                                  platform::CurrentLocalTime())
              : FirstBlock::Own("kva ", count_, kOwnAddressHeaderLength, 0, kAddressFileVersion,
                                CurrentDataFileHost().AddressPassword());
    output.Put(first.bytes.data(), first.bytes.size());
    if (!dBase) {
        // ReadHeader skips this second block in own files from version 590 on, so the two must
        // change together.
        const std::array<unsigned char, recordfile::kBlockSize> secondBlock{};
        output.Put(secondBlock.data(), secondBlock.size());
    }
    const LengthRule rule = dBase ? LengthRule::LengthAndDecimals : LengthRule::Int16;
    for (const DbfFieldDef& field : AdressFelder)
        output.PutDescriptor(field, rule);
    output.PutByte(recordfile::kHeaderTerminator);
    RecordLine line;
    for (int i = 0; i < count_; ++i)
        PutRecord(output, line, Slot(i), dBase);
    output.PutByte(recordfile::kEndOfData);
    // Cutting the file behind the end byte sends out what the file still buffers, so a full disk shows here,
    // and it leaves no addresses of a longer earlier file behind the end.
    const bool written = output.Finish() && atStart && file.Truncate(file.Tell());
    if (!written) {
        ReportText(IDS_NOT_SAVED, IDS_ATTENTION, platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION);
        return false;
    }
    // A dBase export leaves the list marked as modified, because only writing the own format
    // counts as saving it.
    if (!dBase)
        modified_ = false;
    return true;
}
