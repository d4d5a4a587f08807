/*
 * Prints the calendar through the print dialog into PDF files and checks the text and its position
 * on the pages. Print sends the output to a file, fills in the dialog by script, runs the window's
 * print command and reads the PDF back. The fixture fills the global appointment and address lists
 * first, and the expected counts follow from that sample. The same checks run on A4 and on Letter.
 */
#include "calendar/ClsAdrListe.h"
#include "calendar/DateArithmetic.h"
#include "calendar/Feiertage.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "platform/Printer.h"
#include "tests/support/PdfPages.h"
#include "tests/ui/CalendarFixture.h"
#include "tests/ui/CalendarSample.h"
#include "ui/ClsDruckenDlg.h"
#include "ui/StartupGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

using uitests::At;
using uitests::Day;

// One way to fill in the print dialog: the button to choose, the date field that goes with it and
// the text typed there. The name also forms the file name.
struct PageKind {
    const char* name;
    int radio;
    int field;
    const char* date;
};

// The test picks entries by index, so their order matters. The two list kinds differ only in their
// name, from which Print decides whether addresses are included.
constexpr PageKind kKinds[] = {
    {"day", idc::Print::kDay, idc::Print::kDayDate, "22.12.2026"},
    {"week", idc::Print::kWeek, idc::Print::kWeekDate, "21.12.2026"},
    {"week-two-columns", idc::Print::kWeekTwoColumns, idc::Print::kWeekTwoColumnsDate, "21.12.2026"},
    {"month", idc::Print::kMonth, idc::Print::kMonthDate, "12.2026"},
    {"list", idc::Print::kList, idc::Print::kListDate, "21.12.2026"},
    {"list-with-addresses", idc::Print::kList, idc::Print::kListDate, "21.12.2026"},
};

// The sample file: the Christmas week with appointments of every priority and category, whole-day entries
// and a yearly series, and January full of appointments with long notes and linked addresses.
void FillSample() {
    uitests::FillSampleAppointments(Day(2026, 12, 21));
    AdressListe.InitEmpty();
    for (int id = 1; id <= 12; ++id) {
        AdressSatz address;
        address.Id = static_cast<std::uint16_t>(id);
        // Only ids 3, 6, 9 and 12 have a company, so addresses with and without one are printed.
        SetFieldText(address.Firma, id % 3 == 0 ? "Praxis am Markt" : "");
        SetFieldText(address.Name1, "Weber");
        SetFieldText(address.Name2, "Anna " + std::to_string(id));
        SetFieldText(address.Strasse, "Lange Strasse " + std::to_string(id * 7));
        SetFieldText(address.Ort, "Musterstadt");
        SetFieldText(address.Telefon, "0711 12345" + std::to_string(id));
        AdressListe.InsertSorted(address);
    }
    for (int day = 0; day < 31; ++day) {
        for (int i = 0; i < 4; ++i) {
            // Four entries a day at 8:15, 10:15, 12:15 and 14:15, each lasting an hour and a half:
            // 31 * 4 = 124 entries.
            TerminSatz record = uitests::Appointment(At(2027, 1, day + 1, 8 + 2 * i, 15), 9 + 2 * i, 45, "");
            char text[48];
            std::snprintf(text, sizeof text, "Januar-%02d-%d Besprechung", day + 1, i);
            record.SetShortDescription(text);
            // i gives priorities 0 to 3, and day % 16 runs through categories 0 to 15 and then
            // starts again on the 17th.
            record.flags =
                static_cast<std::uint16_t>((i << TF_PRIORITY_SHIFT) | ((day % 16) << TF_CATEGORY_SHIFT));
            if (i == 1) {
                record.SetNotes("Tagesordnung: Haushalt, Personal, Verschiedenes. Bitte die Unterlagen der "
                                "letzten Sitzung mitbringen und vorher lesen.\r\nRaum 2.14");
            }
            if (i == 2) {
                // The ids run from 1 to 12 and repeat, so day 12, the 13th of January, links to
                // address 1 again. A link always meets an address inserted above.
                record.linkedAddress = static_cast<std::int16_t>(1 + day % 12);
            }
            TerminListe.InsertSorted(record);
        }
    }
}

