/*
 * Compares the cursors, icons and main menu of the built language library with fixed expectations,
 * and feeds the picture decoders small byte lists made by hand. The library tests share one module
 * that is loaded on first use. Resources come back as optionals, so a test asserts that they are
 * present before it looks inside. The menu arrives as a tree of entries: one test flattens it to
 * text by recursion, the other walks it with a stack and looks up the hint text for each command.
 */
#include "tests/language/LanguagePaths.h"

#include "platform/Cursor.h"
#include "platform/Menu.h"
#include "platform/ResourcePictures.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace platform;

namespace {

// The function-local static loads the library on the first call and hands out the same module
// afterwards, so the repeated cursor loads below all refer to one module object.
const Module& Library() {
    static const auto module = Module::Load(languagetests::BuiltLibrary("KALVLANG.DLL"));
    return *module;
}

// A resource that is absent and one that does not decode both end as an empty optional, so callers
// need a single check.
std::optional<CursorPicture> LibraryCursor(unsigned id) {
    const auto data = Library().FindResource(ResourceType::Cursor, id);
    return data ? DecodeCursor(*data) : std::nullopt;
}

TEST(LanguageCursors, DragCursorsHaveTheirHotSpots) {
    const auto move = LibraryCursor(4226);
    const auto copy = LibraryCursor(4227);
    ASSERT_TRUE(move && copy);
    // The pairs hold x before y. The pixels are stored row by row, 32 to a row, so the hot spot at
    // x 4, y 2 is index 2 * 32 + 4 = 68.
    EXPECT_EQ(std::pair(move->hotSpotX, move->hotSpotY), std::pair(4, 2));
    EXPECT_EQ(std::pair(copy->hotSpotX, copy->hotSpotY), std::pair(0, 0));
    // The arrow's tip lies under the hot spot, and the copy cursor differs by its plus sign.
    EXPECT_EQ(move->picture.pixels[2 * 32 + 4], 0xFF000000u);
    EXPECT_EQ(copy->picture.pixels[0], 0xFF000000u);
    EXPECT_NE(move->picture.pixels, copy->picture.pixels);
}

TEST(LanguageCursors, LoadsOnceAndSetsTheShape) {
    const CursorHandle move = LoadCursor(Library(), 4226);
    const CursorHandle copy = LoadCursor(Library(), 4227);
    EXPECT_NE(move, kNoCursor);
    EXPECT_NE(copy, move);
    // Loading the same id again must give the handle of the first load, not a second cursor.
    EXPECT_EQ(LoadCursor(Library(), 4226), move);
    // The library has an icon numbered 4444 but no cursor, so the lookup must go by type as well
    // as by number.
    EXPECT_EQ(LoadCursor(Library(), 4444), kNoCursor);

    SetCursor(move);
    EXPECT_EQ(CurrentCursor(), move);
    SetCursor(copy);
    EXPECT_EQ(CurrentCursor(), copy);
    // Neither the empty handle nor an unknown one may change the shape, so the copy cursor is
    // still current after both calls.
    SetCursor(kNoCursor);
    SetCursor(9999);
    EXPECT_EQ(CurrentCursor(), copy);
    SetCursor(WaitCursor());
    EXPECT_EQ(CurrentCursor(), WaitCursor());
    SetCursor(ArrowCursor());
    EXPECT_EQ(CurrentCursor(), ArrowCursor());
}

TEST(LanguageIcons, ProgramIconIsOneCalendarPictureUnderBothKeys) {
    const auto numbered = LoadIconPicture(Library(), 4444);
    const auto named = LoadIconPicture(Library(), "APP_ICON");
    ASSERT_TRUE(numbered && named);
    EXPECT_EQ(numbered->width, 32);
    EXPECT_EQ(numbered->height, 32);
    EXPECT_EQ(numbered->pixels, named->pixels);
    // The set reduces the 32 x 32 pixels to their distinct colours. The upper bound of 17 is the
    // sixteen colour codes 0 to 15 plus the transparent code 255.
    std::set<std::uint32_t> colours(numbered->pixels.begin(), numbered->pixels.end());
    EXPECT_GE(colours.size(), 5u);
    EXPECT_LE(colours.size(), 17u);
}

// A cursor is width, height, hot spot x, hot spot y and then one byte per pixel. The first case is
// 2 by 1 with its hot spot at (1, 0) and the pixels 1 and 2; the refused ones that follow each
// break one of these rules.
TEST(ResourcePictures, RefuseMalformedPictures) {
    const auto bytes = [](std::vector<int> values) {
        std::vector<std::byte> data;
        for (int v : values) {
            data.push_back(std::byte(v));
        }
        return data;
    };
    EXPECT_TRUE(DecodeCursor(bytes({2, 1, 1, 0, 1, 2})));
    EXPECT_FALSE(DecodeCursor(bytes({2, 1, 1, 0, 1})));       // a pixel short
    EXPECT_FALSE(DecodeCursor(bytes({2, 1, 1, 0, 1, 2, 0}))); // a pixel too many
    EXPECT_FALSE(DecodeCursor(bytes({2, 1, 1, 0, 1, 3})));    // unknown pixel code
    EXPECT_FALSE(DecodeCursor(bytes({2, 1, 2, 0, 1, 2})));    // hot spot outside
    EXPECT_FALSE(DecodeCursor(bytes({0, 1, 0, 0})));          // no width
    EXPECT_FALSE(DecodeCursor(bytes({})));
    // Icons have no hot spot, so the pixels start at the third byte: 1 wide, 2 high, then 15 and
    // 255. Code 16 in the next case is just past the colour range.
    EXPECT_TRUE(DecodeIcon(bytes({1, 2, 15, 255})));
    EXPECT_FALSE(DecodeIcon(bytes({1, 2, 15, 16})));
    EXPECT_FALSE(DecodeIcon(bytes({65, 1})));
    // Code 9 becomes opaque red and code 255 becomes 0, a pixel with no alpha.
    const auto icon = DecodeIcon(bytes({2, 1, 9, 255}));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixels, (std::vector<std::uint32_t>{0xFFFF0000u, 0u}));
}

