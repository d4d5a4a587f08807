/*
 * Follows a label format from the settings through the fields of the print dialog into
 * CurrentEtikettenFormat and on to the printed sheet. LabelDialogTest opens the dialog alone and
 * looks at its fields, the working format and the settings. AddressBookLabelsTest reaches the same
 * dialog through the address book and finds the printed words in the PDF by their coordinates. The
 * dialogs are modal, so the answers to them and to message boxes must be queued before Execute is
 * called.
 */
#include "ui/ClsEtikettenDruckenDlg.h"

#include "calendar/LangText.h"
#include "calendar/NumberFields.h"
#include "calendar/Optionen.h"
#include "calendar/Settings.h"
#include "language/ResourceIds.h"
#include "platform/Charset.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "platform/Printer.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LabelSheet.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/ClsAdressenDlg.h"
#include "ui/ClsPrintFormatNameDlg.h"
#include "ui/EtikettenFormat.h"
#include "ui/FirstStartLabel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace idc::Labels;

// A4 in tenths of a millimetre, with the inner rectangle as large as the sheet, so nothing is lost
// at the edges.
const platform::PaperLayout kA4{2100, 2970, {0, 0, 2100, 2970}};
constexpr char kCrLf[] = "\r\n";
// The bytes are Windows-1252, as the program stores text; Utf8 converts them before they are
// compared with words from a PDF.
const std::vector<std::string> kWords = {"M\xFCller", "Gr\xF6\xDFweg-", "K\xF6ln-"};

// No break follows the last line, as it would count as one more, empty line: two lines a and b
// give a, CR LF, b.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        text += (n == 0 ? "" : kCrLf) + lines[n];
    }
    return text;
}

std::vector<std::string> ListOf(const platform::Dialog& d, int id) {
    std::vector<std::string> entries;
    for (int i = 0; i < d.GetCount(id); ++i) {
        entries.push_back(d.GetString(id, i));
    }
    return entries;
}

class LabelDialogTest : public testing::Test {
protected:
    // The working format is global and would otherwise carry values over from the previous test.
    // The members are built before this body runs, so the settings directory and the language
    // library are already in place.
    LabelDialogTest() {
        ResetDecimalSeparatorForTests();
        CurrentEtikettenFormat = {};
    }
    ~LabelDialogTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // nested: what the dialogs that the step opens will do.
    int Run(const std::function<void(platform::Dialog&)>& step, const std::function<void()>& nested = {}) {
        ClsEtikettenDruckenDlg dialog(nullptr, IDD_LABELS, kA4);
        // The label dialog's own step is queued first and those of the dialogs opened from it
        // afterwards, which is the order in which they open.
        driver_.Expect(IDD_LABELS, step);
        if (nested) {
            nested();
        }
        return dialog.Execute();
    }

    // The name dialog answers with this name.
    void NameWillBe(const std::string& name) {
        // The name is captured by copy because the step runs later, when a temporary string passed
        // in no longer exists.
        driver_.Expect(IDD_SAVE_PRINT_FORMAT, [name](platform::Dialog& d) {
            d.TypeItemText(idc::SavePrintFormat::kName, name);
            d.ClickItem(platform::IDOK);
        });
    }

    // The answer also decides how the label dialog ends: with IDOK it prints and closes, with
    // IDCANCEL it returns IDCANCEL.
    void ExpectPrintQuestion(int answer) {
        boxes_.Expect(LoadLangText(IDS_PRINT_STARTS), LoadLangText(IDS_PRINT_CAPTION), answer,
                      platform::MB_TASKMODAL | platform::MB_ICONWARNING | platform::MB_OKCANCEL);
    }

    // Slots count from 1. The line count is stored apart from the lines, so it is taken from the
    // same vector here.
    void SaveFormat(int slot, const char* name, std::vector<std::string> lines = {"x"}) {
        EtikettenFormatSatz format = uitests::StandardLabels();
        std::snprintf(format.name, sizeof format.name, "%s", name);
        WriteLabelFormat(slot, format, static_cast<int>(lines.size()), lines);
    }

    std::string Ini() const { return testsupport::ReadWholeFile(windows_.File(SETTINGS_FILE)); }

    // Declared first, so it is built before the other members and destroyed after them.
    testsupport::WindowsDirectoryGuard windows_;
    uitests::LanguageLibrary language_;
    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
};

