/*
 * Checks how the print dialog reads dates and margins, stores named print formats and copes with a
 * damaged settings file. The fixture gives the calendar window a PDF printer and a settings
 * directory of its own, and the dialog tests queue steps in a modal driver before they open the
 * dialog. A step types and clicks like a user; afterwards the tests compare the window's print
 * settings, the format slots and the text of the settings file.
 */
#include "ui/ClsDruckenDlg.h"

#include "calendar/Benutzer.h"
#include "calendar/Settings.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "platform/Printer.h"
#include "tests/ui/CalendarFixture.h"
#include "ui/CalendarPrinting.h"
#include "ui/ClsPrintFormatNameDlg.h"
#include "ui/DruckFormat.h"
#include "ui/StartupGlobals.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using uitests::Day;

const std::string kWrongDate = "Fehlerhafte Datumseingabe.";
const std::string kOnlyLetters = "Bitte nur Buchstaben und Ziffern verwenden!";

std::string PageLimits(const char* left, const char* right, const char* top, const char* bottom) {
    return std::string("Zu beachtende Seitenbegrenzungen:\nLinks:") + left + "cm \tRechts:" + right +
           "cm\nOben:" + top + "cm \tUnten:  " + bottom + "cm";
}

TEST(ParsePrintDate, ReadsFromTheEndInTheDialogsOrder) {
    struct Case {
        const char* text;
        bool dayFirst;
        bool monthOnly;
        std::optional<Datum> expected;
    };
    // 31.02.1996 is accepted, so the day is not checked against the length of its month, while day
    // 0 and month 13 are refused. "1.2." fails because no year follows its last separator,
    // "1.2.96" because its year has two digits. With monthOnly the day comes out as 1.
    const Case cases[] = {
        {"31.02.1996", true, false, Day(1996, 2, 31)}, {"7.3.2024", true, false, Day(2024, 3, 7)},
        {"03/07/2024", false, false, Day(2024, 3, 7)}, {"02.1996", true, true, Day(1996, 2, 1)},
        {"02/1996", false, true, Day(1996, 2, 1)},     {"1.2.", true, false, std::nullopt},
        {"0.1.1996", true, false, std::nullopt},       {"1.13.1996", true, false, std::nullopt},
        {"1.2.96", true, false, std::nullopt},         {"1..2.1996", true, false, std::nullopt},
        {"x1.2.1996", true, false, std::nullopt},      {"", true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParsePrintDate(c.text, c.dayFirst, c.monthOnly), c.expected) << c.text;
    }
}

// The print dialog on the calendar window, its printer a PDF file on A4 that cannot print the outer half
// inch; at 254 dots an inch a device unit is a tenth of a millimetre.
class ClsDruckenDlgTest : public uitests::CalendarTest {
protected:
    // The global view pointer has to name this fixture's window. The settings and the current
    // format go back to their defaults, so that no test starts from what an earlier one chose.
    ClsDruckenDlgTest() : pdf_(directory_.File("out.pdf"), "A4", 254, 127) {
        TheView = &Window();
        Window().PrintSettings = DruckEinstellungSatz{};
        CurrentDruckFormat = DruckFormat{};
    }
    // What the driver recorded as failures during the steps becomes test failures here. The
    // pointer is cleared so that it does not outlive the window.
    ~ClsDruckenDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
        TheView = nullptr;
    }

    // Runs the dialog with the step, and the name dialog with each of the names in turn; returns the result.
    int Run(const std::function<void(platform::Dialog&)>& step, const std::vector<std::string>& names = {}) {
        // Everything is queued before Execute, which returns only once the dialog is closed; the
        // name dialogs open from inside the step.
        driver_.Expect(IDD_PRINT, step);
        for (const std::string& name : names) {
            ExpectName(name);
        }
        return ClsDruckenDlg(Window(), *LangModule, Window().PrintSettings, CalendarPrinter(Window()))
            .Execute();
    }

    // Takes centimetres as typed, with a decimal comma; the settings hold hundredths, so "3,25"
    // becomes 325.
    static void Margins(platform::Dialog& d, const char* left, const char* right, const char* top,
                        const char* bottom) {
        d.TypeItemText(idc::Print::kLeftMargin, left);
        d.TypeItemText(idc::Print::kRightMargin, right);
        d.TypeItemText(idc::Print::kTopMargin, top);
        d.TypeItemText(idc::Print::kBottomMargin, bottom);
    }

    void ExpectName(const std::string& name) {
        // The name is captured by value because the step runs after this call has returned.
        driver_.Expect(IDD_SAVE_PRINT_FORMAT, [name](platform::Dialog& d) {
            d.TypeItemText(idc::SavePrintFormat::kName, name);
            d.ClickItem(platform::IDOK);
        });
    }

    // The settings file, with its line ends as '\n'.
    std::string Ini() const {
        std::string text = testsupport::ReadWholeFile(iniDirectory_.File(SETTINGS_FILE));
        std::erase(text, '\r');
        return text;
    }

    // Must stay before pdf_: the constructor asks it for the path of the PDF file, and members are
    // initialised in the order of their declaration.
    testsupport::TempDir directory_;
    testsupport::WindowsDirectoryGuard iniDirectory_;
    platform::PdfPrinterSeam pdf_;
    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
};

