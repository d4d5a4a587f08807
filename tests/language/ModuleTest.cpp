/*
 * Checks the built language libraries from outside and the directory parser on bytes made by hand.
 * Texts and resources are read through Module, while nm and readelf report what KALVLANG.DLL
 * exports and needs. SmallBlob supplies one correct directory; one test reads it, and another
 * changes it case by case and expects Parse to refuse the result.
 */
#include "tests/language/LanguagePaths.h"

#include "platform/Module.h"
#include "platform/ResourceDirectory.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using platform::Module;
using platform::ResourceType;

namespace {

// Returns null when loading fails, so callers assert on the result before using it.
std::unique_ptr<Module> LoadBuilt(const std::string& fileName) {
    return Module::Load(languagetests::BuiltLibrary(fileName));
}

struct TextCase {
    unsigned id;
    const char* text;
};

TEST(LanguageLibrary, KeepsTheTextsLetterForLetter) {
    const auto module = LoadBuilt("KALVLANG.DLL");
    ASSERT_NE(module, nullptr);
    // Expected texts are Windows-1252 bytes. A literal is split after a hex escape when the next
    // letter is itself a hex digit, since C++ would otherwise read \xFC and the b of "bernehmen"
    // as one escape. Unusual spellings such as "Termien" belong to the expected text.
    const TextCase cases[] = {
        {1137, "Zu beachtende Seitenbegrenzungen:\nLinks:%6.2lfcm \tRechts:%6.2lfcm\nOben:%6.2lfcm \tUnten:  "
               "%6.2lfcm"},
        {1183, " Uhr\n'%s'.\nTermin trotzdem \xFC"
               "bernehmen?"},
        {1221, "Adresse: "},
        {32590, " an "},
        {1146, "Alte Termien entfernen"},
        {1225, "Monatansicht vom %02d.%04d"},
        {31044, "Bu\xDFtag"},
        {31045, "Bu\xDF- und Bettag"},
        {1955, "GERM608.0"},
        {102, "\xD6"
              "ffnet ein vorhandenes Dokument\n\xD6"
              "ffnen"},
        {105, "Speichert aktuelles Dokument unter neuem Namen"},
        {1207, "So"},
        {1290, "Kategorie16"},
        {1629, "Datum2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(module->LoadString(c.id), c.text) << "text " << c.id;
    }
}

TEST(LanguageLibrary, CommandsWithoutATextReadEmpty) {
    const auto module = LoadBuilt("KALVLANG.DLL");
    ASSERT_NE(module, nullptr);
    for (unsigned id : {103u, 106u, 107u, 108u, 410u, 498u}) {
        EXPECT_EQ(module->LoadString(id), "") << "text " << id;
        // LoadString gives an empty text both for a missing resource and for an empty one, so
        // FindResource is needed to show that these ids have no entry at all.
        EXPECT_FALSE(module->FindResource(ResourceType::String, id)) << "text " << id;
    }
}

// The lines a tool of binutils prints about the built library.
std::vector<std::string> ToolLines(const std::string& tool) {
    // The path is put in single quotes because popen passes the command to a shell, which would
    // split it at blanks.
    const std::string command = tool + " '" + languagetests::BuiltLibrary("KALVLANG.DLL") + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<std::string> lines;
    char line[512];
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
        lines.emplace_back(line);
    }
    // pclose returns the tool's exit status. Without this check a tool that is not installed would
    // look like one that printed nothing.
    EXPECT_TRUE(pipe != nullptr && pclose(pipe) == 0) << tool;
    return lines;
}

TEST(LanguageLibrary, ExportsOnlyTheExitEntryPointAndNeedsNoOtherLibrary) {
    std::vector<std::string> symbols;
    for (const auto& line : ToolLines("nm -D --defined-only")) {
        // nm prints the name last, so the text behind the last blank is the symbol. The line break
        // read by fgets stays attached, which is why "WEP\n" is expected.
        symbols.push_back(line.substr(line.rfind(' ') + 1));
    }
    EXPECT_EQ(symbols, std::vector<std::string>{"WEP\n"});

    std::vector<std::string> dynamic;
    for (const auto& line : ToolLines("readelf -d")) {
        // Both kinds of line are collected into one list. A single entry with the library's own
        // name therefore also proves that no other library is needed.
        if (line.find("(NEEDED)") != std::string::npos || line.find("(SONAME)") != std::string::npos) {
            dynamic.push_back(line.substr(line.find('[')));
        }
    }
    EXPECT_EQ(dynamic, std::vector<std::string>{"[KALVENTO]\n"});
}

TEST(ModuleText, ConvertsToWindows1252AndKeepsBlanks) {
    const auto module = LoadBuilt("TESTLANG.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->LoadString(4), "\xC4rger mit \xD6l und S\xFC\xDF"
                                     "em: 5 \x80");
    EXPECT_EQ(module->LoadString(2), "  Blanks at both ends  ");
    EXPECT_EQ(module->LoadString(5), "Tab\there");
    EXPECT_EQ(module->LoadString(3), "");
    // Text 3 exists but is empty, unlike the missing ids of the command test, which read the same
    // through LoadString.
    EXPECT_TRUE(module->FindResource(ResourceType::String, 3));
}

TEST(ModuleText, CopiesIntoABufferCutToItsSize) {
    const auto module = LoadBuilt("TESTLANG.DLL");
    ASSERT_NE(module, nullptr);
    struct Case {
        unsigned id;
        int size;
        int length;
        const char* text;
    };
    // The size counts the terminator, the returned length does not. "Tab\there" has 8 characters,
    // so 9 bytes hold it whole, 8 bytes cut it to 7 and 1 byte leaves just the terminator. A
    // missing text gives length 0 and an empty string.
    const Case cases[] = {
        {5, 256, 8, "Tab\there"}, {5, 9, 8, "Tab\there"}, {5, 8, 7, "Tab\ther"}, {5, 1, 0, ""},
        {999, 256, 0, ""},
    };
    for (const auto& c : cases) {
        char buffer[256];
        // The buffer is filled with a visible character first, so a terminator that was not
        // written shows up in the comparison.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(module->LoadString(c.id, buffer, c.size), c.length) << c.id << " into " << c.size;
        EXPECT_STREQ(buffer, c.text) << c.id << " into " << c.size;
    }
    // With size 0 there is no room even for a terminator, so nothing may be written.
    char untouched = 'x';
    EXPECT_EQ(module->LoadString(5, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
}

TEST(ModuleLoad, FailsCleanlyOnWhatIsNoResourceLibrary) {
    testsupport::TempDir directory;
    testsupport::WriteWholeFile(directory.File("TEXT.DLL"), "no shared object");
    // A bare file name is refused too, although KALVLANG.DLL loads by its full path in other
    // tests.
    const std::string cases[] = {
        directory.File("MISSING.DLL"),
        directory.File("TEXT.DLL"),
        languagetests::BuiltLibrary("NORES.DLL"),
        "KALVLANG.DLL",
        "",
    };
    for (const auto& path : cases) {
        EXPECT_EQ(Module::Load(path), nullptr) << path;
    }
}

TEST(ModuleLoad, FindsResourcesByIdAndByNameOfAnyCase) {
    const auto module = LoadBuilt("TESTLANG.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->FindResource(ResourceType::Menu, "TestMenu"));
    EXPECT_TRUE(module->FindResource(ResourceType::Icon, "testicon"));
    EXPECT_TRUE(module->FindResource(ResourceType::Icon, 8));
    EXPECT_TRUE(module->FindResource(ResourceType::Cursor, 7));
    EXPECT_TRUE(module->FindResource(ResourceType::Dialog, 100));
    // Ids are separate for each type: 8 is an icon, which must not be found as a cursor.
    EXPECT_FALSE(module->FindResource(ResourceType::Cursor, 8));
    EXPECT_FALSE(module->FindResource(ResourceType::Menu, "OTHER"));
}

// A directory of one numbered and one named entry, laid out as the resource compiler writes it.
std::vector<std::byte> SmallBlob() {
    std::vector<std::byte> blob;
    // Numbers are stored low byte first, and put32 builds on put16 in the same order.
    auto put16 = [&](unsigned v) {
        blob.push_back(std::byte(v & 0xFF));
        blob.push_back(std::byte(v >> 8));
    };
    auto put32 = [&](unsigned v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    for (char c : std::string("KVRS")) {
        blob.push_back(std::byte(c));
    }
    put32(1);
    put32(2);
    // The total is 59 bytes: a 16-byte header, two entries of 16, the name with its zero byte (5)
    // and two pieces of data of 3. Names start at 48, so the data lies at 53 and 56.
    put32(16 + 32 + 5 + 6);
    // An entry holds type, id, name offset, data offset and data size. The numbered one has name
    // offset 0; the named one has id 0 and points to 48.
    put16(6), put16(42), put32(0), put32(53), put32(3);
    put16(4), put16(0), put32(48), put32(56), put32(3);
    // The length 11 is given explicitly because the string would otherwise stop at the zero byte
    // inside it.
    for (char c : std::string("MENU\0abcxyz", 11)) {
        blob.push_back(std::byte(c));
    }
    return blob;
}

TEST(ResourceDirectory, ReadsAWellFormedDirectory) {
    const auto blob = SmallBlob();
    const auto directory = platform::ResourceDirectory::Parse(blob);
    ASSERT_TRUE(directory);
    const auto text = directory->Find(ResourceType::String, 42);
    ASSERT_TRUE(text);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text->data()), text->size()), "abc");
    // The stored name is "MENU", so this lookup also shows that case is ignored.
    const auto menu = directory->Find(ResourceType::Menu, "menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(menu->data()), menu->size()), "xyz");
}

TEST(ResourceDirectory, RefusesEveryOverrun) {
    struct Case {
        const char* what;
        std::size_t at;
        unsigned value;
    };
    // Several values miss by little: three entries would need 16 + 48 = 64 of 59 bytes, and data
    // of size 7 at 53 would end at 60. The byte at 11 is the highest of the entry count and turns
    // it into a huge number.
    const Case cases[] = {
        {"magic", 0, 'X'},
        {"version", 4, 2},
        {"total beyond the blob", 12, 200},
        {"total below the header", 12, 8},
        {"entry count beyond the total", 8, 3},
        {"huge entry count", 11, 0xFF},
        {"data offset beyond the total", 16 + 8, 200},
        {"data size beyond the total", 16 + 12, 7},
        {"name offset beyond the total", 32 + 4, 200},
        {"name without its end", 48 + 4, 'X'},
    };
    for (const auto& c : cases) {
        auto blob = SmallBlob();
        if (std::string(c.what) == "name without its end") {
            blob.resize(52);
            blob[12] = std::byte(52);
        }
        blob[c.at] = std::byte(c.value);
        EXPECT_FALSE(platform::ResourceDirectory::Parse(blob)) << c.what;
    }
    EXPECT_FALSE(platform::ResourceDirectory::Parse({}));
}

} // namespace
