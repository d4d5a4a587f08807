/*
 * Reads colours, number lists and single dialog fields on top of one number reader.
 * ReadDecimalPrefix cuts a number into sign and digits and says where it ended; ColorByte and
 * SaturatedValue then turn the digits into a value, one by wrapping, the other by limiting.
 * ParseColor and ParseIntList are lenient and take missing digits as 0, while CheckIntField
 * refuses anything but a plain number in range.
 */
#include "calendar/SettingValues.h"

#include "calendar/LangText.h"

#include <algorithm>
#include <limits>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsSign(char c) {
    return c == '+' || c == '-';
}

// The parts of a number as the C library's atol reads it: blanks, a sign, then digits.
struct DecimalPrefix {
    bool negative = false;
    std::string_view digits;
    std::size_t end = 0; // just after the digits
};

// A position at or past the end is allowed and gives no digits, which the callers count as 0. A
// sign is consumed even when no digit follows.
DecimalPrefix ReadDecimalPrefix(std::string_view text, std::size_t position) {
    DecimalPrefix prefix;
    position = std::min(text.find_first_not_of(" \t", position), text.size());
    if (position < text.size() && IsSign(text[position])) {
        prefix.negative = text[position] == '-';
        ++position;
    }
    const std::size_t digitsEnd = std::min(text.find_first_not_of("0123456789", position), text.size());
    prefix.digits = text.substr(position, digitsEnd - position);
    prefix.end = digitsEnd;
    return prefix;
}

// Long digit runs saturate far outside every range a caller checks, instead of overflowing.
long long SaturatedValue(const DecimalPrefix& prefix) {
    constexpr long long kLimit = 1'000'000'000'000LL;
    long long value = 0;
    for (char digit : prefix.digits) {
        // The limit applies after each digit, so the product stays near ten times kLimit at most
        // and cannot overflow.
        value = std::min(value * 10 + (digit - '0'), kLimit);
    }
    return prefix.negative ? -value : value;
}

// Dropping the higher bits at every digit gives the same low byte as dropping them at the end:
// "300" runs 3, 30, 44, and "-1" becomes 255.
int ColorByte(std::string_view text, std::size_t position) {
    const DecimalPrefix prefix = ReadDecimalPrefix(text, position);
    unsigned value = 0;
    for (char digit : prefix.digits) {
        value = (value * 10 + static_cast<unsigned>(digit - '0')) & 0xFFu;
    }
    return static_cast<int>((prefix.negative ? 0u - value : value) & 0xFFu);
}

// Where the next number starts: at a digit, or at a sign directly before one.
std::size_t NextNumberStart(std::string_view text, std::size_t position) {
    for (; position < text.size(); ++position) {
        const bool signedNumber =
            IsSign(text[position]) && position + 1 < text.size() && IsDigit(text[position + 1]);
        if (IsDigit(text[position]) || signedNumber) {
            return position;
        }
    }
    return text.size();
}

// Stricter than ReadDecimalPrefix: blanks, trailing characters and a lone sign are refused.
bool IsSignedDecimal(std::string_view text) {
    const std::size_t digitsStart = !text.empty() && IsSign(text[0]) ? 1 : 0;
    return digitsStart < text.size() &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digitsStart), text.end(), IsDigit);
}

} // namespace

platform::Color ParseColor(std::string_view text) {
    const std::size_t firstComma = text.find(',');
    const std::size_t secondComma =
        firstComma == std::string_view::npos ? firstComma : text.find(',', firstComma + 1);
    const int red = ColorByte(text, 0);
    const int green = firstComma == std::string_view::npos ? 0 : ColorByte(text, firstComma + 1);
    const int blue = secondComma == std::string_view::npos ? 0 : ColorByte(text, secondComma + 1);
    return platform::Rgb(red, green, blue);
}

// The first number is read at the very start, the later ones wherever a digit or signed digit
// comes next, so "5-3" gives 5 and -3. Entries for which no number was found keep their old
// contents.
bool ParseIntList(std::string_view text, std::int16_t* values, int n) {
    if (values == nullptr || n <= 0) {
        return false;
    }
    int stored = 0;
    std::size_t position = 0;
    do {
        const DecimalPrefix prefix = ReadDecimalPrefix(text, position);
        values[stored++] = static_cast<std::int16_t>(
            std::clamp<long long>(SaturatedValue(prefix), std::numeric_limits<std::int16_t>::min(),
                                  std::numeric_limits<std::int16_t>::max()));
        position = NextNumberStart(text, prefix.end);
    } while (position < text.size() && stored < n);
    return stored == n;
}

// Choose a range without INVALID_INT_FIELD, or the caller cannot tell that value from a refusal.
int CheckIntField(std::string_view text, int minimum, int maximum, unsigned textNumber) {
    const std::string_view number = text.empty() ? std::string_view("0") : text;
    if (IsSignedDecimal(number)) {
        const long long value = SaturatedValue(ReadDecimalPrefix(number, 0));
        if (value >= minimum && value <= maximum) {
            return static_cast<int>(value);
        }
    }
    if (textNumber != 0) {
        ShowErrorText(textNumber);
    }
    return INVALID_INT_FIELD;
}
