/*
 * Prints address labels onto recording surfaces and checks the text and place of every line, the
 * choice of pages and addresses, and the limits on badly described formats. The format travels
 * through the global CurrentEtikettenFormat: a test fills it, then constructs a ClsAdrPrintout,
 * and PrintAll asks that for page after page. A printout releases the format's lines when it is
 * destroyed, so each new one needs the format filled again.
 */
#include "ui/ClsAdrPrintout.h"

#include "calendar/Settings.h"
#include "platform/RecordingSurface.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LabelSheet.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/LabelText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::RecordingSurface;

// Lengths are in 0.1 mm, so 2100 by 2970 is A4, and the rectangle covers the whole sheet.
const platform::PaperLayout kA4{2100, 2970, {0, 0, 2100, 2970}};

class LabelPrintoutTest : public testing::Test {
protected:
    LabelPrintoutTest() { CurrentEtikettenFormat = uitests::StandardLabels(); }

    // Prints the job's pages as the printer does, each on a recording sheet of 0.1 mm device units.
    std::vector<std::vector<RecordingSurface::Call>> PrintAll(ClsAdrPrintout& printout) {
        std::vector<std::vector<RecordingSurface::Call>> pages;
        // The limit of 1000 ends the loop even if HasPage keeps saying yes.
        for (int page = 1; printout.HasPage(page) && page < 1000; ++page) {
            // At 254 dots per inch one device unit is exactly 0.1 mm, so recorded positions equal
            // the format's lengths.
            auto surface = std::make_unique<RecordingSurface>(2100, 2970, 254);
            // The device context takes over the surface, so this pointer is good only within the
            // pass; the calls are copied out before it ends.
            RecordingSurface* recorded = surface.get();
            platform::DeviceContext dc(std::move(surface));
            printout.PrintPage(dc, page);
            // Each page must leave the context as it was: no objects left alive, stock objects
            // selected, text mapping.
            EXPECT_EQ(dc.LiveObjectCount(), 0u);
            EXPECT_TRUE(dc.OnlyStockObjectsSelected());
            EXPECT_EQ(dc.GetMapMode(), platform::MapMode::Text);
            pages.push_back(recorded->CallsOf(RecordingSurface::Op::Text));
        }
        return pages;
    }

    testsupport::WindowsDirectoryGuard windows_;
    uitests::LanguageLibrary language_;
    ClsAdrListe store_;
};

TEST_F(LabelPrintoutTest, LinesReplaceTheirPlaceholdersAsTheFlagsSay) {
    AdressSatz r = uitests::LabelAddress(7);
    SetFieldText(r.Telefon, "");
    SetFieldText(r.Plz, "");
    r.Datum1 = {1996, 3, 5};
    struct Case {
        const char* line;
        bool spaces;
        std::string expected;
    };
    // Field names match without regard to case, an unknown name gives nothing, and a placeholder
    // left open at the end still counts. Without the spaces flag the blank left by an empty Plz is
    // dropped at the start of the line, while the trailing blank of "Tel. " stays. Some literals
    // are split because a following letter such as e would be read as part of the hex escape.
    const Case cases[] = {
        {"Tel. \xABTelefon\xBB", false, "Tel. "},
        {"\xABPlz\xBB \xABOrt\xBB", false, "K\xF6ln-07"},
        {"\xABPlz\xBB \xABOrt\xBB", true, " K\xF6ln-07"},
        {"\xABname1\xBB", false, "M\xFCller07"},
        {"\xABStra\xDF"
         "e\xBB|\xABStrasse\xBB|\xABVorname\xBB.",
         true, "Gr\xF6\xDFweg-07||."},
        {"\xAB"
         "Datum1\xBB/\xAB"
         "Datum2\xBB",
         true, " 5.03.1996/"},
        {"\xABName1", false, "M\xFCller07"},
        {"a\xBB"
         "b",
         false,
         "a\xBB"
         "b"},
        {"x", false, "x"},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildLabelLine(c.line, r, c.spaces), c.expected) << c.line;
    }
    // A finished line is cut at 255 characters.
    EXPECT_EQ(BuildLabelLine(std::string(300, 'y'), r, true).size(), 255u);
}

