/*
 * Orders and case-folds Windows-1252 text from one 256-entry table that gives a byte its base
 * letter, accent, case or digit value. A comparison breaks both texts into elements and goes over
 * them level by level: base weights of the whole text first, then accents, then, for the
 * case-sensitive order, case. A later level counts only when the earlier ones tie, and a byte
 * comparison comes last. The upper and lower case tables are derived from the same table, which is
 * built on first use and not changed afterwards.
 */
#include "platform/Charset.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

// The numeric order is the sort order of accents on one base letter, because these values become
// secondary weights; reordering them changes how texts sort.
enum Accent : std::uint8_t {
    kPlain,
    kGrave,
    kAcute,
    kCircumflex,
    kTilde,
    kDiaeresis,
    kRing,
    kCedilla,
    kCaron,
    kStroke,
    kLigature,
    kHook,
    kOrdinal,
};

constexpr char kThorn = '{'; // sorts after z, as the letter after the alphabet

// How one Windows-1252 byte takes part in the order. A letter has a base letter (two for the ligatures
// and ß), an accent and a case; a digit has its value; everything else sorts by its byte before digits.
struct CharInfo {
    char base = 0;
    char second = 0;
    Accent accent = kPlain;
    bool upper = false;
    int digit = -1;
};

struct Letter {
    unsigned char byte;
    char base;
    char second;
    Accent accent;
    bool upper;
};

// The small letters à to þ are derived from the capitals in BuildCharInfo, which also adds ÿ. The
// signs × (0xD7) and ÷ (0xF7) are left out, so they sort as signs.
constexpr Letter kAccentedLetters[] = {
    {0x83, 'f', 0, kHook, false},      {0x8A, 's', 0, kCaron, true},       {0x8C, 'o', 'e', kLigature, true},
    {0x8E, 'z', 0, kCaron, true},      {0x9A, 's', 0, kCaron, false},      {0x9C, 'o', 'e', kLigature, false},
    {0x9E, 'z', 0, kCaron, false},     {0x9F, 'y', 0, kDiaeresis, true},   {0xAA, 'a', 0, kOrdinal, false},
    {0xBA, 'o', 0, kOrdinal, false},   {0xC0, 'a', 0, kGrave, true},       {0xC1, 'a', 0, kAcute, true},
    {0xC2, 'a', 0, kCircumflex, true}, {0xC3, 'a', 0, kTilde, true},       {0xC4, 'a', 0, kDiaeresis, true},
    {0xC5, 'a', 0, kRing, true},       {0xC6, 'a', 'e', kLigature, true},  {0xC7, 'c', 0, kCedilla, true},
    {0xC8, 'e', 0, kGrave, true},      {0xC9, 'e', 0, kAcute, true},       {0xCA, 'e', 0, kCircumflex, true},
    {0xCB, 'e', 0, kDiaeresis, true},  {0xCC, 'i', 0, kGrave, true},       {0xCD, 'i', 0, kAcute, true},
    {0xCE, 'i', 0, kCircumflex, true}, {0xCF, 'i', 0, kDiaeresis, true},   {0xD0, 'd', 0, kStroke, true},
    {0xD1, 'n', 0, kTilde, true},      {0xD2, 'o', 0, kGrave, true},       {0xD3, 'o', 0, kAcute, true},
    {0xD4, 'o', 0, kCircumflex, true}, {0xD5, 'o', 0, kTilde, true},       {0xD6, 'o', 0, kDiaeresis, true},
    {0xD8, 'o', 0, kStroke, true},     {0xD9, 'u', 0, kGrave, true},       {0xDA, 'u', 0, kAcute, true},
    {0xDB, 'u', 0, kCircumflex, true}, {0xDC, 'u', 0, kDiaeresis, true},   {0xDD, 'y', 0, kAcute, true},
    {0xDE, kThorn, 0, kPlain, true},   {0xDF, 's', 's', kLigature, false},
};

constexpr unsigned char kCaseDistance = 0x20; // between À-Þ and à-þ

std::array<CharInfo, 256> BuildCharInfo() {
    std::array<CharInfo, 256> table{};
    for (int c = 'a'; c <= 'z'; ++c) {
        table[c].base = static_cast<char>(c);
        // ASCII capitals lie the same distance below their small letters: 'a' is 0x61, 'A' is
        // 0x41.
        table[c - kCaseDistance] = {static_cast<char>(c), 0, kPlain, true, -1};
    }
    for (int d = 0; d <= 9; ++d) {
        table['0' + d].digit = d;
    }
    // The superscripts ¹ ² ³ count as digits with an accent: ² ties with 2 on the first level and
    // follows it on the second.
    table[0xB9] = {0, 0, kOrdinal, false, 1};
    table[0xB2] = {0, 0, kOrdinal, false, 2};
    table[0xB3] = {0, 0, kOrdinal, false, 3};
    for (const Letter& letter : kAccentedLetters) {
        table[letter.byte] = {letter.base, letter.second, letter.accent, letter.upper, -1};
        // À-Þ have their small forms 0x20 higher, all but ß, which has no capital in Windows-1252.
        if (letter.byte >= 0xC0 && letter.upper) {
            table[letter.byte + kCaseDistance] = {letter.base, letter.second, letter.accent, false, -1};
        }
    }
    // Ÿ sits at 0x9F, outside À-Þ, so the loop above does not produce its small form.
    table[0xFF] = {'y', 0, kDiaeresis, false, -1};
    return table;
}

const std::array<CharInfo, 256>& CharInfos() {
    static const std::array<CharInfo, 256> table = BuildCharInfo();
    return table;
}

