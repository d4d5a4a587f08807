/*
 * Converts text between Windows-1252, code page 850, UTF-8 and UTF-16, with Unicode code points as
 * the common middle step. The two code page translations are composed once, on first use, into
 * 256-byte tables that combine decoding, encoding and the substitutes for characters the target
 * lacks. The Unicode conversions work character by character instead and have no substitutes
 * beyond '?'. No conversion reports an error: what cannot be represented or decoded is replaced in
 * the output.
 */
#include "platform/Charset.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

// Windows-1252 0x80-0x9F. The five bytes Windows leaves undefined map to the C1 code points of the same
// value, so that every byte survives a round trip through Unicode.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Code page 850, 0x80-0xFF.
constexpr std::array<char16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

constexpr char kUnmappable = '?';

// One list serves both directions, which works because the replacements are ASCII and ASCII bytes
// are the same in both code pages.
struct Substitute {
    char16_t codePoint;
    char replacement;
};

// Characters one code page has and the other lacks: letters become their base letter, punctuation and
// line drawing the nearest ASCII sign; anything without a sensible likeness becomes '?'. The euro sign
// becomes 'E' so that amounts stay readable in a DOS file.
constexpr Substitute kSubstitutes[] = {
    {0x20AC, 'E'}, {0x201A, ','}, {0x201E, '"'}, {0x2026, '.'}, {0x2020, '+'}, {0x2021, '+'},  {0x02C6, '^'},
    {0x2030, '%'}, {0x0160, 'S'}, {0x2039, '<'}, {0x0152, 'O'}, {0x017D, 'Z'}, {0x2018, '\''}, {0x2019, '\''},
    {0x201C, '"'}, {0x201D, '"'}, {0x2013, '-'}, {0x2014, '-'}, {0x02DC, '~'}, {0x0161, 's'},  {0x203A, '>'},
    {0x0153, 'o'}, {0x017E, 'z'}, {0x0178, 'Y'}, {0x0131, 'i'}, {0x2017, '_'}, {0x2500, '-'},  {0x2550, '-'},
    {0x2502, '|'}, {0x2551, '|'}, {0x2524, '+'}, {0x2563, '+'}, {0x2557, '+'}, {0x255D, '+'},  {0x2510, '+'},
    {0x2514, '+'}, {0x2534, '+'}, {0x252C, '+'}, {0x251C, '+'}, {0x253C, '+'}, {0x255A, '+'},  {0x2554, '+'},
    {0x2569, '+'}, {0x2566, '+'}, {0x2560, '+'}, {0x256C, '+'}, {0x2518, '+'}, {0x250C, '+'},
};

// Outside 0x80-0x9F a Windows-1252 byte equals its code point, so only those 32 bytes need a
// table.
char32_t Cp1252ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return kCp1252High[byte - 0x80];
    }
    return byte;
}

// The Windows-1252 byte of a code point, or -1 when it has none.
int CodePointToCp1252(char32_t codePoint) {
    // Code points 0x80-0x9F must not take this shortcut, as the bytes of that range mean other
    // characters. U+0080 finds no entry and gives -1, while U+20AC is entry 0 and gives byte 0x80.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<int>(codePoint);
    }
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == codePoint) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

char32_t Cp850ToCodePoint(unsigned char byte) {
    return byte < 0x80 ? byte : kCp850High[byte - 0x80];
}

// Returns -1 when code page 850 lacks the character. The search position gives the byte: ä,
// U+00E4, is entry 4 and becomes 0x84.
int CodePointToCp850(char32_t codePoint) {
    if (codePoint < 0x80) {
        return static_cast<int>(codePoint);
    }
    for (std::size_t i = 0; i < kCp850High.size(); ++i) {
        if (kCp850High[i] == codePoint) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

char SubstituteFor(char32_t codePoint) {
    for (const Substitute& s : kSubstitutes) {
        if (s.codePoint == codePoint) {
            return s.replacement;
        }
    }
    return kUnmappable;
}

// A lookup table for each direction, built once.
using ByteTable = std::array<unsigned char, 256>;

// Chains one code page's decoder to the other's encoder for every byte, so encode must answer a
// negative number for "not there". From ANSI to OEM, 0x8A decodes to U+0160, has no byte in code
// page 850 and ends as 'S'; the undefined byte 0x81 has no substitute either and ends as '?'.
template <typename Decode, typename Encode> ByteTable BuildTable(Decode decode, Encode encode) {
    ByteTable table{};
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t codePoint = decode(static_cast<unsigned char>(byte));
        const int mapped = encode(codePoint);
        table[byte] = static_cast<unsigned char>(mapped >= 0 ? mapped : SubstituteFor(codePoint));
    }
    return table;
}

const ByteTable& AnsiToOemTable() {
    static const ByteTable table = BuildTable(Cp1252ToCodePoint, CodePointToCp850);
    return table;
}

const ByteTable& OemToAnsiTable() {
    static const ByteTable table = BuildTable(Cp850ToCodePoint, CodePointToCp1252);
    return table;
}

// Each output byte depends only on the input byte at the same index, which is why translating in
// place works. Zero bytes are translated like others and no terminator is added.
void Translate(const ByteTable& table, const char* source, char* destination, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        destination[i] = static_cast<char>(table[static_cast<unsigned char>(source[i])]);
    }
}