TEST_F(ClsDruckenDlgTest, SetupShowsTheSettingsTheViewAndThePrintersLimits) {
    ViewMode = VIEW_WEEK;
    SelectedDate = Day(2024, 3, 28);
    Run([](platform::Dialog& d) {
        // The driver passes the base class; the cast holds because the dialog opened by Run is a
        // ClsDruckenDlg.
        auto& dialog = static_cast<ClsDruckenDlg&>(d);
        EXPECT_EQ(dialog.minLeft, 127);
        EXPECT_EQ(dialog.minTop, 127);
        EXPECT_EQ(dialog.minRight, 127);
        EXPECT_EQ(dialog.minBottom, 127);
        EXPECT_EQ(d.GetItemText(idc::Print::kLeftMargin, 79), "2,00");
        EXPECT_EQ(d.GetCheck(idc::Print::kWeekTwoColumns), platform::BF_CHECKED);
        EXPECT_EQ(d.GetItemText(idc::Print::kFontHeight, 79), "12");
        EXPECT_EQ(d.GetItemText(idc::Print::kDayDate, 79), "28.03.2024");
        // 28 March 2024 is a Thursday; its week begins on Monday the 25th.
        EXPECT_EQ(d.GetItemText(idc::Print::kWeekDate, 79), "25.03.2024");
        EXPECT_EQ(d.GetItemText(idc::Print::kMonthDate, 79), "03.2024");
        EXPECT_EQ(d.GetCheck(idc::Print::kListOnePage), platform::BF_CHECKED);
        EXPECT_EQ(d.GetCheck(idc::Print::kWithAddresses), platform::BF_CHECKED);
        d.ClickItem(platform::IDCANCEL);
    });
}

TEST_F(ClsDruckenDlgTest, MarginsBelowThePrintersMinimumOrBeyondThePageAreRefused) {
    boxes_.Expect(PageLimits("  1.27", "  1.27", "  1.27", "  1.27"), "Kalvento");
    boxes_.Expect(PageLimits("  1.27", "  1.27", "  1.27", "  1.27"), "Kalvento");
    const int result = Run([](platform::Dialog& d) {
        // 1,2 cm is 120 units, less than the 127 the printer needs.
        Margins(d, "1,2", "3", "3", "3");
        d.ClickItem(platform::IDOK);
        EXPECT_TRUE(d.IsRunning());
        // 12 and 10 cm are each above the minimum, but their 22 cm exceed the 21 cm width of A4.
        Margins(d, "12", "10", "3", "3");
        d.ClickItem(platform::IDOK);
        EXPECT_TRUE(d.IsRunning());
        Margins(d, "1,27", "3,25", "3", "3");
        d.ClickItem(platform::IDOK);
    });
    EXPECT_EQ(result, platform::IDOK);
    const DruckEinstellungSatz& s = Window().PrintSettings;
    EXPECT_EQ(s.leftMargin, 127);
    EXPECT_EQ(s.rightMargin, 325);
    EXPECT_EQ(s.FontHeight, 12);
    EXPECT_EQ(s.mode, DM_DAY);
    // The file lists the margins as left, top, right, bottom, so 325 stands third.
    EXPECT_NE(Ini().find("Margins=127,300,325,300"), std::string::npos) << Ini();
    EXPECT_NE(Ini().find("FontHeight=12"), std::string::npos);
}