// The menu as nested text: popups as "text[...]", separators as "-", items as "text=id".
std::string Outline(const std::vector<MenuEntry>& entries) {
    std::string out;
    for (const auto& entry : entries) {
        // An empty string means that this is the first entry, because each kind of entry adds at
        // least one character, even when its text is empty.
        if (!out.empty()) {
            out += ", ";
        }
        if (entry.kind == MenuEntry::Kind::Separator) {
            out += "-";
        } else if (entry.kind == MenuEntry::Kind::Popup) {
            out += entry.text + "[" + Outline(entry.entries) + "]";
        } else {
            out += entry.text + "=" + std::to_string(entry.id);
        }
    }
    return out;
}

TEST(LanguageMenu, HoldsTheWholeMainMenu) {
    const auto menu = LoadMenu(Library(), "COMMANDS");
    ASSERT_TRUE(menu);
    // The texts are Windows-1252 bytes. Where a hex escape is followed by a letter such as the c
    // in "chste", the literal is split, because c is a hex digit and would become part of the
    // escape.
    const std::vector<std::string> expected = {
        "&Datei[&Neu=101, \xD6&"
        "ffnen[&Termine...=102, &Adressen...=103], Alles &speichern=104, Speichern "
        "&unter[&Termine...=105, &Adressen...=106], -, &Importieren...=107, &Exportieren...=108, -, "
        "&Drucken...=109, Drucker&einrichtung...=110, -, &Vorgaben...=111, &Passwort...=112, -, "
        "&Beenden=114]",
        "&Adressen[&Bearbeiten...=750]",
        "&Termine[&Bearbeiten...=201, &Alte Entfernen...=202, &Suchen...=203]",
        "&Gehe zu[&Heute=301, &N\xE4"
        "chste=302, N\xE4"
        "chste (&weit)=666, &Vorherige=303, &Vorherige "
        "(wei&t)=667, &Datum...=304]",
        "An&sicht[&Tag=351, &Woche=352, &Monat=353, &Jahr=354, -, &Kategorien...=498]",
        "&Optionen[Ta&gesansicht...=409, Feier&tage...=403, &Men\xFC anzeigen=402, Schrift&h\xF6he...=406, "
        "&Farben...=407, Akustischer A&larm...=404, &Vorgaben Termine...=410, -, Termine &automatisch "
        "speichern=405, -, &Speichern der Optionen=408]",
        "&Hilfe[&Inhalt=901, &Hilfe verwenden=902, -, Inf&o...=904]",
    };
    ASSERT_EQ(menu->entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Wrapping one top-level entry in a list of its own gives one outline per menu, so a
        // failure shows only the menu that differs.
        EXPECT_EQ(Outline({menu->entries[i]}), expected[i]);
    }
}

TEST(LanguageMenu, EveryCommandButTheSixWithoutTextHasAHint) {
    const auto menu = LoadMenu(Library(), "COMMANDS");
    ASSERT_TRUE(menu);
    const std::set<unsigned> withoutText = {103, 106, 107, 108, 410, 498};
    // The stack holds pointers into the menu, which must stay alive and unchanged during the walk.
    // The order of the visits does not matter to the checks.
    std::vector<const MenuEntry*> pending;
    for (const auto& entry : menu->entries) {
        pending.push_back(&entry);
    }
    int items = 0;
    while (!pending.empty()) {
        const MenuEntry* entry = pending.back();
        pending.pop_back();
        for (const auto& inner : entry->entries) {
            pending.push_back(&inner);
        }
        if (entry->kind == MenuEntry::Kind::Item) {
            ++items;
            // Comparing the two booleans tests both directions: an id in the set must have no
            // text, and an id outside it must have one.
            EXPECT_EQ(Library().LoadString(entry->id).empty(), withoutText.contains(entry->id)) << entry->id;
        }
    }
    // The seven menus hold 13 + 1 + 3 + 6 + 5 + 9 + 3 = 40 commands. Popups and separators are
    // walked but not counted.
    EXPECT_EQ(items, 40);
}

} // namespace