TEST_F(LabelDialogTest, ANewInstallationShowsTheStandardFormat) {
    WriteFirstStartLabelFormat();
    Run([](platform::Dialog& d) {
        // Lengths show in centimetres with a decimal comma while the format holds tenths of a
        // millimetre: 6,40 stands for a width of 640.
        const std::map<int, std::string> fields = {
            {kLeftMargin, "0,80"}, {kTopMargin, "1,60"}, {kWidth, "6,40"}, {kHeight, "3,80"},
            {kHorizGap, "0,20"},   {kVertGap, "0,00"},   {kCols, "3"},     {kRows, "7"},
            {kFirstPage, "1"},     {kLastPage, "1"},
        };
        for (const auto& [id, text] : fields) {
            EXPECT_EQ(d.GetItemText(id, 40), text) << id;
        }
        // The literal is split after the sharp s because a hexadecimal escape takes in every hex
        // digit that follows, and the letter e is one.
        EXPECT_EQ(d.GetItemText(kTemplate, 1000), "\xABTitel\xBB \xABName2\xBB \xABName1\xBB\r\n"
                                                  "\xABStra\xDF"
                                                  "e\xBB\r\n"
                                                  "\xABL\xBB \xABPlz\xBB \xABOrt\xBB");
        EXPECT_EQ(d.GetCheck(kPrintEmptyLines), platform::BF_CHECKED);
        EXPECT_EQ(d.GetCheck(kPrintSpaces), platform::BF_CHECKED);
        EXPECT_EQ(ListOf(d, kFormats), std::vector<std::string>{kDefaultLabelName});
        EXPECT_EQ(d.GetSelIndex(kFormats), 0);
        ASSERT_EQ(d.GetCount(kFields), 30);
        EXPECT_EQ(d.GetString(kFields, 0), "Firma1");
        EXPECT_EQ(d.GetString(kFields, 29), "Datum2");
        EXPECT_EQ(d.FocusedItem(), kTemplate);
        d.ClickItem(platform::IDCANCEL);
    });
}

TEST_F(LabelDialogTest, WithoutFormatsTheDefaultsShowAndTheFirstUsedSlotOpensOtherwise) {
    Run([](platform::Dialog& d) {
        EXPECT_EQ(d.GetCount(kFormats), 0);
        EXPECT_EQ(d.GetItemText(kWidth, 40), "6,40");
        EXPECT_EQ(d.GetItemText(kTemplate, 100), "");
        d.ClickItem(platform::IDCANCEL);
    });
    // Opening the dialog with nothing stored leaves the working format under the default name.
    EXPECT_STREQ(CurrentEtikettenFormat.name, kDefaultLabelName);
    SaveFormat(3, "Dritte", {"drei"});
    SaveFormat(4, "Vierte", {"vier"});
    // Only a name is written for this slot. That is enough for the list, which is filled from the
    // names and leaves out empty slots, so index 0 is slot 3 here.
    WriteSetting(LabelFormatPath(99), "LabelName", "Neunundneunzig");
    Run([](platform::Dialog& d) {
        EXPECT_EQ(ListOf(d, kFormats), (std::vector<std::string>{"Dritte", "Vierte", "Neunundneunzig"}));
        EXPECT_EQ(d.GetSelIndex(kFormats), 0);
        EXPECT_EQ(d.GetItemText(kTemplate, 100), "drei");
        d.ChooseItem(kFormats, 1);
        EXPECT_EQ(d.GetItemText(kTemplate, 100), "vier");
        // The text of the format chosen before stays in the field.
        d.ChooseItem(kFormats, 2);
        EXPECT_EQ(d.GetItemText(kTemplate, 100), "vier") << "slot 99 is never loaded";
        d.ClickItem(platform::IDCANCEL);
    });
}