class PrintPdfTest : public uitests::CalendarTest {
protected:
    PrintPdfTest() {
        Window().SetupWindow();
        TheView = &Window();
        FillSample();
    }
    // Runs before the base fixture is torn down, so the global TheView does not outlast the window
    // it points to.
    ~PrintPdfTest() override {
        TheView = nullptr;
        AdressListe.Clear();
    }

    // Prints the kind through the print command onto the paper and reads the PDF back.
    testsupport::PdfDocument Print(const PageKind& kind, const std::string& paper) {
        const std::string path = testsupport::PrintedPagePath(paper + "-" + kind.name + ".pdf");
        // An old file is removed first; otherwise a print that wrote nothing could pass with the
        // previous run's pages.
        std::remove(path.c_str());
        platform::PdfPrinterSeam seam(path, paper, 600, 40);
        // Drops a printer kept from an earlier call, so that this print takes the path and paper
        // just set up.
        Window().Printer.reset();
        platform::ModalDriver driver;
        // The script is registered before the command runs, because PrintCalendar does not return
        // until the dialog is closed.
        driver.Expect(IDD_PRINT, [&kind](platform::Dialog& d) {
            d.ClickItem(kind.radio);
            d.TypeItemText(kind.field, kind.date);
            if (kind.radio == idc::Print::kList) {
                d.ClickItem(idc::Print::kListUntil);
                d.TypeItemText(idc::Print::kListEndDate, "31.01.2027");
                // The box is set in both cases, so a tick from an earlier print cannot carry over.
                d.SetCheck(idc::Print::kWithAddresses,
                           std::string(kind.name) == "list" ? platform::BF_UNCHECKED : platform::BF_CHECKED);
            }
            d.SetCheck(idc::Print::kColored, platform::BF_CHECKED);
            d.ClickItem(platform::IDOK);
        });
        Window().PrintCalendar();
        for (const std::string& failure : driver.Failures()) {
            ADD_FAILURE() << failure;
        }
        testsupport::PdfDocument pdf(path);
        // Saves the pages as pictures under the same name, for looking at by eye.
        pdf.SavePngs(testsupport::PrintedPagePath(paper + "-" + kind.name));
        return pdf;
    }

    testsupport::StrictMessageBoxScript boxes_;
};

// Every word lies on its sheet inside the 2 cm margins, less what rounding and glyph edges take.
void ExpectInsideMargins(const testsupport::PdfDocument& pdf) {
    // PDF lengths are in points of 1/72 inch: 20 mm are 56.7 points, less 2 for tolerance 54.7.
    const double margin = 20.0 / 25.4 * 72.0 - 2.0;
    for (const testsupport::PdfWord& w : pdf.Words()) {
        // Words count their pages from 1, the page list from 0.
        const testsupport::PdfPage& page = pdf.Pages().at(static_cast<std::size_t>(w.page - 1));
        EXPECT_GE(w.xMin, margin) << w.text;
        EXPECT_GE(w.yMin, margin) << w.text;
        EXPECT_LE(w.xMax, page.width - margin) << w.text;
        EXPECT_LE(w.yMax, page.height - margin) << w.text;
    }
}