TEST_F(LabelPrintoutTest, TwentyTwoAddressesFillOneSheetOfTheStandardFormatAndOneLabelOfTheNext) {
    uitests::FillLabelAddresses(store_, 22);
    // First page 0 means all pages.
    CurrentEtikettenFormat.firstPage = 0;
    auto printout = std::make_unique<ClsAdrPrintout>("Etiketten", 1, store_, kA4);
    const auto pages = PrintAll(*printout);
    // Destroyed here so that the release of the lines can be checked; the recorded pages are
    // copies and stay usable.
    printout.reset();
    EXPECT_TRUE(CurrentEtikettenFormat.lines.empty()) << "the printout releases the template's copies";
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].size(), 21u * 3);
    ASSERT_EQ(pages[1].size(), 3u);
    for (int label = 0; label < 21; ++label) {
        // Labels run across, then down. Label 4 is in column 1 and row 1, so x is 150 + 660 = 810
        // and y is 260 + 380 = 640.
        const int x = 80 + 70 + (label % 3) * (640 + 20);
        const int y = 160 + 100 + (label / 3) * 380;
        for (int line = 0; line < 3; ++line) {
            const auto& call = pages[0][static_cast<std::size_t>(label * 3 + line)];
            EXPECT_EQ(call.rect.left, x) << label;
            EXPECT_EQ(call.rect.top, y + line * 46) << label;
            EXPECT_EQ(call.rect.Height(), 42);
        }
    }
    char name[40];
    std::snprintf(name, sizeof name, "Dr. J\xF6rg M\xFCller%02d", 22);
    EXPECT_EQ(pages[1][0].text, name);
    EXPECT_EQ(pages[1][0].rect.left, 150);
    EXPECT_EQ(pages[1][2].text, "D 50667 K\xF6ln-22");
}

TEST_F(LabelPrintoutTest, ThePageRangeChoosesTheSheetsAndTheGroupMaskTheAddresses) {
    uitests::FillLabelAddresses(store_, 50);
    // This address belongs to no group: mask 0xFF passes over it, and mask 0 selects it alone.
    store_.InsertSorted(uitests::LabelAddress(60, 0));
    struct Case {
        std::int16_t first;
        std::int16_t last;
        std::uint16_t mask;
        std::vector<std::size_t> labels;
    };
    // The 50 grouped addresses fill sheets of 21, 21 and 8. The range picks among these: 2 to 3
    // gives 21 and 8, 3 to 9 stops at the last sheet, and 2 to 1 or 4 to 5 gives none.
    const Case cases[] = {
        {1, 1, 1, {21}}, {1, 2, 1, {21, 21}}, {2, 3, 1, {21, 8}}, {0, 0, 0xFF, {21, 21, 8}},
        {3, 9, 1, {8}},  {2, 1, 1, {}},       {4, 5, 1, {}},      {0, 0, 0, {1}},
    };
    for (const Case& c : cases) {
        CurrentEtikettenFormat = uitests::StandardLabels();
        CurrentEtikettenFormat.firstPage = c.first;
        CurrentEtikettenFormat.lastPage = c.last;
        ClsAdrPrintout printout("Etiketten", c.mask, store_, kA4);
        std::vector<std::size_t> labels;
        for (const auto& page : PrintAll(printout)) {
            // The standard format has three lines, and each makes one text call, even an empty
            // one.
            labels.push_back(page.size() / 3);
        }
        EXPECT_EQ(labels, c.labels) << c.first << "-" << c.last << " mask " << c.mask;
    }
}

TEST_F(LabelPrintoutTest, EmptyLinesTakeTheirPlaceOnlyWhenTheFormatSaysSo) {
    store_.InitEmpty();
    AdressSatz blank;
    // The sort text puts the blank address first, so its calls are 0 to 2 and those of the address
    // without a street 3 to 5.
    SetFieldText(blank.Sort, "A");
    blank.Flags = 1;
    store_.InsertSorted(blank);
    AdressSatz noStreet = uitests::LabelAddress(2);
    SetFieldText(noStreet.Strasse, "");
    store_.InsertSorted(noStreet);
    for (const std::uint8_t empty : {1, 0}) {
        CurrentEtikettenFormat = uitests::StandardLabels();
        CurrentEtikettenFormat.printEmptyLines = empty;
        CurrentEtikettenFormat.printSpaces = 0;
        ClsAdrPrintout printout("Etiketten", 1, store_, kA4);
        const auto pages = PrintAll(printout);
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_EQ(pages[0].size(), 6u) << "the blank address keeps its label";
        EXPECT_EQ(pages[0][0].text, "");
        EXPECT_EQ(pages[0][5].text, "D 50667 K\xF6ln-02");
        EXPECT_EQ(pages[0][5].rect.left, 150 + 660);
        // The town is the third line. With empty lines kept it stands at 260 + 92 = 352; otherwise
        // it moves up into the street's place at 306.
        EXPECT_EQ(pages[0][5].rect.top, 260 + (empty != 0 ? 2 : 1) * 46);
    }
}

