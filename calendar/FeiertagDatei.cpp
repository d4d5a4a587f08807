/*
 * Translates the holiday table to and from its fixed-size file image and chooses the path where
 * that file is read or saved. The path overloads open the file and hand it to the platform::File
 * overloads, which move whole images through EncodeHolidayFile and DecodeHolidayFile. Reading
 * clears the table first, so a failed read leaves it empty. Saving goes through a replacement file
 * that is committed last.
 */
#include "calendar/FeiertagDatei.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kFeiertagFileName[] = "KALVENTO.FTD";
constexpr char kFeiertagTag[] = "kvftd";
constexpr int kFeiertagFileVersion = 530;

// Offsets inside one record.
constexpr std::size_t kLongNameOffset = 13;
// The two names take 13 + 24 = 37 bytes, so this field follows them without padding. FeiertagSatz
// itself is not packed, which is why records are coded field by field instead of being copied
// whole.
constexpr std::size_t kRuleOffset = 37;
constexpr std::size_t kRuleDataOffset = 39;
constexpr std::size_t kDayOfYearOffset = 41;
constexpr std::size_t kFlagsOffset = 43;
constexpr std::size_t kShowFromOffset = 44;
constexpr std::size_t kShowToOffset = 46;
constexpr std::size_t kPublicFromOffset = 48;
// The last two-byte field ends at 52, the record size.
constexpr std::size_t kPublicToOffset = 50;

void PutUInt16(unsigned char* at, unsigned value) {
    at[0] = static_cast<unsigned char>(value & 0xFF);
    at[1] = static_cast<unsigned char>(value >> 8 & 0xFF);
}

std::uint16_t GetUInt16(const unsigned char* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// Restores the sign that the cast to unsigned carried through the file: -1 is stored as 65535 and
// read back as -1.
std::int16_t GetInt16(const unsigned char* at) {
    return static_cast<std::int16_t>(GetUInt16(at));
}

void EncodeRecord(const FeiertagSatz& slot, unsigned char* out) {
    std::memcpy(out, slot.shortName, kFeiertagShortNameSize);
    std::memcpy(out + kLongNameOffset, slot.longName, kFeiertagLongNameSize);
    PutUInt16(out + kRuleOffset, static_cast<std::uint16_t>(slot.rule));
    PutUInt16(out + kRuleDataOffset, slot.ruleData);
    PutUInt16(out + kDayOfYearOffset, static_cast<std::uint16_t>(slot.dayOfYear));
    out[kFlagsOffset] = slot.flags;
    PutUInt16(out + kShowFromOffset, static_cast<std::uint16_t>(slot.showFrom));
    PutUInt16(out + kShowToOffset, static_cast<std::uint16_t>(slot.showTo));
    PutUInt16(out + kPublicFromOffset, static_cast<std::uint16_t>(slot.publicFrom));
    PutUInt16(out + kPublicToOffset, static_cast<std::uint16_t>(slot.publicTo));
}

FeiertagSatz DecodeRecord(const unsigned char* in) {
    FeiertagSatz slot{};
    std::memcpy(slot.shortName, in, kFeiertagShortNameSize);
    std::memcpy(slot.longName, in + kLongNameOffset, kFeiertagLongNameSize);
    // A name that fills its whole field in the file loses its last character to the NUL, so string
    // functions stop inside the array.
    slot.shortName[kFeiertagShortNameSize - 1] = '\0';
    slot.longName[kFeiertagLongNameSize - 1] = '\0';
    slot.rule = GetInt16(in + kRuleOffset);
    slot.ruleData = GetUInt16(in + kRuleDataOffset);
    slot.dayOfYear = GetInt16(in + kDayOfYearOffset);
    slot.flags = in[kFlagsOffset];
    slot.showFrom = GetInt16(in + kShowFromOffset);
    slot.showTo = GetInt16(in + kShowToOffset);
    slot.publicFrom = GetInt16(in + kPublicFromOffset);
    slot.publicTo = GetInt16(in + kPublicToOffset);
    return slot;
}

std::string ProgramHolidayFile() {
    return platform::JoinPath(platform::ProgramDirectory(), kFeiertagFileName);
}

std::string UserHolidayFile() {
    return platform::JoinPath(platform::WindowsDirectory(), kFeiertagFileName);
}

bool ProgramDirectoryWritable() {
    return platform::IsDirectoryWritable(platform::ProgramDirectory());
}

} // namespace