int Count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(PrintPdfTest, EveryPageKindOnA4AndLetter) {
    for (const std::string paper : {"A4", "Letter"}) {
        SCOPED_TRACE(paper);
        const auto day = Print(kKinds[0], paper);
        ASSERT_EQ(day.Pages().size(), 1u);
        const std::string dayText = day.TextOfPage(1);
        EXPECT_NE(dayText.find("22. Dezember 2026"), std::string::npos) << dayText;
        EXPECT_NE(dayText.find("Jahresabschluss"), std::string::npos) << dayText;
        ExpectInsideMargins(day);

        // The week from 21 to 27 December 2026 lies in one month, so both week layouts must begin
        // with that month alone.
        for (const PageKind& kind : {kKinds[1], kKinds[2]}) {
            const auto week = Print(kind, paper);
            ASSERT_EQ(week.Pages().size(), 1u);
            const std::string text = week.TextOfPage(1);
            EXPECT_TRUE(text.starts_with("Dezember")) << text;
            for (const char* name : {"Montag", "Mittwoch", "Freitag", "Samstag", "Sonntag", "Teamsitzung",
                                     "Urlaub", "Weihnachtstag", "Kino"}) {
                EXPECT_NE(text.find(name), std::string::npos) << kind.name << ": " << name;
            }
            ExpectInsideMargins(week);
        }

        const auto month = Print(kKinds[3], paper);
        ASSERT_EQ(month.Pages().size(), 1u);
        const std::string monthText = month.TextOfPage(1);
        EXPECT_TRUE(monthText.starts_with("Dezember 2026")) << monthText;
        // December 2026 touches the weeks 49 to 53. "Teamsit" is only the beginning of the word,
        // so an entry shortened to fit its narrow cell still counts.
        for (const char* piece : {"Mo Di Mi Do Fr Sa So", "49.", "53.", "Teamsit", "Geburtstag"}) {
            EXPECT_NE(monthText.find(piece), std::string::npos) << piece << " in " << monthText;
        }
        ExpectInsideMargins(month);

        for (const PageKind& kind : {kKinds[4], kKinds[5]}) {
            const auto list = Print(kind, paper);
            EXPECT_GT(list.Pages().size(), 2u) << kind.name;
            std::string all;
            for (std::size_t page = 1; page <= list.Pages().size(); ++page) {
                const std::string text = list.TextOfPage(static_cast<int>(page));
                // Each sheet goes on under the heading of its day: its topmost word is a date.
                const auto words = list.WordsOnPage(static_cast<int>(page));
                // The words are compared by height and then from the left, so the check does not
                // depend on their order in the PDF.
                const auto top =
                    std::min_element(words.begin(), words.end(), [](const auto& a, const auto& b) {
                        return a.yMin != b.yMin ? a.yMin < b.yMin : a.xMin < b.xMin;
                    });
                ASSERT_NE(top, words.end());
                EXPECT_NE(top->text.find(".20"), std::string::npos) << top->text;
                // The blank keeps the last word of a sheet from running into the first of the
                // next.
                all += text + " ";
            }
            for (int d = 1; d <= 31; ++d) {
                for (int i = 0; i < 4; ++i) {
                    char entry[32];
                    // The day always has two digits, so no entry's text is the beginning of
                    // another's.
                    std::snprintf(entry, sizeof entry, "Januar-%02d-%d", d, i);
                    EXPECT_EQ(Count(all, entry), 1) << kind.name << " " << entry;
                }
            }
            // One entry a day carries the note, and its last line must survive wrapping and page
            // breaks on all 31 days.
            EXPECT_EQ(Count(all, "Raum 2.14"), 31) << kind.name;
            EXPECT_NE(all.find("8:15 - 9:45"), std::string::npos);
            EXPECT_NE(all.find("Mo"), std::string::npos);
            // January links one entry a day, which makes 31; the one more comes from the sample
            // appointments of December. The plain list must show no address at all.
            EXPECT_EQ(Count(all, "Adresse:"), kind.name == std::string("list") ? 0 : 31 + 1) << kind.name;
            EXPECT_EQ(Count(all, "Musterstadt"), kind.name == std::string("list") ? 0 : 31 + 1) << kind.name;
            ExpectInsideMargins(list);
        }
    }
}

} // namespace
