#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// A free date of an address; year 0 means no date.
struct AdressDatum {
    std::int16_t Jahr = 0;
    std::uint8_t Monat = 0;
    std::uint8_t Tag = 0;
    bool operator==(const AdressDatum&) const = default;
};

// One address. Texts are NUL-terminated Windows-1252 bytes; a width includes the NUL. The fixed widths are
// those of the address file, so a field holds exactly what the file can hold. The notes belong to the
// record as a value: copying a record copies them, and nothing else ever frees them.
struct AdressSatz {
    char Firma[35] = {};
    char Firma2[35] = {};
    char Abteilung[35] = {};
    char Position[35] = {};
    char Anrede[20] = {};
    char Titel[20] = {};
    char Name1[40] = {};
    char Name2[40] = {};
    char Strasse[40] = {};
    char LandKurz[4] = {};
    char Plz[6] = {};
    char Ort[34] = {};
    char PlzPostf[6] = {};
    char Postfach[7] = {};
    char Land[20] = {};
    char Telefon[20] = {};
    char Fax[20] = {};
    char Btx[20] = {};
    char Telex[20] = {};
    char Cis[13] = {};
    char Email[32] = {};
    char BriefAn[30] = {};
    char Strasse2[40] = {};
    char LandKurz2[4] = {};
    char Plz2[6] = {};
    char Ort2[34] = {};
    char Telefon2[20] = {};
    char Fax2[20] = {};
    AdressDatum Datum1;
    AdressDatum Datum2;
    char Sort[10] = {};
    std::uint16_t Id = 0;
    std::uint16_t Flags = 0; // bit k set: the address belongs to group k + 1
    std::string Bemerk;      // the notes, of any length the files allow

    bool operator==(const AdressSatz&) const = default;

    // The size of the notes in the files' terms: 0 while they fit the inline field of 344 characters,
    // else the number of 256-byte units that hold them and their NUL.
    int Blocks() const { return BlocksFor(Bemerk.size()); }
    static int BlocksFor(std::size_t notesLength) {
        return notesLength <= kInlineNotes ? 0 : static_cast<int>((notesLength + 1 + 255) / 256);
    }

    static constexpr std::size_t kInlineNotes = 344;
    // BLOCKS is one byte in the files, so 255 units of 256 bytes less the NUL is all they can hold.
    static constexpr std::size_t kMaxNotes = 255 * 256 - 1;
};

// The text of a fixed field, up to its NUL (or its whole width when a NUL is missing).
inline std::string_view FieldText(std::span<const char> field) {
    return {field.data(),
            static_cast<std::size_t>(std::find(field.begin(), field.end(), '\0') - field.begin())};
}

// Fills a fixed field with text cut to its width less the NUL; the rest of the field is zeroed, so no stale
// bytes stay behind the text.
inline void SetFieldText(std::span<char> field, std::string_view text) {
    const std::size_t length = std::min(text.size(), field.size() - 1);
    std::copy_n(text.begin(), length, field.begin());
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(length), field.end(), '\0');
}

// The 28 text fields in the order of the address file, then SORT.
inline constexpr std::size_t kAdressTextFelder = 29;

// Satz is AdressSatz or const AdressSatz; the spans are as const as the record.
template <typename Satz>
auto TextFields(Satz& r)
    -> std::array<std::span<std::remove_reference_t<decltype(r.Firma[0])>>, kAdressTextFelder> {
    return {r.Firma,   r.Firma2,   r.Abteilung, r.Position, r.Anrede,   r.Titel,    r.Name1,    r.Name2,
            r.Strasse, r.LandKurz, r.Plz,       r.Ort,      r.PlzPostf, r.Postfach, r.Land,     r.Telefon,
            r.Fax,     r.Btx,      r.Telex,     r.Cis,      r.Email,    r.BriefAn,  r.Strasse2, r.LandKurz2,
            r.Plz2,    r.Ort2,     r.Telefon2,  r.Fax2,     r.Sort};
}