FeiertagDateiBild EncodeHolidayFile(const FeiertagTabelleTyp& table) {
    FeiertagDateiBild image{};
    std::memcpy(image.data(), kFeiertagTag, sizeof kFeiertagTag);
    // The tag's size includes its NUL, so the number lands at bytes 6 and 7; bytes 8 to 15 stay
    // zero from the initialisation.
    PutUInt16(image.data() + sizeof kFeiertagTag, kFeiertagFileVersion);
    for (std::size_t i = 0; i < table.size(); ++i) {
        EncodeRecord(table[i], image.data() + kFeiertagHeaderSize + i * kFeiertagRecordSize);
    }
    return image;
}

void DecodeHolidayFile(std::span<const unsigned char> bytes, FeiertagTabelleTyp& table) {
    // Starts zeroed, so slots beyond a short input decode with an empty short name and count as
    // free.
    FeiertagDateiBild image{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = DecodeRecord(image.data() + kFeiertagHeaderSize + i * kFeiertagRecordSize);
    }
    // Whatever the input held in the hundredth slot is dropped here.
    table.back() = FeiertagSatz{};
}

bool ReadHolidayFile(platform::File& file, FeiertagTabelleTyp& table) {
    table.fill(FeiertagSatz{});
    FeiertagDateiBild image{};
    if (file.Seek(0, platform::SeekFrom::Begin) != 0) {
        return false;
    }
    long got = 0;
    // A read may deliver less than was asked for, so reading goes on until the image's 5216 bytes
    // are filled or a read returns 0 at the end of the file. An empty file therefore succeeds with
    // an empty table.
    while (got < static_cast<long>(image.size())) {
        const long piece = file.Read(image.data() + got, image.size() - static_cast<std::size_t>(got));
        if (piece < 0) {
            return false;
        }
        if (piece == 0) {
            break;
        }
        got += piece;
    }
    DecodeHolidayFile(std::span(image.data(), static_cast<std::size_t>(got)), table);
    return true;
}

bool WriteHolidayFile(platform::File& file, const FeiertagTabelleTyp& table) {
    const FeiertagDateiBild image = EncodeHolidayFile(table);
    // The steps stop at the first failure, and a short write counts as one.
    return file.Seek(0, platform::SeekFrom::Begin) == 0 &&
           file.Write(image.data(), image.size()) == static_cast<long>(image.size()) && file.Flush();
}

bool ReadHolidayFile(const std::string& path, FeiertagTabelleTyp& table) {
    platform::File file =
        platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
    if (!file.IsOpen()) {
        // The other overload, which clears the table itself, is not reached on this path.
        table.fill(FeiertagSatz{});
        return false;
    }
    return ReadHolidayFile(file, table);
}

bool WriteHolidayFile(const std::string& path, const FeiertagTabelleTyp& table) {
    platform::FileReplacement replacement(path);
    // Commit runs last and after a complete write, so a partly written file does not replace the
    // old one.
    return replacement.IsOpen() && WriteHolidayFile(replacement.Output(), table) && replacement.Commit();
}

std::string HolidayFilePath() {
    // Writability is tested on each call. Once the program directory is writable, a copy in the
    // Windows directory is no longer read.
    if (!ProgramDirectoryWritable()) {
        const std::string user = UserHolidayFile();
        if (platform::FileExists(user)) {
            return user;
        }
    }
    return ProgramHolidayFile();
}

std::string HolidayFileSavePath() {
    // Unlike HolidayFilePath, this does not ask whether the user's copy exists, since the first
    // save is what creates it; later reads then find it.
    return ProgramDirectoryWritable() ? ProgramHolidayFile() : UserHolidayFile();
}
