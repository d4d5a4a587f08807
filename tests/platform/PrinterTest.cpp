/*
 * Checks printing from paper layout to finished file, without a real printer. PdfPrinterSeam or an
 * empty print system sends the job to a PDF, which is read back to count the sheets and compare
 * their text. NumberedPrintout supplies two pages that make three sheets. Message boxes and file
 * dialogs are scripted, so an error report or a cancelled dialog can be checked without a user.
 * Texts for messages come from the language library, which has to load before a test can go on.
 */
#include "platform/Printer.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/Module.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

std::unique_ptr<platform::Module> LanguageTexts() {
    // Falls back to the current directory when the variable is not set. The callers assert the
    // result, since without the library there are no texts to print with.
    const char* build = std::getenv("KALV_BINARY_DIR");
    return platform::Module::Load(
        std::filesystem::absolute(std::string(build != nullptr ? build : ".") + "/bin/KALVLANG.DLL"));
}

// A printout whose pages write their number; page 2 begins one more sheet itself.
class NumberedPrintout : public platform::Printout {
public:
    NumberedPrintout() : Printout("Probe") {}
    bool HasPage(int page) override { return page <= 2; }
    void PrintPage(platform::DeviceContext& dc, int page) override {
        dc.TextOut(100, 100, "Seite " + std::to_string(page));
        if (page == 2) {
            // Ends the current sheet in the middle of the page, so the text after it lands on a
            // third sheet although HasPage stops at 2.
            further = dc.NewPage();
            dc.TextOut(100, 100, "Weiter");
        }
    }
    bool further = false;
};

TEST(Printer, APdfJobHasTheSheetsItsPagesBeginOnThePaperAsked) {
    const auto texts = LanguageTexts();
    ASSERT_TRUE(texts);
    testsupport::TempDir directory;
    // Sizes are in tenths of a millimetre: A4 is 210 by 297 mm, Letter 215.9 by 279.4 mm.
    for (const auto& [paper, width, height] :
         {std::tuple{"A4", 2100, 2970}, std::tuple{"Letter", 2159, 2794}}) {
        const std::string path = directory.File(std::string(paper) + ".pdf");
        // 300 dots an inch and a margin of 50 tenths of a millimetre. The seam is in place before
        // the printer is built.
        platform::PdfPrinterSeam seam(path, paper, 300, 50);
        platform::Printer printer;
        EXPECT_TRUE(printer.PrintsToFile());
        const platform::PaperLayout layout = printer.Paper();
        EXPECT_EQ(layout.width, width);
        EXPECT_EQ(layout.height, height);
        EXPECT_NEAR(layout.printable.left, 50, 1);
        EXPECT_NEAR(layout.printable.bottom, height - 50, 1);

        const auto info = printer.InformationContext();
        platform::Point offset{};
        platform::Point sheet{};
        ASSERT_GT(info->Escape(platform::GETPRINTINGOFFSET, offset), 0);
        ASSERT_GT(info->Escape(platform::GETPHYSPAGESIZE, sheet), 0);
        EXPECT_NEAR(offset.x, 59, 1); // 5 mm at 300 dots an inch
        // 254 tenths of a millimetre make an inch, so A4 is 2100 * 300 / 254 = 2480 dots wide.
        EXPECT_NEAR(sheet.x, width * 300 / 254, 1);

        NumberedPrintout printout;
        // Nothing is expected of it, so any box during a good print job fails the test.
        testsupport::StrictMessageBoxScript boxes;
        EXPECT_TRUE(printer.Print(nullptr, printout, *texts));
        EXPECT_TRUE(printout.further);
        const testsupport::PdfDocument pdf(path);
        ASSERT_EQ(pdf.Pages().size(), 3u) << paper;
        // PDF measures in points, 72 to the inch: 2100 * 72 / 254 is about 595 for A4.
        EXPECT_NEAR(pdf.Pages()[0].width, width * 72.0 / 254.0, 1.0);
        EXPECT_EQ(pdf.TextOfPage(1), "Seite 1");
        EXPECT_EQ(pdf.TextOfPage(2), "Seite 2");
        EXPECT_EQ(pdf.TextOfPage(3), "Weiter");
    }
}

TEST(Printer, AJobThatCannotBeWrittenIsReportedWithTheLibrarysTexts) {
    const auto texts = LanguageTexts();
    ASSERT_TRUE(texts);
    platform::PdfPrinterSeam seam("/nonexistent-directory/out.pdf");
    platform::Printer printer;
    NumberedPrintout printout;
    testsupport::StrictMessageBoxScript boxes;
    // The quoted name is the title that NumberedPrintout hands to its base class; the rest has to
    // match the library's wording, line break included.
    boxes.Expect("'Probe' nicht gedruckt.\nUrsache: Fehler beim Drucken.", "Drucken", platform::IDOK,
                 platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_FALSE(printer.Print(nullptr, printout, *texts));
    EXPECT_EQ(printer.LastError(), platform::PrintError::NoDevice);
}

// Without a print system the job goes into a file the user names; no name, no job and no message.
TEST(Printer, WithoutAnyPrinterTheUserNamesAPdfFile) {
    const auto texts = LanguageTexts();
    ASSERT_TRUE(texts);
    testsupport::TempDir directory;
    // Points CUPS at a socket that does not exist, so no printer is found. It has to be set before
    // the Printer is built.
    setenv("CUPS_SERVER", directory.File("no-cups.sock").c_str(), 1);
    platform::Printer printer;
    EXPECT_TRUE(printer.PrintsToFile());
    EXPECT_EQ(printer.DeviceName(), "");
    platform::FileDialogScript files;
    // Answers are used in order: the first dialog is cancelled, which makes the first Print return
    // false, and the second names the file. The strict script below has no entries, so a message
    // about the cancelled job would fail the test.
    files.Expect(platform::FileDialogKind::Save, std::nullopt);
    files.Expect(platform::FileDialogKind::Save,
                 platform::FileDialogAnswer{directory.File("Termine.pdf"), 1});
    testsupport::StrictMessageBoxScript boxes;
    NumberedPrintout cancelled;
    EXPECT_FALSE(printer.Print(nullptr, cancelled, *texts));
    NumberedPrintout printout;
    EXPECT_TRUE(printer.Print(nullptr, printout, *texts));
    EXPECT_EQ(testsupport::PdfDocument(directory.File("Termine.pdf")).Pages().size(), 3u);
    EXPECT_TRUE(files.Failures().empty());
    EXPECT_EQ(files.Shown().at(0).setup.types.at(0).pattern, "*.pdf");
    unsetenv("CUPS_SERVER");
}

} // namespace
