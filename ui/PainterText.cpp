#include "ui/PainterText.h"

#include "calendar/ClsListe.h"
#include "calendar/Optionen.h"

#include <algorithm>
#include <cstdio>

platform::Color AppointmentItemColour(const TerminSatz& record) {
    const int item = ClsListe::CompletionState(record) == CS_OPEN
                         ? FARB_APPOINTMENTS_NORMAL + record.Priority()
                         : FARB_APPOINTMENTS_FINISHED;
    return FarbTabelle[static_cast<std::size_t>(item)].colour;
}

bool HasNotes(const TerminSatz& record) {
    return !record.notes.empty() && record.notes[0] != '\0';
}

bool HasLinkedAddress(const TerminSatz& record) {
    return record.linkedAddress != 0;
}

std::string AppointmentMark(const TerminSatz& record) {
    if (!HasNotes(record) && !HasLinkedAddress(record)) {
        return {};
    }
    std::string mark = " ";
    if (HasNotes(record)) {
        mark += '\xB9';
    }
    if (HasLinkedAddress(record)) {
        mark += '\xB2';
    }
    return mark + ")";
}

namespace {

// The longest prefix length in [low, high] that fits, by halving; low is taken when none does.
template <class Fits> std::size_t LongestFitting(std::size_t low, std::size_t high, Fits& fits) {
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

// The longest prefix that would fit if the text were as wide as its characters one by one. Kerning
// between them moves the true answer a character at most, mostly not at all, and the context answers
// the widths of single characters from memory after their first time.
template <class FitsWidth>
std::size_t LengthByCharacterWidths(platform::DeviceContext& dc, std::string_view text,
                                    FitsWidth& fitsWidth) {
    int width = 0;
    for (std::size_t length = 0; length < text.size(); ++length) {
        width += dc.CharacterWidth(text[length]);
        if (!fitsWidth(width)) {
            return length;
        }
    }
    return text.size();
}

} // namespace

std::string_view CutToWidth(platform::DeviceContext& dc, std::string_view text, int limit, bool inclusive) {
    const auto fitsWidth = [&](int width) { return inclusive ? width <= limit : width < limit; };
    const auto fits = [&](std::size_t length) {
        return fitsWidth(dc.GetTextExtent(text.substr(0, length)).cx);
    };
    // Widths grow with the prefix, so the answer is a length that fits where one more does not: measuring
    // text costs, so the guess and its neighbour on the side the answer lies are tried first, and only a
    // guess further off is left to halving. The whole text is measured only when the answer may be all of it.
    const std::size_t guess = LengthByCharacterWidths(dc, text, fitsWidth);
    std::size_t low = 0;
    std::size_t high = text.size();
    if (fits(guess)) {
        if (guess == text.size() || !fits(guess + 1)) {
            return text.substr(0, guess);
        }
        low = guess + 1;
    } else if (guess <= 1 || fits(guess - 1)) {
        return text.substr(0, guess == 0 ? 0 : guess - 1);
    } else {
        high = guess - 2;
    }
    return text.substr(0, LongestFitting(low, high, fits));
}

std::string TimeLabel(int hour, int minute) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", hour, minute);
    return text;
}

platform::FontSpec ViewFont(const char* face, int height, int weight, int pitchAndFamily) {
    return platform::FontSpec{height, weight, pitchAndFamily, face};
}
