/*
 * Fills a pattern from left to right in one pass. ParseDirective measures what follows a '%',
 * Convert turns the next argument into text and Padded brings it to the width. FormatText moves on
 * by the directive's length, which is at least 1, so the pass always ends.
 */
#include "calendar/TextFormat.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::size_t kMaxWidth = 64;

struct Directive {
    bool zeroPad = false;
    std::size_t width = 0;
    char conversion = '\0';
    std::size_t length = 0; // characters of the pattern it takes, '%' included
};

// A pattern that ends inside a directive leaves conversion at NUL, and FormatText then copies the
// piece unchanged.
Directive ParseDirective(std::string_view pattern, std::size_t at) {
    Directive d;
    std::size_t i = at + 1;
    if (i < pattern.size() && pattern[i] == '0') {
        d.zeroPad = true;
        ++i;
    }
    for (; i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9'; ++i) {
        // Limiting at every digit keeps a width such as 99999 from overflowing or asking for huge
        // padding.
        d.width = std::min(kMaxWidth, d.width * 10 + static_cast<std::size_t>(pattern[i] - '0'));
    }
    if (i < pattern.size()) {
        d.conversion = pattern[i];
        ++i;
    }
    d.length = i - at;
    return d;
}

std::string Digits(long value) {
    const bool negative = value < 0;
    // Negating as unsigned also works for the smallest long, whose positive value a long cannot
    // hold.
    unsigned long magnitude =
        negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    return negative ? "-" + text : text;
}

std::string Padded(std::string text, const Directive& d, bool number) {
    if (text.size() >= d.width) {
        return text;
    }
    const std::size_t fill = d.width - text.size();
    if (number && d.zeroPad) {
        // Zeros go between sign and digits: -42 with "%05d" becomes "-0042".
        const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
        return text.insert(sign, fill, '0');
    }
    return std::string(fill, ' ') + text;
}

std::string Convert(const Directive& d, const TextArg* arg) {
    if (arg == nullptr) {
        return {};
    }
    if (d.conversion == 's') {
        const auto* text = std::get_if<std::string_view>(arg);
        return text != nullptr ? Padded(std::string(*text), d, false) : std::string();
    }
    const auto* number = std::get_if<long>(arg);
    if (number == nullptr) {
        return {};
    }
    const long value = d.conversion == 'u' ? static_cast<long>(static_cast<unsigned>(*number)) : *number;
    return Padded(Digits(value), d, true);
}

} // namespace

std::string FormatText(std::string_view pattern, std::initializer_list<TextArg> args) {
    std::string out;
    const TextArg* next = args.begin();
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] != '%') {
            out += pattern[i++];
            continue;
        }
        const Directive d = ParseDirective(pattern, i);
        if (d.conversion == '%') {
            out += '%';
        } else if (d.conversion == 'd' || d.conversion == 'u' || d.conversion == 's') {
            out += Convert(d, next != args.end() ? next : nullptr);
            // An argument of the wrong kind is used up too, so the directives after it still get
            // their own.
            if (next != args.end()) {
                ++next;
            }
        } else {
            out.append(pattern.substr(i, d.length));
        }
        i += d.length;
    }
    return out;
}
