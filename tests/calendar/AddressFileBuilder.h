/*
 * Assembles the bytes of an address file for tests. A factory sets the signature and the default
 * fields, the chained setters change them, and Bytes puts together header, field descriptors and
 * records. Record lays its values out by the fields set at that moment, so Fields must come before
 * it. Count and HeaderLength can make the header contradict the content, for tests of damaged
 * files.
 */
#pragma once

#include "calendar/AddressFile.h"
#include "calendar/FileScramble.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Builds address files byte by byte, independently of the writer: own files of any version, untagged old
// files and dBase III tables, with any fields, counts and records.
class AddressFileBuilder {
public:
    struct Field {
        std::string name;
        char type = 'C';
        int length = 0;
        int decimals = 0; // dBase only: byte 17 of the descriptor
    };

    // Versions from 590 on get a second block of 32 zero bytes after the first: the default 592
    // has it, 589 does not.
    static AddressFileBuilder Own(int version = 592) {
        AddressFileBuilder b;
        b.first_.replace(0, 4, "kva ");
        b.SetInt16(16, version);
        b.secondBlock_ = version >= 590;
        b.TableFields();
        return b;
    }
    static AddressFileBuilder Dbase(unsigned char signature = 3) {
        AddressFileBuilder b;
        b.first_[0] = static_cast<char>(signature);
        b.dBase_ = true;
        b.TableFields();
        // Only the last field's length differs from the own format. A later call of Fields or
        // TableFields drops this change.
        b.fields_.back().length = kDbaseNotesLength;
        return b;
    }
    static AddressFileBuilder Untagged(unsigned char secondByte) {
        AddressFileBuilder b;
        b.first_[0] = 1;
        b.first_[1] = static_cast<char>(secondByte);
        b.TableFields();
        return b;
    }

    AddressFileBuilder& Fields(std::vector<Field> fields) {
        fields_ = std::move(fields);
        return *this;
    }
    AddressFileBuilder& TableFields() {
        fields_.clear();
        for (const auto& f : AdressFelder)
            fields_.push_back({f.name, f.type, f.length, 0});
        return *this;
    }
    AddressFileBuilder& Password(const std::string& plain) {
        // Each byte is shifted by the base plus its position, modulo 256. At most 13 characters
        // are stored, in bytes 18 to 30; the rest of a longer password is ignored.
        for (std::size_t i = 0; i < plain.size() && i < 13; ++i)
            first_[18 + i] =
                static_cast<char>((static_cast<unsigned char>(plain[i]) + kPasswordScrambleBase + i) & 0xFF);
        return *this;
    }
    AddressFileBuilder& Count(long count) {
        // A negative count brings back the real number of records.
        count_ = count;
        return *this;
    }
    AddressFileBuilder& HeaderLength(int length) {
        // Zero or less means that Bytes computes the length.
        headerLength_ = length;
        return *this;
    }
    // Values by field name; each is padded with blanks to its field's length, a longer value is written
    // whole.
    AddressFileBuilder& Record(const std::map<std::string, std::string>& values, char mark = ' ') {
        // The mark byte stands before the first field, so a record is one byte longer than its
        // fields together.
        std::string record(1, mark);
        for (const Field& f : fields_) {
            const auto it = values.find(f.name);
            std::string value = it != values.end() ? it->second : std::string();
            // A longer value is not cut, so it shifts the fields after it.
            if (value.size() < static_cast<std::size_t>(f.length))
                value.resize(static_cast<std::size_t>(f.length), ' ');
            record += value;
        }
        records_.push_back(record);
        return *this;
    }

    std::string Bytes() const {
        std::string first = first_;
        const long count = count_ >= 0 ? count_ : static_cast<long>(records_.size());
        // The own format has room for two bytes, so a count of 70000 is stored there as 4464.
        PutInt(first, 4, count, dBase_ ? 4 : 2);
        // With two fields and the second block this gives 32 + 32 + 64 + 1 = 129; the last 1 is
        // the 0x0D after the descriptors.
        const int header = headerLength_ > 0
                               ? headerLength_
                               : static_cast<int>(32 + (secondBlock_ ? 32 : 0) + 32 * fields_.size() + 1);
        PutInt(first, 8, header, 2);
        std::string bytes = first;
        if (secondBlock_)
            bytes += std::string(32, '\0');
        for (const Field& f : fields_) {
            std::string d(32, '\0');
            // At most ten characters are copied, so byte 10 stays zero and ends the name.
            d.replace(0, std::min<std::size_t>(f.name.size(), 10), f.name.substr(0, 10));
            d[11] = f.type;
            d[16] = static_cast<char>(f.length & 0xFF);
            // The own format keeps the high byte of the length here: 300 is written as 0x2C, 0x01.
            // In dBase the byte holds the decimals, so only the low byte of the length is kept.
            d[17] = static_cast<char>(dBase_ ? f.decimals : (f.length >> 8) & 0xFF);
            bytes += d;
        }
        bytes += '\x0D';
        for (const std::string& r : records_)
            bytes += r;
        bytes += '\x1A';
        return bytes;
    }

private:
    AddressFileBuilder() : first_(32, '\0') {}
    void SetInt16(std::size_t at, int value) { PutInt(first_, at, value, 2); }
    static void PutInt(std::string& s, std::size_t at, long value, int bytes) {
        // Writes the lowest byte first: 592, which is 0x0250, becomes 0x50, 0x02.
        for (int i = 0; i < bytes; ++i)
            s[at + static_cast<std::size_t>(i)] =
                static_cast<char>((static_cast<unsigned long>(value) >> (8 * i)) & 0xFF);
    }

    std::string first_;
    bool secondBlock_ = false;
    bool dBase_ = false;
    // Below zero, the header gets the number of records added.
    long count_ = -1;
    int headerLength_ = 0;
    std::vector<Field> fields_;
    std::vector<std::string> records_;
};
