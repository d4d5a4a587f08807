/*
 * Converts between the text of dialog fields and floating-point numbers. Reading first turns the
 * typed text into a form with a plain decimal point and then parses it; writing formats with a
 * point and swaps in the separator at the end. Both directions share the separator, which is
 * cached at its first use.
 */
#include "calendar/NumberFields.h"

#include "calendar/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace {

constexpr int kMaxFieldChars = 79;
constexpr int kMaxDecimals = 15;
constexpr int kSignificantDigits = 5;
constexpr double kPlainLimit = 999999999.9;

char decimalSeparator = ',';
bool separatorRead = false;

char DecimalSeparator() {
    if (!separatorRead) {
        const std::string value = ReadSetting("Control Panel\\International", "sMonDecimalSep", ",");
        // An empty value would make the separator a NUL and cut every number written with it.
        decimalSeparator = value.empty() ? ',' : value[0];
        separatorRead = true;
    }
    return decimalSeparator;
}

// With ',' as separator "1.234,5" becomes "1234.5". With '.' a comma still turns into a point, so
// "1,234.5" is later read as 1.234 and reported as incomplete.
std::string NormaliseTypedNumber(std::string text) {
    const char separator = DecimalSeparator();
    std::string normal;
    for (char c : text) {
        if (c == '.' && separator != '.') {
            continue;
        }
        normal.push_back(c == ',' || c == separator ? '.' : c);
    }
    return normal;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Like strtod in the C locale: blanks and a sign, then as much as forms a number.
double ParseLeadingNumber(const std::string& text, bool& complete) {
    const char* position = text.data();
    const char* const end = text.data() + text.size();
    position = std::find_if_not(position, end, IsBlank);
    // from_chars takes no plus sign, so it is skipped here, but not before a minus: "+-5" must
    // fail rather than be read as -5.
    if (position < end && *position == '+' && position + 1 < end && position[1] != '-') {
        ++position;
    }
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(position, end, value);
    // Empty text, a value too large for a double and words such as "inf" or "nan" all end here as
    // 0 and incomplete.
    if (result.ec != std::errc() || !std::isfinite(value)) {
        complete = false;
        return 0.0;
    }
    complete = std::all_of(result.ptr, end, IsBlank);
    return value;
}

} // namespace

char* FixDecimalSeparator(char* text) {
    if (text == nullptr) {
        return text;
    }
    const char separator = DecimalSeparator();
    for (char* c = text; *c != '\0'; ++c) {
        if (*c == '.') {
            *c = separator;
        }
    }
    return text;
}

double ReadNumberField(const platform::DialogItems& dialog, int id, bool& complete) {
    return ParseLeadingNumber(NormaliseTypedNumber(dialog.GetItemText(id, kMaxFieldChars)), complete);
}

void WriteNumberField(platform::DialogItems& dialog, int id, double number, int decimals) {
    char text[64] = {};
    // NaN fails both comparisons and so takes the general format.
    const bool plain = number >= -kPlainLimit && number <= kPlainLimit;
    // to_chars writes no terminator, hence the byte held back. Fixed text needs at most 26
    // characters (sign, nine digits, point, 15 decimals), so the result always fits; beyond the
    // limit 1234567890 becomes "1.2346e+09".
    const std::to_chars_result result =
        plain ? std::to_chars(text, text + sizeof text - 1, number, std::chars_format::fixed,
                              std::clamp(decimals, 0, kMaxDecimals))
              : std::to_chars(text, text + sizeof text - 1, number, std::chars_format::general,
                              kSignificantDigits);
    *result.ptr = '\0';
    dialog.SetItemText(id, FixDecimalSeparator(text));
}

void ResetDecimalSeparatorForTests() {
    decimalSeparator = ',';
    separatorRead = false;
}
