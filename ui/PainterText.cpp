#include "ui/PainterText.h"

#include "calendar/ClsListe.h"
#include "calendar/Optionen.h"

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

std::string_view CutToWidth(platform::DeviceContext& dc, std::string_view text, int limit, bool inclusive) {
    auto fits = [&](std::size_t length) {
        const int width = dc.GetTextExtent(text.substr(0, length)).cx;
        return inclusive ? width <= limit : width < limit;
    };
    if (fits(text.size())) {
        return text;
    }
    // Widths grow with the prefix, so the longest prefix that fits is found by halving.
    std::size_t low = 0;
    std::size_t high = text.size();
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return text.substr(0, low);
}

std::string TimeLabel(int hour, int minute) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", hour, minute);
    return text;
}

platform::FontSpec ViewFont(const char* face, int height, int weight, int pitchAndFamily) {
    return platform::FontSpec{height, weight, pitchAndFamily, face};
}