TEST_F(LabelDialogTest, FieldsAndLineBreaksGoInAtTheCaret) {
    Run([](platform::Dialog& d) {
        d.SetItemText(kTemplate, "");
        d.ClickItem(kInsertField);
        EXPECT_EQ(d.GetItemText(kTemplate, 100), "") << "no field chosen";
        // Index 6 is Name1. Each insertion adds the field and a blank and moves the selection on
        // by one, so the second click gives Name2.
        d.SetSelIndex(kFields, 6);
        d.ClickItem(kInsertField);
        d.ClickItem(kInsertField);
        d.ClickItem(kNewLine);
        // Datum2 is the last field. The selection has nowhere to move on to, so two clicks insert
        // it twice.
        d.SetSelIndex(kFields, 29);
        d.ClickItem(kInsertField);
        d.ClickItem(kInsertField);
        EXPECT_EQ(d.GetItemText(kTemplate, 100), "\xABName1\xBB \xABName2\xBB \r\n\xAB"
                                                 "Datum2\xBB \xAB"
                                                 "Datum2\xBB ");
        EXPECT_EQ(d.FocusedItem(), kTemplate);
        d.ClickItem(platform::IDCANCEL);
    });
}

TEST_F(LabelDialogTest, PrintReadsTheDialogIntoTheWorkingFormatAndAsksFirst) {
    ExpectPrintQuestion(platform::IDCANCEL);
    EXPECT_EQ(Run([](platform::Dialog& d) { d.ClickItem(kPrint); }), platform::IDCANCEL);

    // Two lines more than the 70 a format keeps. The first is empty to show that it is kept as a
    // line and not dropped.
    std::vector<std::string> lines(72, "z");
    lines[0] = "";
    ExpectPrintQuestion(platform::IDOK);
    EXPECT_EQ(Run([&lines](platform::Dialog& d) {
                  // The comma is the decimal separator: 1,259 cm is 125.9 tenths of a millimetre
                  // and becomes 125. In the next field 1.5 loses its dot and is read as 15 cm,
                  // that is 1500.
                  d.SetItemText(kLeftMargin, "1,259");
                  d.SetItemText(kTopMargin, "1.5");
                  d.SetItemText(kHorizGap, "abc");
                  d.SetItemText(kVertGap, "-3");
                  d.SetItemText(kCols, "0");
                  d.SetItemText(kRows, "500");
                  d.SetItemText(kFirstPage, "-2");
                  d.SetItemText(kLastPage, "x");
                  d.SetItemText(kTemplate, Joined(lines));
                  d.SetCheck(kPrintSpaces, platform::BF_UNCHECKED);
                  // The label itself still has to lie on the sheet, or the print button would be
                  // refused: 125 + 640 is within 2100, and 1500 + 380 within 2970.
                  d.SetItemText(kWidth, "6,4");
                  d.SetItemText(kHeight, "3,8");
                  d.ClickItem(kPrint);
              }),
              platform::IDOK);
    const EtikettenFormatSatz& f = CurrentEtikettenFormat;
    EXPECT_EQ(f.leftMargin, 125) << "cut, not rounded";
    EXPECT_EQ(f.topMargin, 1500) << "the dot separates thousands";
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.height, 380);
    EXPECT_EQ(f.horizGap, 0) << "no number";
    EXPECT_EQ(f.vertGap, 0) << "no negative gap";
    EXPECT_EQ(f.cols, 3) << "a count below 1 keeps the earlier one";
    EXPECT_EQ(f.rows, 99);
    EXPECT_EQ(f.firstPage, 0);
    EXPECT_EQ(f.lastPage, 0);
    EXPECT_EQ(f.lines.size(), 70u);
    EXPECT_EQ(f.lines[0], "");
    EXPECT_EQ(f.printSpaces, 0);
    EXPECT_EQ(f.printEmptyLines, 1);
}

TEST_F(LabelDialogTest, ALabelThatDoesNotLieOnTheSheetIsRefused) {
    // The boxes come in this order: the refusal for the first click, then the print question for
    // the second.
    boxes_.Expect(LoadLangText(IDS_LABEL_DOES_NOT_FIT), LoadLangText(IDS_PRINT_CAPTION), platform::IDOK);
    ExpectPrintQuestion(platform::IDOK);
    Run([](platform::Dialog& d) {
        // 300 cm is 30000 against a sheet width of 2100. The dialog stays open after the message
        // so that the value can be corrected.
        d.SetItemText(kWidth, "300");
        d.ClickItem(kPrint);
        EXPECT_TRUE(d.IsRunning());
        d.SetItemText(kWidth, "6,4");
        // Fifty columns reach far beyond the sheet and are still accepted, so a large count alone
        // is no reason for refusal.
        d.SetItemText(kCols, "50");
        d.ClickItem(kPrint);
    });
}

