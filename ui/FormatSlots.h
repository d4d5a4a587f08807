#pragma once

#include "platform/Charset.h"

#include <string>
#include <string_view>

// Saved print and label formats live in numbered slots: one is found by its name (case aside), a free one by
// an empty name. Both answer 0 when no slot fits.
template <typename NameOf> int FindFormatSlot(int first, int last, NameOf nameOf, std::string_view name) {
    for (int slot = first; slot <= last; ++slot) {
        if (platform::CompareAnsiNoCase(nameOf(slot), name) == 0) {
            return slot;
        }
    }
    return 0;
}

template <typename NameOf> int FreeFormatSlot(int first, int last, NameOf nameOf) {
    for (int slot = first; slot <= last; ++slot) {
        if (nameOf(slot).empty()) {
            return slot;
        }
    }
    return 0;
}