// Sheets that the file or the dialog describe badly still print a bounded number of pages, each label
// on the sheet and each address once.
TEST_F(LabelPrintoutTest, GridsThatDoNotFitTheSheetAreClampedToIt) {
    uitests::FillLabelAddresses(store_, 50);
    struct Case {
        std::int16_t cols;
        std::int16_t rows;
        std::int16_t width;
        std::int16_t height;
        int perPage;
    };
    // A fourth column would need 4 * 640 + 3 * 20 = 2620 of 2100 units, and an eighth row 3040 of
    // 2970. With a height of 10 all 99 rows fit.
    const Case cases[] = {
        {99, 99, 640, 380, 3 * 7}, // as many as fit: 3 columns, 7 rows
        {1, 1, 640, 380, 1},       {3, 99, 640, 10, 3 * 99},
        {3, 7, 3000, 380, 0}, // wider than the sheet: nothing
        {3, 7, 640, 0, 0},
    };
    for (const Case& c : cases) {
        CurrentEtikettenFormat = uitests::StandardLabels();
        CurrentEtikettenFormat.cols = c.cols;
        CurrentEtikettenFormat.rows = c.rows;
        CurrentEtikettenFormat.width = c.width;
        CurrentEtikettenFormat.height = c.height;
        CurrentEtikettenFormat.firstPage = 0;
        ClsAdrPrintout printout("Etiketten", 1, store_, kA4);
        EXPECT_EQ(printout.Grid().PerPage(), c.perPage);
        std::size_t texts = 0;
        std::size_t pages = 0;
        for (const auto& page : PrintAll(printout)) {
            ++pages;
            for (const auto& call : page) {
                EXPECT_LE(call.rect.left, 2100);
                texts += call.text.empty() ? 0 : 1;
            }
        }
        // Rounds up: 21 per page gives 70 / 21 = 3 pages. An empty grid is handled first, as it
        // would divide by zero.
        const std::size_t expectedPages = c.perPage == 0 ? 0 : (50 + c.perPage - 1) / c.perPage;
        EXPECT_EQ(pages, expectedPages) << c.cols << "x" << c.rows;
        // 50 addresses of three lines make 150 texts; labels only 10 high are left out of this
        // count.
        if (c.perPage > 0 && c.height >= 380) {
            EXPECT_EQ(texts, 150u);
        }
    }
}

TEST_F(LabelPrintoutTest, FormatsFromTheFileAreClampedAndTheFirstStartOneIsTheStandard) {
    const std::string path = LabelFormatPath(5);
    // Values outside the limits are pulled to the nearest one, such as 0 columns to 1 and 500 rows
    // to 99. The line count stops at 70, so Line71 is ignored. "PrintEmtyLines" is the spelling
    // the reader looks for.
    const std::pair<const char*, const char*> keys[] = {
        {"LabelName", "Kaputt"}, {"Cols", "0"},           {"Rows", "500"},  {"LeftMargin", "-40"},
        {"HorizDistance", "-5"}, {"Wide", "99999999"},    {"Lines", "900"}, {"Line70", "letzte"},
        {"Line71", "zuviel"},    {"PrintEmtyLines", "0"},
    };
    for (const auto& [key, value] : keys) {
        WriteSetting(path, key, value);
    }
    EtikettenFormatSatz format;
    ReadLabelFormat(5, format);
    EXPECT_STREQ(format.name, "Kaputt");
    EXPECT_EQ(format.cols, 1);
    EXPECT_EQ(format.rows, 99);
    EXPECT_EQ(format.leftMargin, 0);
    EXPECT_EQ(format.horizGap, 0);
    EXPECT_EQ(format.width, kLargestLabelLength);
    ASSERT_EQ(format.lines.size(), 70u);
    EXPECT_EQ(format.lines.back(), "letzte");
    EXPECT_EQ(format.printEmptyLines, 0);
    // No value was written for this one, so 1 is the default.
    EXPECT_EQ(format.printSpaces, 1);
    // The search by name ignores case.
    EXPECT_EQ(FindLabelFormat("KAPUTT"), 5);
    EXPECT_EQ(FreeLabelFormatSlot(), 1);
}

} // namespace