TEST_F(ClsDruckenDlgTest, AWrongDateOrNoRangeKeepsTheDialogOpen) {
    ViewMode = VIEW_YEAR;
    boxes_.Expect(kWrongDate, "Drucken");
    boxes_.Expect(kWrongDate, "Drucken");
    const int result = Run([](platform::Dialog& d) {
        // The year view leaves no range chosen, so the first OK is refused.
        d.ClickItem(platform::IDOK);
        d.ClickItem(idc::Print::kList);
        d.ClickItem(idc::Print::kListUntil);
        d.TypeItemText(idc::Print::kListEndDate, "1.2.");
        d.ClickItem(platform::IDOK);
        d.TypeItemText(idc::Print::kListEndDate, "28.02.2027");
        d.ClickItem(idc::Print::kWithAddresses);
        d.ClickItem(platform::IDOK);
    });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(Window().PrintSettings.mode, DM_LIST);
    EXPECT_EQ(Window().PrintSettings.end, Day(2027, 2, 28));
    // No step types a start date; this is the one the dialog supplied.
    EXPECT_EQ(Window().PrintSettings.start, Day(2026, 12, 26));
}

TEST_F(ClsDruckenDlgTest, FormatsAreSavedChosenRenamedAndDeleted) {
    boxes_.Expect("Soll 'Wochenplan' wirklich entfernt werden?", "Achtung!", platform::IDYES);
    Run(
        [](platform::Dialog& d) {
            Margins(d, "3", "3", "3", "3");
            d.ClickItem(idc::Print::kWeekTwoColumns);
            d.SetCheck(idc::Print::kColored, platform::BF_CHECKED);
            d.TypeItemText(idc::Print::kFontHeight, "0");
            d.ClickItem(idc::Print::kSaveFormatAs);
            EXPECT_EQ(d.GetString(idc::Print::kFormatList, d.GetSelIndex(idc::Print::kFormatList)),
                      "Wochenplan");
            // A second format, under another name, from the first one's values: the first then goes.
            Margins(d, "4", "4", "4", "4");
            d.ClickItem(idc::Print::kMonth);
            d.ClickItem(idc::Print::kSaveFormatAs);
            // Monat_gross is entry 0 and Wochenplan entry 1, the reverse of their slots 2 and 1,
            // so a list index must not be taken for a slot number.
            d.ChooseItem(idc::Print::kFormatList, 1);
            EXPECT_EQ(d.GetItemText(idc::Print::kLeftMargin, 79), "3,00");
            EXPECT_EQ(d.GetCheck(idc::Print::kWeekTwoColumns), platform::BF_CHECKED);
            EXPECT_EQ(d.GetCheck(idc::Print::kMonth), platform::BF_UNCHECKED);
            d.ClickItem(idc::Print::kDeleteFormat);
            EXPECT_EQ(d.GetCount(idc::Print::kFormatList), 1);
            // Cancel undoes neither the saving nor the deletion: the file checked below holds
            // both.
            d.ClickItem(platform::IDCANCEL);
        },
        {"Wochenplan", "Monat_gross"});
    EXPECT_EQ(PrintFormatName(1), "");
    EXPECT_EQ(PrintFormatName(2), "Monat_gross");
    EXPECT_EQ(ReadPrintFormat(2).mode, DM_MONTH);
    // A deleted format keeps its section and values and is only marked with Deleted=1. Its name
    // then reads as empty and slot 1 is offered again, while Monat_gross stays in slot 2.
    EXPECT_NE(Ini().find("[Format01]\nFormatName=Wochenplan\nLeftMargin=300\nTopMargin=300\n"
                         "RightMargin=300\nBottomMargin=300\nColors=1\nFontHeight=0\nMode=3\nDeleted=1\n"),
              std::string::npos)
        << Ini();
    EXPECT_EQ(FreePrintFormatSlot(), 1);
}

