#pragma once

#include "platform/Module.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A menu as its resource describes it; texts are Windows-1252 with '&' before the mnemonic.
struct MenuEntry {
    enum class Kind { Item, Popup, Separator };
    Kind kind = Kind::Item;
    unsigned id = 0;
    std::string text;
    std::vector<MenuEntry> entries; // of a popup
};

struct MenuTemplate {
    std::vector<MenuEntry> entries;
};

// Reads a compiled menu resource: records of kind (1 popup, 2 item, 3 separator, 0 end), id, text; a popup's
// records follow it up to its end record. Nothing for a malformed or too deeply nested resource.
std::optional<MenuTemplate> DecodeMenu(std::span<const std::byte> data);
std::optional<MenuTemplate> LoadMenu(const Module& module, std::string_view name);

} // namespace platform