TEST_F(LabelDialogTest, FormatsAreSavedUnderNewNamesIntoFreeSlotsAndDeleted) {
    SaveFormat(1, "Erste");
    // Five lines too many; the 70th and 71st get texts of their own to show exactly where the cut
    // falls.
    std::vector<std::string> lines(75, "Zeile");
    lines[69] = "siebzig";
    lines[70] = "einundsiebzig";
    boxes_.Expect("Soll 'Erste' wirklich entfernt werden?", LoadLangText(IDS_ATTENTION), platform::IDYES,
                  platform::MB_TASKMODAL | platform::MB_ICONWARNING | platform::MB_YESNO);
    const int beeps = platform::BeepCountForTests();
    Run(
        [&lines](platform::Dialog& d) {
            d.SetItemText(kTemplate, Joined(lines));
            d.SetItemText(kCols, "2");
            // Slot 1 is taken by Erste, so the new format goes into slot 2.
            d.ClickItem(kSaveAs);
            EXPECT_EQ(ListOf(d, kFormats), (std::vector<std::string>{"Erste", "Lang"}));
            EXPECT_EQ(d.GetSelIndex(kFormats), 1);
            // The stored count is that of the text, 75, although lines are written only up to the
            // 70th. The default given for Line71 comes back because that key does not exist.
            EXPECT_EQ(ReadSetting(LabelFormatPath(2), "Lines", ""), "75");
            EXPECT_EQ(ReadSetting(LabelFormatPath(2), "Line70", ""), "siebzig");
            EXPECT_EQ(ReadSetting(LabelFormatPath(2), "Line71", "-"), "-");
            d.ClickItem(kSaveAs);
            // Selects Erste, whose name the question before deleting quotes; its slot 1 becomes
            // free for the next save.
            d.SetSelIndex(kFormats, 0);
            d.ClickItem(kDelete);
            EXPECT_EQ(ListOf(d, kFormats), std::vector<std::string>{"Lang"});
            d.ClickItem(kSaveAs);
            // Index 0 is Lang in slot 2, although Dritte now holds slot 1: a new name goes to the
            // end of the list. Taking the list index for the slot would make the save below
            // overwrite the wrong format.
            d.ChooseItem(kFormats, 0);
            EXPECT_EQ(d.GetItemText(kCols, 10), "2");
            d.SetItemText(kCols, "4");
            d.ClickItem(kSave);
            d.ClickItem(platform::IDCANCEL);
        },
        [this] {
            // One name for each click on Save As, in that order. LANG differs from Lang only in
            // case and is refused with a beep, so it takes no slot.
            NameWillBe("Lang");
            NameWillBe("LANG");
            NameWillBe("Dritte");
        });
    EXPECT_EQ(platform::BeepCountForTests(), beeps + 1) << "the name taken already";
    EXPECT_EQ(LabelFormatName(1), "Dritte") << "the deleted slot is free again";
    EXPECT_EQ(LabelFormatName(2), "Lang");
    const std::string path = LabelFormatPath(2);
    EXPECT_EQ(ReadSetting(path, "Lines", ""), "70") << "saved again after loading the 70 lines back";
    EXPECT_EQ(ReadSetting(path, "Line70", ""), "siebzig");
    std::string ini = Ini();
    // With the carriage returns gone, the section can be compared as one text, which checks the
    // order of the keys as well as their values.
    std::erase(ini, '\r');
    const std::string keys = "[Label02]\nLabelName=Lang\nLeftMargin=80\nTopMargin=160\nWide=640\nHeight=380\n"
                             "HorizDistance=20\nVertDistance=0\nCols=4\nRows=7\nLines=70\nLine01=Zeile\n";
    const std::size_t section = ini.find("[Label02]");
    ASSERT_NE(section, std::string::npos);
    EXPECT_EQ(ini.substr(section, keys.size()), keys);
    EXPECT_NE(ini.find("Line70=siebzig\nPrintEmtyLines=1\nPrintSpaces=1\n", section), std::string::npos)
        << "no line beyond the 70th is written";
}

