/*
 * Turns a binary menu resource into a tree of entries. LoadMenu finds the data and DecodeMenu
 * reads it from the top level; for a popup, ReadEntries calls itself to fill the submenu up to
 * that level's end record. One bad record at any depth fails the whole menu.
 */
#include "platform/Menu.h"

#include "platform/ResourceReader.h"

namespace platform {

namespace {

constexpr std::uint8_t kEnd = 0;
constexpr std::uint8_t kPopup = 1;
constexpr std::uint8_t kItem = 2;
constexpr std::uint8_t kSeparator = 3;
// Bounds the recursion on malformed data. The top level is depth 0, so depth 8 is still read and
// depth 9 fails.
constexpr int kDeepestNesting = 8;

// Reads entries up to and including their end record.
bool ReadEntries(ResourceReader& reader, std::vector<MenuEntry>& entries, int depth) {
    if (depth > kDeepestNesting) {
        return false;
    }
    while (true) {
        // End and separator records carry an id and a text too, so all three fields are read
        // before the kind counts.
        const auto kind = reader.U8();
        const auto id = reader.U16();
        const auto text = reader.ShortText();
        if (!kind || !id || !text) {
            return false;
        }
        switch (*kind) {
        case kEnd:
            return true;
        case kItem:
            entries.push_back({MenuEntry::Kind::Item, *id, *text, {}});
            break;
        case kSeparator:
            entries.push_back({MenuEntry::Kind::Separator, 0, {}, {}});
            break;
        case kPopup: {
            MenuEntry popup{MenuEntry::Kind::Popup, 0, *text, {}};
            if (!ReadEntries(reader, popup.entries, depth + 1)) {
                return false;
            }
            entries.push_back(std::move(popup));
            break;
        }
        default:
            return false;
        }
    }
}

} // namespace

std::optional<MenuTemplate> DecodeMenu(std::span<const std::byte> data) {
    ResourceReader reader(data);
    MenuTemplate menu;
    // Bytes after the outermost end record also make the menu invalid.
    if (!ReadEntries(reader, menu.entries, 0) || !reader.AtEnd()) {
        return std::nullopt;
    }
    return menu;
}

std::optional<MenuTemplate> LoadMenu(const Module& module, std::string_view name) {
    const auto data = module.FindResource(ResourceType::Menu, name);
    if (!data) {
        return std::nullopt;
    }
    return DecodeMenu(*data);
}

} // namespace platform
