/*
 * Checks the conversions between Windows-1252, code page 850, UTF-8 and UTF-16, the case mapping
 * and the two text comparisons. The fixture tests go through all 256 byte values and compare them
 * with a table that a Python script prints once per run. The other tests use cases written by hand
 * for what the table leaves open: substitute characters, malformed input and sort order. A missing
 * or short table fails the fixture before any test body reads from it.
 */
#include "platform/Charset.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One row per byte, from Python's codecs: the cp1252 and cp850 code points (-1 when undefined), the
// cp850 byte of the cp1252 character and the cp1252 byte of the cp850 character (-1 when missing), and
// the cp1252 bytes of the upper and lower case forms (the byte itself when Python's form does not fit).
struct Reference {
    // The order of the fields is also the order in which the script prints them and the loader
    // reads them, so a change must be made in all three places.
    int cp1252;
    int cp850;
    int ansiToOem;
    int oemToAnsi;
    int upper;
    int lower;
};

// A case form counts only if it is one character that fits into one byte. The capital of \xDF is
// "SS", two characters, so that byte stays as it is; the capital of \xFF exists as \x9F and is
// used.
constexpr const char* kReferenceScript = R"PY(
def code(b, cp):
    try: return ord(bytes([b]).decode(cp))
    except UnicodeDecodeError: return -1
def byte(ch, cp):
    try:
        e = ch.encode(cp)
        return e[0] if len(e) == 1 else -1
    except UnicodeEncodeError: return -1
def case(b, fold):
    c = code(b, 'cp1252')
    if c < 0: return b
    r = byte(fold(chr(c)), 'cp1252') if len(fold(chr(c))) == 1 else -1
    return b if r < 0 else r
for b in range(256):
    a, o = code(b, 'cp1252'), code(b, 'cp850')
    print(a, o, byte(chr(a), 'cp850') if a >= 0 else -1, byte(chr(o), 'cp1252'),
          case(b, str.upper), case(b, str.lower))
)PY";

std::vector<Reference> LoadReference() {
    // The script passes through double quotes in the shell and then through a triple-quoted Python
    // string. It must therefore stay free of double quotes, dollar signs, backticks, backslashes
    // and triple single quotes.
    const std::string command = "/usr/bin/python3 -c \"exec('''" + std::string(kReferenceScript) + "''')\"";
    std::vector<Reference> rows;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        // The empty table is reported by the size check in SetUp.
        return rows;
    }
    std::string output;
    std::array<char, 4096> chunk{};
    // A count of 0 ends the loop, at the end of the output or on a read error.
    while (const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) {
        output.append(chunk.data(), n);
    }
    pclose(pipe);
    std::istringstream lines(output);
    Reference row{};
    // Line breaks count as blanks here, so a row is simply the next six numbers. The loop ends at
    // the first value that is missing or not a number.
    while (lines >> row.cp1252 >> row.cp850 >> row.ansiToOem >> row.oemToAnsi >> row.upper >> row.lower) {
        rows.push_back(row);
    }
    return rows;
}

const std::vector<Reference>& ReferenceTable() {
    // The static keeps the rows for all tests, so Python is started only once.
    static const std::vector<Reference> rows = LoadReference();
    return rows;
}

class CharsetAgainstPython : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so indexing the table with 0 to
    // 255 stays in range.
    void SetUp() override { ASSERT_EQ(ReferenceTable().size(), 256u) << "python3 reference table missing"; }
};

std::u16string Utf16Of(int codePoint) {
    // One unit is enough because the characters of Windows-1252 all lie below 0x10000.
    return std::u16string(1, static_cast<char16_t>(codePoint));
}

TEST_F(CharsetAgainstPython, Cp1252DecodesLikeWindowsAndEveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        // Built with an explicit length, so byte 0 is a text of one character and not an empty
        // one.
        const std::string byte(1, static_cast<char>(b));
        // Python leaves the five bytes undefined that we map to the C1 code point of the same value.
        const int expected = ReferenceTable()[b].cp1252 >= 0 ? ReferenceTable()[b].cp1252 : b;
        EXPECT_EQ(platform::Cp1252ToUtf16(byte), Utf16Of(expected)) << "byte " << b;
        EXPECT_EQ(platform::Utf16ToCp1252(platform::Cp1252ToUtf16(byte)), byte) << "byte " << b;
        EXPECT_EQ(platform::Utf8ToCp1252(platform::Cp1252ToUtf8(byte)), byte) << "byte " << b;
    }
}

using Converter = void (*)(const char*, char*, std::size_t);

// Where the other code page has the character, the byte Python gives; otherwise a printable ASCII sign.
void ExpectConversion(Converter convert, int Reference::*expected, const char* label) {
    // The member pointer picks the column of the table, which lets one loop serve both directions.
    for (int b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        char out = 0;
        convert(&in, &out, 1);
        // Where char is signed, 0xE4 would read as -28 and never match the table, so it goes
        // through unsigned char first.
        const int got = static_cast<unsigned char>(out);
        if (ReferenceTable()[b].*expected >= 0) {
            EXPECT_EQ(got, ReferenceTable()[b].*expected) << label << " byte " << b;
        } else {
            EXPECT_TRUE(got >= 0x20 && got < 0x7F) << label << " byte " << b << " gave " << got;
        }
    }
}