// The address book's Print button, the label dialog and the printer, as a user goes through them.
class AddressBookLabelsTest : public LabelDialogTest {
protected:
    AddressBookLabelsTest() { uitests::FillLabelAddresses(store_, 50); }

    void PrintFromAddressBook(const std::function<void(platform::Dialog&)>& labelStep) {
        // The print button opens the label dialog inside this step, and the click on Close follows
        // once that has ended. The address book must therefore be queued before the label dialog.
        driver_.Expect(IDD_ADDRESSES, [](platform::Dialog& d) {
            d.ClickItem(idc::Addresses::kPrint);
            d.ClickItem(ClsListEditDlg::kClose);
        });
        // The option decides which of the two templates the address book opens, and the
        // expectation has to name the same one.
        driver_.Expect(Optionen.LargeDialogs ? IDD_LABELS_LARGE : IDD_LABELS, labelStep);
        ClsAdressenDlg book(nullptr, IDD_ADDRESSES, store_, ClsAdressenDlg::kNoLink);
        book.Execute();
    }

    ClsAdrListe store_;
};

// Two bytes suffice for characters up to U+07FF, which covers the umlauts used here: FC, the u
// umlaut, becomes C3 BC.
std::string Utf8(const std::string& ansi) {
    const std::u16string wide = platform::Cp1252ToUtf16(ansi);
    std::string out;
    for (const char16_t c : wide) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The slot counts from 1. The page numbers are texts because they are typed into the fields; 0 in
// both prints all sheets.
struct SheetCase {
    const char* file;
    int slot;
    EtikettenFormatSatz format;
    const char* firstPage;
    const char* lastPage;
    std::vector<std::string> words; // each address k prints these followed by k in two digits
};

// Every address's words are on the sheet, once, each inside the rectangle of its own label.
void ExpectLabelsInTheirRectangles(const testsupport::PdfDocument& pdf, const SheetCase& c, int border) {
    const EtikettenFormatSatz& f = c.format;
    const int perPage = f.cols * f.rows;
    // Turns tenths of a millimetre into PDF points: an inch is 254 of the former and 72 of the
    // latter.
    const double point = 72.0 / 254.0;
    for (int k = 1; k <= 50; ++k) {
        // Labels fill a sheet row by row. With 3 columns and 7 rows, address 23 has index 1 on
        // page 2, the second label of the top row.
        const int index = (k - 1) % perPage;
        const int page = (k - 1) / perPage + 1;
        // The margins count from the edge of the printable area, so the border is added. For
        // address 23 that is 50 + 80 + 660 = 790, about 223.9 points.
        const double left = (border + f.leftMargin + (index % f.cols) * (f.width + f.horizGap)) * point;
        const double top = (border + f.topMargin + (index / f.cols) * (f.height + f.vertGap)) * point;
        for (const std::string& prefix : c.words) {
            char number[8];
            std::snprintf(number, sizeof number, "%02d", k);
            const std::string word = Utf8(prefix + number);
            int found = 0;
            // The whole document is searched, not just the expected page, so a word printed twice
            // or on a wrong sheet is noticed too.
            for (const testsupport::PdfWord& w : pdf.Words()) {
                if (w.text != word) {
                    continue;
                }
                ++found;
                EXPECT_EQ(w.page, page) << word;
                // Half a point is allowed on each side of the label.
                EXPECT_GE(w.xMin, left - 0.5) << word;
                EXPECT_LE(w.xMax, left + f.width * point + 0.5) << word;
                EXPECT_GE(w.yMin, top - 0.5) << word;
                EXPECT_LE(w.yMax, top + f.height * point + 0.5) << word;
            }
            EXPECT_EQ(found, 1) << word;
        }
    }
    // These are the UTF-8 forms of the marks around a field name. One left in the print means that
    // a field was not replaced by its value.
    for (const testsupport::PdfWord& w : pdf.Words()) {
        EXPECT_EQ(w.text.find("\xC2\xAB"), std::string::npos) << w.text;
        EXPECT_EQ(w.text.find("\xC2\xBB"), std::string::npos) << w.text;
    }
    // Rounds up for the last, partly filled sheet: 50 addresses need 3 sheets of 21 labels or 4 of
    // 16.
    EXPECT_EQ(pdf.Pages().size(), static_cast<std::size_t>((50 + perPage - 1) / perPage));
}

TEST_F(AddressBookLabelsTest, FiftyAddressesPrintOnSheetsOfTwoFormats) {
    WriteFirstStartLabelFormat();
    // The last page is given as 3 because the standard format opens with pages 1 to 1, which would
    // print only the first 21 addresses.
    SheetCase standard{"labels-3x7", 1, uitests::StandardLabels(), "1", "3", kWords};
    // Starts as a copy, so what is not set below, such as the vertical gap of 0, keeps its
    // standard value.
    EtikettenFormatSatz wide = uitests::StandardLabels();
    std::snprintf(wide.name, sizeof wide.name, "L7162");
    // With the border of 50 the two columns end at 50 + 30 + 2 * 991 + 25 = 2087 of 2100, and the
    // eight rows at 50 + 129 + 8 * 339 = 2891 of 2970.
    wide.leftMargin = 30;
    wide.topMargin = 129;
    wide.width = 991;
    wide.height = 339;
    wide.horizGap = 25;
    wide.cols = 2;
    wide.rows = 8;
    wide.printSpaces = 0;
    wide.lines = {"\xAB"
                  "Anrede\xBB \xABName1\xBB (\xABTitel\xBB)",
                  "\xABStra\xDF"
                  "e\xBB",
                  "\xABPlz\xBB \xABOrt\xBB"};
    WriteLabelFormat(2, wide, 3, wide.lines);
    SheetCase twoColumns{"labels-2x8", 2, wide, "0", "0", kWords};

    constexpr int kBorder = 50;
    for (const SheetCase& c : {standard, twoColumns}) {
        const std::string path = testsupport::PrintedPagePath(std::string(c.file) + ".pdf");
        // A file left by an earlier run could otherwise pass for the result of this one.
        std::filesystem::remove(path);
        platform::PdfPrinterSeam seam(path, "A4", 600, kBorder);
        ExpectPrintQuestion(platform::IDOK);
        PrintFromAddressBook([&c](platform::Dialog& d) {
            // Slots 1 and 2 are both in use, so the list index is the slot less one. The choice
            // comes first because it fills the fields from the stored format.
            d.ChooseItem(kFormats, c.slot - 1);
            d.SetItemText(kFirstPage, c.firstPage);
            d.SetItemText(kLastPage, c.lastPage);
            d.ClickItem(kPrint);
        });
        const testsupport::PdfDocument pdf(path);
        ExpectLabelsInTheirRectangles(pdf, c, kBorder);
        pdf.SavePngs(testsupport::PrintedPagePath(c.file), 60);
    }
    // Three full sheets of 16 hold 48 addresses, so the fourth begins with address 49.
    const testsupport::PdfDocument pdf(testsupport::PrintedPagePath("labels-2x8.pdf"));
    EXPECT_TRUE(pdf.TextOfPage(4).starts_with(Utf8("M\xFCller49 (Dr.) Gr\xF6\xDFweg-49 50667 K\xF6ln-49")))
        << "no blank before the name after an empty salutation: " << pdf.TextOfPage(4);
}

TEST_F(AddressBookLabelsTest, CancelPrintsNothingAndAnEmptyBookHasNoLabels) {
    const std::string path = testsupport::PrintedPagePath("labels-cancelled.pdf");
    // Without this, an old file would make the check for a cancelled print fail.
    std::filesystem::remove(path);
    platform::PdfPrinterSeam seam(path);
    ExpectPrintQuestion(platform::IDCANCEL);
    PrintFromAddressBook([](platform::Dialog& d) { d.ClickItem(kPrint); });
    EXPECT_FALSE(std::filesystem::exists(path));

    // No step is queued for the label dialog this time: with an empty book, the message has to
    // come instead of it.
    store_.InitEmpty();
    boxes_.Expect(LoadLangText(IDS_ONE_ADDRESS_NEEDED), LoadLangText(IDS_ATTENTION), platform::IDOK);
    driver_.Expect(IDD_ADDRESSES, [](platform::Dialog& d) {
        d.ClickItem(idc::Addresses::kPrint);
        d.ClickItem(ClsListEditDlg::kClose);
    });
    ClsAdressenDlg book(nullptr, IDD_ADDRESSES, store_, ClsAdressenDlg::kNoLink);
    book.Execute();
}

} // namespace
