/*
 * Turns a label's template line into printable text for one address. BuildLabelLine copies literal
 * characters and hands each name between guillemets to ExpandPlaceholder, which compares it with
 * the language texts of the address fields. A field's position in the table is also its offset
 * from IDS_ADDRESS_FIELD, with the two dates following at 28 and 29.
 */
#include "ui/LabelText.h"

#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "platform/Charset.h"
#include "ui/EtikettenFormat.h"

#include <array>
#include <cstdio>
#include <span>

namespace {

constexpr char kOpen = '\xAB';
constexpr char kClose = '\xBB';
constexpr int kTextFields = 28;

// The fields of texts IDS_ADDRESS_FIELD + 0 to 27, in that order.
std::array<std::span<const char>, kTextFields> TextFields(const AdressSatz& r) {
    // The order is fixed by the text numbers: a field moved or inserted here would print under
    // another field's name.
    return {r.Firma,   r.Firma2,   r.Abteilung, r.Position, r.Anrede, r.Titel,    r.Name1,
            r.Name2,   r.Strasse,  r.LandKurz,  r.Plz,      r.Ort,    r.PlzPostf, r.Postfach,
            r.Land,    r.Telefon,  r.Fax,       r.Btx,      r.Telex,  r.Cis,      r.Email,
            r.BriefAn, r.Strasse2, r.LandKurz2, r.Plz2,     r.Ort2,   r.Telefon2, r.Fax2};
}

// Day 5, month 3, year 2001 gives " 5.03.2001", with a space filling the day to two places.
std::string DateText(const AdressDatum& date) {
    if (date.Jahr == 0) {
        return {};
    }
    char text[32];
    std::snprintf(text, sizeof text, "%2d.%02d.%04d", date.Tag, date.Monat, date.Jahr);
    return text;
}

bool NameIs(std::string_view name, unsigned textNumber) {
    return platform::CompareAnsiNoCase(name, LoadLangText(textNumber)) == 0;
}

} // namespace

std::string ExpandPlaceholder(std::string_view name, const AdressSatz& record) {
    const auto fields = TextFields(record);
    for (int k = 0; k < kTextFields; ++k) {
        // Positions 8 and 22 are Strasse and Strasse2. The literals are split because a hex escape
        // takes in every hex digit that follows, so the "e" would become part of it.
        const bool fullStreet = (k == 8 && platform::CompareAnsiNoCase(name, "Stra\xDF"
                                                                             "e") == 0) ||
                                (k == 22 && platform::CompareAnsiNoCase(name, "Stra\xDF"
                                                                              "e2") == 0);
        if (fullStreet || NameIs(name, IDS_ADDRESS_FIELD + static_cast<unsigned>(k))) {
            return std::string(FieldText(fields[static_cast<std::size_t>(k)]));
        }
    }
    if (NameIs(name, IDS_ADDRESS_FIELD + kTextFields)) {
        return DateText(record.Datum1);
    }
    if (NameIs(name, IDS_ADDRESS_FIELD + kTextFields + 1)) {
        return DateText(record.Datum2);
    }
    return {};
}

std::string BuildLabelLine(std::string_view templateLine, const AdressSatz& record, bool printSpaces) {
    std::string line;
    bool lastFieldEmpty = false;
    for (std::size_t i = 0; i < templateLine.size() && line.size() < kMaxLabelLineLength; ++i) {
        if (templateLine[i] != kOpen) {
            // With an empty first field and "Meier" in the second, two placeholders separated by a
            // space give "Meier", not " Meier". Text before the first placeholder is kept in
            // either case.
            if (printSpaces || !lastFieldEmpty) {
                line += templateLine[i];
            }
            continue;
        }
        const std::size_t close = templateLine.find(kClose, i + 1);
        // Without a closing mark the rest of the line is the name, and the loop ends after it.
        const std::size_t end = close == std::string_view::npos ? templateLine.size() : close;
        const std::string field = ExpandPlaceholder(templateLine.substr(i + 1, end - i - 1), record);
        // An unknown name expands to nothing and so counts as an empty field too.
        lastFieldEmpty = field.empty();
        line += field;
        i = end;
    }
    // The loop checks the length only between steps, so the last field may have gone past the
    // limit.
    return line.substr(0, kMaxLabelLineLength);
}