TEST_F(CharsetAgainstPython, OemConversionMatchesCp850WhereBothHaveTheCharacter) {
    ExpectConversion(platform::AnsiToOem, &Reference::ansiToOem, "ANSI");
    ExpectConversion(platform::OemToAnsi, &Reference::oemToAnsi, "OEM");
}

TEST_F(CharsetAgainstPython, CaseMappingMatchesUnicodeWhereItFits) {
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(static_cast<unsigned char>(platform::AnsiToUpper(c)), ReferenceTable()[b].upper)
            << "byte " << b;
        EXPECT_EQ(static_cast<unsigned char>(platform::AnsiToLower(c)), ReferenceTable()[b].lower)
            << "byte " << b;
    }
}

TEST(Charset, OemFallbacksAndInPlaceConversion) {
    char text[] = "\x80 \x84\x93\x8A\x9F\x96 \xe4\xdf";
    // Source and target are the same buffer, which works because one byte always becomes one byte.
    // The size leaves out the final zero. The euro sign becomes E, both low and high quotes become
    // a plain quote, and \xe4 has a real counterpart, \x84.
    platform::AnsiToOem(text, text, sizeof text - 1);
    EXPECT_EQ(std::string(text), "E \"\"SY- \x84\xe1");
    char box[] = "\xc4\xb3\xda\xdb\xd5";
    // The line pieces become -, | and +, the full block has no likeness and becomes ?, and the
    // dotless i becomes i.
    platform::OemToAnsi(box, box, sizeof box - 1);
    EXPECT_EQ(std::string(box), "-|+?i");
}

TEST(Charset, UnmappableAndMalformedInputBecomesQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* ansi;
    };
    // A well-formed sequence for a character that does not fit gives one question mark whatever
    // its length, as the three-byte snowman shows. In the overlong and surrogate cases each byte
    // gives its own: two for \xc0\xaf and three for \xed\xa0\x80.
    const Case cases[] = {
        {"Stra\xc3\x9f"
         "e \xe2\x82\xac",
         "Stra\xdf"
         "e \x80"},
        {"\xe2\x98\x83", "?"},       // snowman
        {"\xf0\x9f\x98\x80!", "?!"}, // beyond the BMP
        {"\xc3", "?"},               // cut short
        {"\xc0\xaf", "??"},          // overlong '/'
        {"\xed\xa0\x80", "???"},     // encoded surrogate
        {"\xc2\x80", "?"},           // C1 control that Windows-1252 uses for the euro sign
        {"\xc2\x81", "\x81"},        // C1 code point of an undefined byte round-trips
        {"a\xff"
         "b",
         "a?b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Utf8ToCp1252(c.utf8), c.ansi) << c.utf8;
    }
    // The surrogate pair is one character and gives one question mark; a lone high or low half
    // gives one as well.
    EXPECT_EQ(platform::Utf16ToCp1252(u"\xd83d\xde00|\xd800|\xdc00"), "?|?|?");
}

TEST(CompareAnsi, DictionaryOrder) {
    // Each text sorts strictly before the next one.
    const char* ordered[] = {" ",     "-", "0", "9",  "a",    "A",   "\341", "\344", "\304", "ab",
                             "\344b", "b", "s", "ss", "\337", "sta", "t",    "z",    "\376", "\336"};
    // Each neighbour pair is tested in both directions. The list shows that accent and case only
    // break ties: \304, a capital with an accent, still comes before "ab". Likewise \337 sorts
    // directly after "ss" and before "sta".
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_LT(platform::CompareAnsi(ordered[i], ordered[i + 1]), 0)
            << ordered[i] << " < " << ordered[i + 1];
        EXPECT_GT(platform::CompareAnsi(ordered[i + 1], ordered[i]), 0)
            << ordered[i + 1] << " > " << ordered[i];
    }
    EXPECT_LT(platform::CompareAnsi("M\xfcller", "Mullerin"), 0); // base letters decide before the accent
    // A capital alone would sort after the small letter, but the longer text decides before case
    // is considered.
    EXPECT_LT(platform::CompareAnsi("Meier", "meier2"), 0);
    EXPECT_EQ(platform::CompareAnsi("Gr\xfc\xdf"
                                    "e",
                                    "Gr\xfc\xdf"
                                    "e"),
              0);
}

TEST(CompareAnsiNoCase, IgnoresCaseOnly) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Accents still count when case does not: "a" stays before \xe4, and "ss" stays apart from
    // \xdf.
    const Case cases[] = {
        {"UNBENANNT", "unbenannt", 0},
        {"\xc4RGER", "\xe4rger", 0},
        {".KVT", ".kvt", 0},
        {"\x8a\x8c\x9f", "\x9a\x9c\xff", 0},
        {"a", "\xe4", -1},
        {"\xe4", "b", -1},
        {"ss", "\xdf", -1},
        {"abc", "ab", 1},
        {"", "", 0},
        {"", "a", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::CompareAnsiNoCase(c.a, c.b), c.expected) << c.a << " / " << c.b;
        // Swapping the arguments must flip the sign. Both checks compare the exact values -1, 0
        // and 1, not just the sign.
        EXPECT_EQ(platform::CompareAnsiNoCase(c.b, c.a), -c.expected) << c.b << " / " << c.a;
    }
}

} // namespace
