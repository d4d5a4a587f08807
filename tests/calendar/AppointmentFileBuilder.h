/*
 * Assembles an appointment file in memory as a string. A chain starts with Own or Dbase, which
 * choose signature and field list, goes on with calls that add records or falsify header values,
 * and ends with Bytes, which joins header, descriptors, records and end byte. Records are laid out
 * at once with the fields set at that moment, so a change of fields has to come before the first
 * record. Bytes leaves the builder unchanged and may be called again.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Builds appointment files byte by byte, independently of the writer: own files of any version, dBase III
// tables with any fields, and damaged variants of both.
class AppointmentFileBuilder {
public:
    struct Field {
        std::string name;
        char type = 'N';
        int length = 0;
        int decimals = 0; // byte 17 of a dBase descriptor
    };
    using Values = std::map<std::string, std::string>;

    // The fields and widths the organiser writes.
    static std::vector<Field> TableFields() {
        // The order matters: OldFields picks by position, and tests use index 10 for KURZBESCHR
        // and 27 for FLAGS. The widths add up to 287, which with the deletion byte makes a record
        // of 288.
        return {{"JAHR", 'N', 4},    {"MONAT", 'N', 2},   {"TAG", 'N', 2},         {"STUNDE", 'N', 2},
                {"MINUTE", 'N', 2},  {"JAHR2", 'N', 4},   {"MONAT2", 'N', 2},      {"TAG2", 'N', 2},
                {"STUNDE2", 'N', 2}, {"MINUTE2", 'N', 2}, {"KURZBESCHR", 'C', 49}, {"USER1", 'C', 3},
                {"USER2", 'C', 3},   {"ADRID", 'N', 5},   {"BLOCKS", 'N', 3},      {"BESCHR", 'C', 166},
                {"JAHRV", 'N', 4},   {"MONATV", 'N', 2},  {"TAGV", 'N', 2},        {"STUNDEV", 'N', 2},
                {"MINUTEV", 'N', 2}, {"JAHRH", 'N', 4},   {"MONATH", 'N', 2},      {"TAGH", 'N', 2},
                {"STUNDEH", 'N', 2}, {"MINUTEH", 'N', 2}, {"ID", 'N', 5},          {"FLAGS", 'N', 5}};
    }

    // The positional layout of files before 5.50 (ADRID and BLOCKS from 4.10 on).
    static std::vector<Field> OldFields(int version, int shortLength = 49, int notesLength = 166) {
        std::vector<Field> fields = TableFields();
        // Indexes 0 to 10 are JAHR to KURZBESCHR, and 16 to 27 are JAHRV to FLAGS. USER1 and USER2
        // are left out, so there are 26 fields from version 410 on and 24 before.
        std::vector<Field> old(fields.begin(), fields.begin() + 11);
        old[10].length = shortLength;
        if (version >= 410) {
            old.push_back({"ADRID", 'N', 5});
            old.push_back({"BLOCKS", 'N', 3});
        }
        old.push_back({"BESCHR", 'C', notesLength});
        old.insert(old.end(), fields.begin() + 16, fields.end());
        return old;
    }

    static AppointmentFileBuilder Own(int version = 606) {
        AppointmentFileBuilder b;
        b.first_.replace(0, 4, "kvt ");
        b.SetInt16(16, version);
        // From 550 on, 32 zero bytes stand between header and descriptors, so the descriptors
        // begin at 64 instead of 32.
        b.blockOne_ = version >= 550;
        b.fields_ = version >= 550 ? TableFields() : OldFields(version);
        return b;
    }
    static AppointmentFileBuilder Dbase() {
        AppointmentFileBuilder b;
        b.first_[0] = 3;
        b.dbase_ = true;
        b.fields_ = TableFields();
        return b;
    }

    AppointmentFileBuilder& Fields(std::vector<Field> fields) {
        fields_ = std::move(fields);
        return *this;
    }
    AppointmentFileBuilder& Tag(const std::string& tag) {
        first_.replace(0, tag.size(), tag);
        return *this;
    }
    AppointmentFileBuilder& ScrambledPassword(const std::string& plain, unsigned base) {
        for (std::size_t i = 0; i < plain.size() && i < 13; ++i) {
            // Character i is stored as its code plus base plus i, modulo 256, from byte 18 on. At
            // most 13 characters go in, so byte 31 stays zero.
            first_[18 + i] = static_cast<char>((static_cast<unsigned char>(plain[i]) + base + i) & 0xFF);
        }
        return *this;
    }
    AppointmentFileBuilder& HeadsHint(int hint) {
        SetInt16(14, hint);
        return *this;
    }
    // Overrides what the header announces.
    AppointmentFileBuilder& Count(int count) {
        // Only the announced number changes, not the records, so a file can promise more than it
        // holds.
        count_ = count;
        return *this;
    }
    AppointmentFileBuilder& HeaderLength(int length) {
        // Replaces the computed value in the header but moves no bytes. A negative value brings
        // the computed one back.
        headerLength_ = length;
        return *this;
    }
    // Bytes between the descriptors' 0x0D and the first record, as some dBase programs leave.
    AppointmentFileBuilder& HeaderPadding(int bytes) {
        padding_ = bytes;
        return *this;
    }

    // Numbers are written right-aligned with blanks as dBase does, texts left-aligned; a value longer than
    // its field is written whole (long notes stand in for BESCHR that way).
    AppointmentFileBuilder& Record(const Values& values, char deletion = ' ') {
        std::string record(1, deletion);
        for (const Field& f : fields_) {
            const auto found = values.find(f.name);
            // A field without a value comes out blank, and a value whose name is not in the layout
            // is dropped without notice.
            std::string value = found != values.end() ? found->second : std::string();
            const std::size_t width = std::max<std::size_t>(static_cast<std::size_t>(f.length), value.size());
            if (f.type == 'N') {
                // The difference cannot go below zero, as width is at least the size of the value.
                // In a field of width 2, the value 3 gets one blank in front.
                value.insert(0, width - value.size(), ' ');
            } else {
                value.resize(width, ' ');
            }
            record += value;
        }
        records_.push_back(record);
        return *this;
    }
    // A record as the organiser's own numbering gives it: start, description and the rest by name.
    AppointmentFileBuilder& Appointment(int year, int month, int day, int hour, const std::string& text,
                                        Values more = {}) {
        // emplace leaves an existing key alone, so what the caller passed in more wins over these
        // defaults.
        more.emplace("JAHR", std::to_string(year));
        more.emplace("MONAT", std::to_string(month));
        more.emplace("TAG", std::to_string(day));
        more.emplace("STUNDE", std::to_string(hour));
        more.emplace("MINUTE", "0");
        more.emplace("JAHR2", std::to_string(year));
        more.emplace("MONAT2", std::to_string(month));
        more.emplace("TAG2", std::to_string(day));
        // For hour 99 this gives 100, three characters in a field of two, which would shift the
        // rest of the record. Such a caller has to pass its own STUNDE2.
        more.emplace("STUNDE2", std::to_string(hour + 1));
        more.emplace("MINUTE2", "0");
        more.emplace("KURZBESCHR", text);
        return Record(more);
    }
    AppointmentFileBuilder& RawRecord(const std::string& bytes) {
        // The bytes must begin with the deletion mark, since nothing is added here.
        records_.push_back(bytes);
        return *this;
    }

    std::string Bytes() const {
        std::string first = first_;
        std::string descriptors;
        for (const Field& f : fields_) {
            std::string d(32, '\0');
            // At most 10 characters of the name are kept, so byte 10 stays zero behind them.
            d.replace(0, std::min<std::size_t>(f.name.size(), 10), f.name.substr(0, 10));
            d[11] = f.type;
            if (dbase_) {
                // dBase has one byte for the length and one for the decimals; own files use both
                // for a 16-bit length.
                d[16] = static_cast<char>(f.length & 0xFF);
                d[17] = static_cast<char>(f.decimals);
            } else {
                d[16] = static_cast<char>(f.length & 0xFF);
                d[17] = static_cast<char>(f.length >> 8 & 0xFF);
            }
            descriptors += d;
        }
        const std::string blockOne = blockOne_ ? std::string(32, '\0') : std::string();
        // With the 28 table fields this is 32 + 32 + 896 + 1 = 961 for an own file from 550 on,
        // and 929 for a dBase table, which has no zero block.
        const int headerLength =
            headerLength_ >= 0 ? headerLength_
                               : static_cast<int>(32 + blockOne.size() + descriptors.size() + 1) + padding_;
        SetInt16(first, 4, count_.value_or(static_cast<int>(records_.size())));
        SetInt16(first, 8, headerLength);
        // Taken from the first record with its deletion mark, so long notes there raise it above
        // 288.
        SetInt16(first, 10, records_.empty() ? 0 : static_cast<int>(records_.front().size()));
        std::string bytes =
            first + blockOne + descriptors + '\x0D' + std::string(static_cast<std::size_t>(padding_), '\0');
        for (const std::string& r : records_) {
            bytes += r;
        }
        return bytes + '\x1A';
    }

private:
    static void SetInt16(std::string& bytes, std::size_t at, int value) {
        // Low byte first: 606 is 0x25E and is stored as 5E 02. A negative value keeps its low 16
        // bits, so -3 becomes FD FF.
        bytes[at] = static_cast<char>(value & 0xFF);
        bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
    }
    void SetInt16(std::size_t at, int value) { SetInt16(first_, at, value); }

    std::string first_ = std::string(32, '\0');
    std::vector<Field> fields_;
    std::vector<std::string> records_;
    bool dbase_ = false;
    bool blockOne_ = false;
    // Optional, because a negative count is a value to test with and cannot stand for unset.
    std::optional<int> count_;
    int headerLength_ = -1;
    int padding_ = 0;
};
