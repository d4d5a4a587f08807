#pragma once

#include "calendar/AdressSatz.h"
#include "calendar/ClsAdrListe.h"
#include "ui/EtikettenFormat.h"

#include <cstdio>
#include <string>

namespace uitests {

// Address k of a label sheet: every field that the first-start template prints carries k and an umlaut.
inline AdressSatz LabelAddress(int k, std::uint16_t groups = 1) {
    AdressSatz record;
    char text[40];
    SetFieldText(record.Titel, "Dr.");
    SetFieldText(record.Name2, "J\xF6rg");
    std::snprintf(text, sizeof text, "M\xFCller%02d", k);
    SetFieldText(record.Name1, text);
    std::snprintf(text, sizeof text, "Gr\xF6\xDFweg-%02d", k);
    SetFieldText(record.Strasse, text);
    SetFieldText(record.LandKurz, "D");
    SetFieldText(record.Plz, "50667");
    std::snprintf(text, sizeof text, "K\xF6ln-%02d", k);
    SetFieldText(record.Ort, text);
    SetFieldText(record.Sort, DefaultSortKey(record));
    record.Id = static_cast<std::uint16_t>(k);
    record.Flags = groups;
    return record;
}

inline void FillLabelAddresses(ClsAdrListe& store, int count) {
    store.InitEmpty();
    for (int k = 1; k <= count; ++k) {
        store.InsertSorted(LabelAddress(k));
    }
}

// The first-start format: 3 x 7 labels of 64 x 38 mm, title, names, street, country, postcode and town.
inline EtikettenFormatSatz StandardLabels() {
    EtikettenFormatSatz format;
    std::snprintf(format.name, sizeof format.name, "%s", kDefaultLabelName);
    format.lines = {"\xABTitel\xBB \xABName2\xBB \xABName1\xBB",
                    "\xABStra\xDF"
                    "e\xBB",
                    "\xABL\xBB \xABPlz\xBB \xABOrt\xBB"};
    return format;
}

} // namespace uitests