// Stops at three bytes, which covers code points up to U+FFFF; the Windows-1252 decoder yields
// none above that. The euro sign U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes one UTF-8 sequence at text[pos]; a malformed one (overlong, surrogate, beyond U+10FFFF,
// truncated) consumes one byte and yields no code point.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
    bool valid;
};

// The shape of a sequence by its lead byte: its length, the payload bits of the lead, and the smallest
// code point that may take that length.
struct SequenceShape {
    unsigned char leadMask;
    unsigned char leadValue;
    std::size_t length;
    char32_t minimum;
};

constexpr SequenceShape kSequenceShapes[] = {
    {0xE0, 0xC0, 2, 0x80},
    {0xF0, 0xE0, 3, 0x800},
    {0xF8, 0xF0, 4, 0x10000},
};

// Requires pos to be inside the text, since the lead byte is read unchecked.
Decoded DecodeUtf8(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    const SequenceShape* shape = nullptr;
    for (const SequenceShape& candidate : kSequenceShapes) {
        if ((lead & candidate.leadMask) == candidate.leadValue) {
            shape = &candidate;
        }
    }
    // No shape fits a stray continuation byte (0x80-0xBF) or a lead of 0xF8 and above.
    if (shape == nullptr) {
        return {0, 1, false};
    }
    const std::size_t length = shape->length;
    const char32_t minimum = shape->minimum;
    // The inverted mask keeps the payload bits of the lead, and each following byte adds six more.
    // For C3 A4 the lead leaves 3, and 3 shifted by six plus 0x24 gives U+00E4.
    char32_t codePoint = lead & static_cast<unsigned char>(~shape->leadMask);
    // Checked before the loop so that a sequence cut off at the end is not read past the text.
    if (pos + length > text.size()) {
        return {0, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(next)) {
            return {0, 1, false};
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The minimum rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
    // reach.
    if (codePoint < minimum || surrogate || codePoint > 0x10FFFF) {
        return {0, 1, false};
    }
    return {codePoint, length, true};
}

char EncodeCp1252(char32_t codePoint) {
    const int byte = CodePointToCp1252(codePoint);
    return byte >= 0 ? static_cast<char>(byte) : kUnmappable;
}

} // namespace

std::string Cp1252ToUtf8(std::string_view ansi) {
    std::string out;
    // Only an estimate for text with some non-ASCII characters; the string grows if it needs more.
    out.reserve(ansi.size() + ansi.size() / 4);
    for (const char c : ansi) {
        AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    // Enough for any input, as each step consumes at least one byte and appends exactly one.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const Decoded decoded = DecodeUtf8(utf8, pos);
        out += decoded.valid ? EncodeCp1252(decoded.codePoint) : kUnmappable;
        // The length is at least 1 even for malformed input, so the loop always advances. A bad
        // sequence is retried from its next byte: a cut-off E2 82 gives two '?', whereas a valid
        // character without a Windows-1252 byte gives one.
        pos += decoded.length;
    }
    return out;
}

std::u16string Cp1252ToUtf16(std::string_view ansi) {
    std::u16string out;
    out.reserve(ansi.size());
    for (const char c : ansi) {
        // Every decoded value fits one UTF-16 unit, so the result has as many units as the input
        // has bytes.
        out += static_cast<char16_t>(Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Utf16ToCp1252(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool highSurrogate = unit >= 0xD800 && unit <= 0xDBFF;
        // The bounds test comes before the look at the next unit, so a high surrogate at the end
        // is not read past.
        const bool pairFollows =
            highSurrogate && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (pairFollows) {
            ++i; // a character beyond the BMP has no Windows-1252 byte either
            out += kUnmappable;
        } else {
            // A surrogate without its partner also arrives here, finds no byte and becomes '?'.
            out += EncodeCp1252(unit);
        }
    }
    return out;
}

void AnsiToOem(const char* source, char* destination, std::size_t count) {
    Translate(AnsiToOemTable(), source, destination, count);
}

void OemToAnsi(const char* source, char* destination, std::size_t count) {
    Translate(OemToAnsiTable(), source, destination, count);
}

} // namespace platform