const CharInfo& InfoOf(char c) {
    // char may be signed; without the cast a byte such as 0xE4 would give a negative index.
    return CharInfos()[static_cast<unsigned char>(c)];
}

// Leaves case out so that a capital matches its small letter. Signs and digits have base 0 and
// match nothing.
bool SameLetter(const CharInfo& a, const CharInfo& b) {
    return a.base != 0 && a.base == b.base && a.second == b.second && a.accent == b.accent;
}

// Every byte starts out mapped to itself, and a letter of the other case then takes the first byte
// with the same base, second letter and accent. Letters without a partner, such as ß or ª, keep
// their own byte.
std::array<unsigned char, 256> BuildCaseTable(bool toUpper) {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = static_cast<unsigned char>(c);
        const CharInfo& from = CharInfos()[c];
        if (from.base == 0 || from.upper == toUpper) {
            continue;
        }
        for (int other = 0; other < 256; ++other) {
            const CharInfo& to = CharInfos()[other];
            if (SameLetter(from, to) && to.upper == toUpper) {
                table[c] = static_cast<unsigned char>(other);
                break;
            }
        }
    }
    return table;
}

// One element of the order; ligatures and ß give two.
struct Element {
    int primary;
    int secondary;
    int tertiary;
};

// The weight ranges must not overlap: signs take 1 to 0x100, digits 0x200 to 0x209, and letters
// 0x300 up to 0x31A for þ.
constexpr int kDigitWeights = 0x200;
constexpr int kLetterWeights = 0x300;

Element LetterElement(char base, const CharInfo& info) {
    return {kLetterWeights + (base - 'a'), info.accent, info.upper ? 1 : 0};
}

// Walks a text element by element.
class ElementCursor {
public:
    explicit ElementCursor(std::string_view text) : text_(text) {}

    // Returns false at the end of the text and then leaves element untouched. A ligature is read
    // once but answered in two calls, with pendingSecond_ holding back its second letter.
    bool Next(Element& element) {
        if (pendingSecond_) {
            pendingSecond_ = false;
            // pos_ has already moved past the ligature, hence the step back. Both halves carry its
            // accent, so ß ties with "ss" on the first level and follows it on the second.
            element = LetterElement(InfoOf(text_[pos_ - 1]).second, InfoOf(text_[pos_ - 1]));
            return true;
        }
        if (pos_ >= text_.size()) {
            return false;
        }
        const char c = text_[pos_++];
        const CharInfo& info = InfoOf(c);
        if (info.base != 0) {
            element = LetterElement(info.base, info);
            pendingSecond_ = info.second != 0;
        } else if (info.digit >= 0) {
            element = {kDigitWeights + info.digit, info.accent, 0};
        } else {
            element = {1 + static_cast<unsigned char>(c), 0, 0};
        }
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    bool pendingSecond_ = false;
};

int Sign(int value) {
    return (value > 0) - (value < 0);
}

int WeightAt(const Element& element, int level) {
    switch (level) {
    case 0:
        return element.primary;
    case 1:
        return element.secondary;
    default:
        return element.tertiary;
    }
}

int CompareLevel(std::string_view a, std::string_view b, int level) {
    ElementCursor left(a);
    ElementCursor right(b);
    Element x{};
    Element y{};
    while (true) {
        const bool hasLeft = left.Next(x);
        const bool hasRight = right.Next(y);
        // The text that runs out first sorts first; if both end together, this level is a tie.
        if (!hasLeft || !hasRight) {
            return Sign(static_cast<int>(hasLeft) - static_cast<int>(hasRight));
        }
        if (const int order = WeightAt(x, level) - WeightAt(y, level); order != 0) {
            return Sign(order);
        }
    }
}

template <typename Fold> int CompareBytes(std::string_view a, std::string_view b, Fold fold) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        // Comparing as unsigned keeps bytes from 0x80 up above ASCII.
        const int order = static_cast<unsigned char>(fold(a[i])) - static_cast<unsigned char>(fold(b[i]));
        if (order != 0) {
            return Sign(order);
        }
    }
    return Sign(static_cast<int>(a.size() > b.size()) - static_cast<int>(a.size() < b.size()));
}

// Finishing one level over the whole text before the next makes "äb" sort before "ac": b against c
// decides, and the accent is never looked at. For "a" and "ä" the first level ties and the accent
// weights 0 and 5 decide.
int CompareLevels(std::string_view a, std::string_view b, int levels) {
    for (int level = 0; level < levels; ++level) {
        if (const int order = CompareLevel(a, b, level); order != 0) {
            return order;
        }
    }
    return 0;
}

} // namespace

char AnsiToUpper(char c) {
    static const std::array<unsigned char, 256> table = BuildCaseTable(true);
    return static_cast<char>(table[static_cast<unsigned char>(c)]);
}

char AnsiToLower(char c) {
    static const std::array<unsigned char, 256> table = BuildCaseTable(false);
    return static_cast<char>(table[static_cast<unsigned char>(c)]);
}

int CompareAnsiNoCase(std::string_view a, std::string_view b) {
    // Two levels leave out case but not accents, so "a" and "ä" still differ.
    if (const int order = CompareLevels(a, b, 2); order != 0) {
        return order;
    }
    // Folding here keeps the last comparison from bringing case back: "Ä" and "ä" give 0.
    return CompareBytes(a, b, AnsiToLower);
}

int CompareAnsi(std::string_view a, std::string_view b) {
    if (const int order = CompareLevels(a, b, 3); order != 0) {
        return order;
    }
    return CompareBytes(a, b, [](char c) { return c; });
}

} // namespace platform