TEST_F(ClsDruckenDlgTest, NamesInUseOrOfOtherCharactersAndAFullListSaveNothing) {
    WritePrintFormat(5, DruckFormat{100, 100, 100, 100, 0, 0, 2, "Monat"});
    for (int i = 0; i < 3; ++i) {
        boxes_.Expect(kOnlyLetters, "Fehler");
    }
    const int beeps = platform::BeepCountForTests();
    driver_.Expect(IDD_PRINT, [](platform::Dialog& d) {
        d.ClickItem(idc::Print::kSaveFormatAs);
        d.ClickItem(idc::Print::kSaveFormatAs);
        d.ClickItem(platform::IDCANCEL);
    });
    ExpectName("monat");
    driver_.Expect(IDD_SAVE_PRINT_FORMAT, [](platform::Dialog& d) {
        // A blank, letters outside ASCII (the CP1252 bytes of "ö" and "ß") and an empty name each
        // bring the message and leave the dialog open.
        for (const char* refused : {"mit Blank", "Gr\xF6\xDF", ""}) {
            d.TypeItemText(idc::SavePrintFormat::kName, refused);
            d.ClickItem(platform::IDOK);
            EXPECT_TRUE(d.IsRunning()) << refused;
        }
        d.ClickItem(platform::IDCANCEL);
    });
    ClsDruckenDlg(Window(), *LangModule, Window().PrintSettings, CalendarPrinter(Window())).Execute();
    // The three refused names have their message boxes; the single beep is for "monat", which
    // differs from the stored "Monat" only in case.
    EXPECT_EQ(platform::BeepCountForTests(), beeps + 1);
    EXPECT_EQ(FindPrintFormat("MONAT"), 5);

    for (int slot = kFirstFormatSlot; slot <= kLastFormatSlot; ++slot) {
        WritePrintFormat(slot, DruckFormat{100, 100, 100, 100, 0, 0, 2, "F"});
        // The line above names every slot "F"; the slot number is added so that the names differ.
        // Slot 5 loses "Monat" on the way.
        WriteSetting(PrintFormatPath(slot), "FormatName", "F" + std::to_string(slot));
    }
    const std::string full = Ini();
    Run(
        [](platform::Dialog& d) {
            EXPECT_EQ(d.GetCount(idc::Print::kFormatList), kLastFormatSlot);
            d.ClickItem(idc::Print::kSaveFormatAs);
            EXPECT_EQ(d.GetCount(idc::Print::kFormatList), kLastFormatSlot);
            d.ClickItem(platform::IDCANCEL);
        },
        {"Neu"});
    // The whole text is compared, so even a partly written format would show.
    EXPECT_EQ(Ini(), full);
}

TEST_F(ClsDruckenDlgTest, GarbageInTheFileReadsAsBuiltInValues) {
    testsupport::WriteWholeFile(iniDirectory_.File(SETTINGS_FILE),
                                "[Print]\nMargins=-50,99999,abc\nFontHeight=999\n"
                                "[Format01]\nFormatName=Kaputt\nLeftMargin=-1\nTopMargin=70000\n"
                                "FontHeight=-4\nMode=77\n");
    // The window reads the settings when it is set up, so the file has to be written first.
    // TheView was set to the window before this one and must be moved to the new one.
    RecreateWindow();
    Window().SetupWindow();
    TheView = &Window();
    const DruckEinstellungSatz& s = Window().PrintSettings;
    // -50 and 99999 are out of range and become 200, "abc" becomes 0, and the font heights 999 and
    // -4 both become 0.
    EXPECT_EQ(s.leftMargin, 200);
    EXPECT_EQ(s.topMargin, 200);
    EXPECT_EQ(s.rightMargin, 0);
    EXPECT_EQ(s.FontHeight, 0);
    const DruckFormat format = ReadPrintFormat(1);
    EXPECT_EQ(format.leftMargin, 200);
    EXPECT_EQ(format.topMargin, 200);
    EXPECT_EQ(format.fontHeight, 0);
    boxes_.Expect(kWrongDate, "Drucken");
    Run([](platform::Dialog& d) {
        d.ChooseItem(idc::Print::kFormatList, 0);
        // Mode 77 matches none of the radio buttons, so no range is chosen and OK is answered with
        // the date message.
        for (int radio : {idc::Print::kDay, idc::Print::kWeek, idc::Print::kMonth, idc::Print::kList}) {
            EXPECT_EQ(d.GetCheck(radio), platform::BF_UNCHECKED);
        }
        d.ClickItem(platform::IDOK);
        d.ClickItem(platform::IDCANCEL);
    });
}

} // namespace
