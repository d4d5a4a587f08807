/*
 * Drives the holiday editor through a modal driver and checks the list it shows, the messages it
 * gives, the rule table in memory and the bytes of KALVENTO.FTD. A test may lay down a holiday
 * file first; then Run opens the dialog with a step that fills in a Form, presses the list buttons
 * and closes with Escape, which writes the table back. The fixture redirects the program and
 * settings directories and restores the user, the options and the selected date, which are globals
 * shared with the calendar.
 */
#include "ui/ClsEditFeiertageDlg.h"

#include "calendar/Benutzer.h"
#include "calendar/CurrentDate.h"
#include "calendar/FeiertagDatei.h"
#include "calendar/Feiertage.h"
#include "calendar/Optionen.h"
#include "platform/Charset.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "platform/Paths.h"
#include "tests/calendar/CurrentUserGuard.h"
#include "tests/calendar/HolidayTableBuilder.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace ids = idc::Holidays;
using Dlg = ClsEditFeiertageDlg;

// The German texts stand here as UTF-8, while the message boxes are compared in CP1252; an
// unconverted "für" would not match.
std::string Ansi(const char* utf8) {
    return platform::Utf8ToCp1252(utf8);
}

// The form of a rule as a user fills it in; empty fields stay empty.
struct Form {
    Form(std::string shortText, std::string longText, int button, std::string firstField = "",
         std::string secondField = "", std::vector<int> listChoices = {},
         std::array<std::string, 4> yearFields = {})
        : shortName(std::move(shortText)), longName(std::move(longText)), ruleButton(button),
          first(std::move(firstField)), second(std::move(secondField)), choices(std::move(listChoices)),
          years(std::move(yearFields)) {}

    std::string shortName;
    std::string longName;
    // 0 leaves the rule buttons alone.
    int ruleButton;
    std::string first;        // day, or the offset in days
    std::string second;       // month
    // Counted from 0: {1, 6, 4} is the second seventh weekday of the fifth month, stored as 2, 7,
    // 5.
    std::vector<int> choices; // which, weekday and month list entries
    // In the order show from, show to, public from, public to.
    std::array<std::string, 4> years;
};

// Enters the form without pressing Add or Change. The rule button is clicked before its fields
// because the dialog can disable the fields of a rule that is not chosen. The years are typed even
// when empty, which clears what an earlier form left in the same dialog.
void Fill(platform::Dialog& d, const Form& form) {
    d.TypeItemText(ids::kShortName, form.shortName);
    d.TypeItemText(ids::kLongName, form.longName);
    for (const int box : {ids::kShow, ids::kPublic}) {
        // A click toggles, so a box that is already checked, for instance by an earlier Fill, must
        // not be clicked again.
        if (d.GetCheck(box) != platform::BF_CHECKED) {
            d.ClickItem(box);
        }
    }
    if (form.ruleButton != 0) {
        d.ClickItem(form.ruleButton);
    }
    if (form.ruleButton == ids::kFixed) {
        d.TypeItemText(ids::kDay, form.first);
        d.TypeItemText(ids::kMonth, form.second);
    } else if (form.ruleButton == ids::kEaster) {
        d.TypeItemText(ids::kEasterDays, form.first);
    } else if (form.ruleButton == ids::kBeforeChristmas) {
        d.TypeItemText(ids::kChristmasDays, form.first);
    }
    const int lists[] = {ids::kOccurrence, ids::kWeekday, ids::kWeekdayMonth};
    // Fewer than three choices leave the remaining lists untouched; a fourth would index past the
    // end of lists.
    for (std::size_t k = 0; k < form.choices.size(); ++k) {
        d.ChooseItem(lists[k], form.choices[k]);
    }
    const int yearIds[] = {ids::kShowFrom, ids::kShowTo, ids::kPublicFrom, ids::kPublicTo};
    for (int k = 0; k < 4; ++k) {
        d.TypeItemText(yearIds[k], form.years[k]);
    }
}

std::vector<std::string> Lines(platform::Dialog& d) {
    std::vector<std::string> lines;
    for (int i = 0; i < d.GetCount(ClsListEditDlg::kCombo); ++i) {
        lines.push_back(d.GetString(ClsListEditDlg::kCombo, i));
    }
    return lines;
}

std::string Line(const char* date, const char* name) {
    return std::string("(") + date + ")            " + name;
}

class HolidayEditorTest : public testing::Test {
protected:
    // The globals are copied in the initialiser list, before the body changes them. Datum takes
    // year, day and month in that order, so the date is 26 December 2026, and the editor lists the
    // rules with their dates in that year.
    HolidayEditorTest() : savedUser_(CurrentUser), savedOptions_(Optionen), savedDate_(SelectedDate) {
        SelectedDate = Datum{2026, 26, 12};
        // Cleared so that a test can see the dialog set it.
        Optionen.OptionsChanged = 0;
    }
    ~HolidayEditorTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
        CurrentUser = savedUser_;
        Optionen = savedOptions_;
        SelectedDate = savedDate_;
    }

    std::string ProgramFile() const { return programDirectory_.Path() + "/KALVENTO.FTD"; }

    // Slots beyond the given rules stay zeroed and count as unused. More rules than the table has
    // slots would write past its end. A failed ASSERT_TRUE leaves only this helper, not the
    // calling test.
    void WriteRules(const std::vector<FeiertagSatz>& rules) {
        FeiertagTabelleTyp table{};
        std::copy(rules.begin(), rules.end(), table.begin());
        ASSERT_TRUE(WriteHolidayFile(ProgramFile(), table));
    }

    int Run(const platform::ModalDriver::Step& step) {
        // Queued first, since Execute returns only when the dialog has closed.
        driver_.Expect(IDD_HOLIDAYS, step);
        return ClsEditFeiertageDlg(nullptr, *LangModule).Execute();
    }

    testsupport::WindowsDirectoryGuard windows_;
    testsupport::ProgramDirectoryGuard programDirectory_;
    uitests::LanguageLibrary language_;
    HolidayTableGuard table_;
    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
    const BenutzerSatz savedUser_;
    const OptionenSatz savedOptions_;
    const Datum savedDate_;
};

TEST_F(HolidayEditorTest, WithoutAFileItStartsEmptyAndCloseWritesTheWholeFile) {
    // This rule exists in memory but in no file; the count of 0 below shows that a missing file
    // means an empty list, not the old table.
    FeiertagTabelle[0] = MakeHoliday("Alt", HR_FIXED, FixedRuleData(1, 1));
    EXPECT_EQ(Run([](platform::Dialog& d) {
                  EXPECT_EQ(d.GetCount(ClsListEditDlg::kCombo), 0);
                  Fill(d, {"Heiligabend", "Heiliger Abend", ids::kFixed, "24", "12"});
                  d.ClickItem(ClsListEditDlg::kAdd);
                  EXPECT_EQ(Lines(d), std::vector<std::string>{Line("24.12.2026", "Heiliger Abend")});
                  d.PressEscape();
              }),
              1);
    const std::string bytes = testsupport::ReadWholeFile(ProgramFile());
    ASSERT_EQ(bytes.size(), kFeiertagFileSize);
    // The length is given because the text contains a zero byte, at which the constructor would
    // otherwise stop.
    EXPECT_EQ(bytes.substr(0, 8), std::string("kvftd\0\x12\x02", 8));
    // The header takes 16 bytes and a rule 52, so the first rule starts at 16 and the second at
    // 68. Within a rule the short name comes first, the kind stands at offset 37 and the rule data
    // at 39.
    EXPECT_EQ(bytes.substr(16, 12), std::string("Heiligabend\0", 12));
    EXPECT_EQ(bytes[16 + 37], HR_FIXED);
    EXPECT_EQ(bytes.substr(16 + 39, 2), "\x0C\x18"); // month, then day
    EXPECT_EQ(bytes.substr(16 + 52, 52), std::string(52, '\0'));
    EXPECT_EQ(Optionen.OptionsChanged, 1);
    // The calendar knows the rule at once.
    bool isPublic = false;
    // Asks for another year than the dialog showed. The calendar gets the short name, while the
    // editor's list shows the long one.
    EXPECT_STREQ(HolidayName(2027, 12, 24, isPublic), "Heiligabend");
    EXPECT_TRUE(isPublic);
}

TEST_F(HolidayEditorTest, EveryRuleKindIsAddedWithItsYearsAndListedInDateOrder) {
    Run([](platform::Dialog& d) {
        // Easter Sunday 2026 is 5 April, so an offset of 1 gives the 6th.
        Fill(d, {"Ostermo", "Ostermontag", ids::kEaster, "1", "", {}, {"1900", "", "", "2100"}});
        d.ClickItem(ClsListEditDlg::kAdd);
        // The offset counts from the last Sunday before Christmas: 20 December 2026 less 21 days
        // is 29 November.
        Fill(d, {"1. Advent", "1. Advent", ids::kBeforeChristmas, "-21"});
        d.ClickItem(ClsListEditDlg::kAdd);
        // The second Sunday in May, which is the 10th in 2026.
        Fill(d, {"Muttertag", "Muttertag", ids::kNthWeekday, "", "", {1, 6, 4}});
        d.ClickItem(ClsListEditDlg::kAdd);
        Fill(d, {"Schalttag", "Schalttag", ids::kFixed, "29", "2"});
        d.ClickItem(ClsListEditDlg::kAdd);
        EXPECT_EQ(Lines(d), (std::vector<std::string>{
                                Line("01.03.2026", "Schalttag"), // 29 February runs on in a common year
                                Line("06.04.2026", "Ostermontag"),
                                Line("10.05.2026", "Muttertag"),
                                Line("29.11.2026", "1. Advent"),
                            }));
        d.PressEscape();
    });
    // Puts the table in the date order of 2026, on which the indexes below rely: Schalttag 0,
    // Ostermontag 1, Muttertag 2, 1. Advent 3.
    ComputeHolidays(2026, true);
    const FeiertagSatz& easter = FeiertagTabelle[1];
    EXPECT_STREQ(easter.shortName, "Ostermo");
    // A blank start year is stored as 0 and a blank end year as 9999, so that side of the range
    // stays open.
    EXPECT_EQ(easter.showFrom, 1900);
    EXPECT_EQ(easter.showTo, 9999);
    EXPECT_EQ(easter.publicFrom, 0);
    EXPECT_EQ(easter.publicTo, 2100);
    EXPECT_EQ(FeiertagTabelle[2].ruleData, NthWeekdayRuleData(2, 7, 5));
    bool isPublic = false;
    EXPECT_STREQ(HolidayName(2028, 2, 29, isPublic), "Schalttag");
}

TEST_F(HolidayEditorTest, AValueOutOfRangeIsReportedAndNothingIsAdded) {
    struct Case {
        Form form;
        const char* message; // none: the unfinished weekday choice says nothing
    };
    // The last case picks an occurrence and a weekday but no month, so the rule is incomplete
    // rather than out of range.
    const std::vector<Case> cases = {
        {{"T", "T", ids::kFixed, "32", "1"}, "Falsche Eingabe für 'Tag'"},
        {{"T", "T", ids::kFixed, "x", "1"}, "Falsche Eingabe für 'Tag'"},
        {{"T", "T", ids::kFixed, "1", "13"}, "Falsche Eingabe für 'Monat'"},
        {{"T", "T", ids::kEaster, "301"}, "Falsche Eingabe der Tage relativ zu Ostern"},
        {{"T", "T", ids::kBeforeChristmas, "7"}, "Falsche Eingabe der Tage relativ zu Ostern"},
        {{"T", "T", ids::kFixed, "1", "1", {}, {"10000"}}, "Falsche Eingabe der 'von/bis'-Werte!"},
        {{"T", "T", ids::kFixed, "1", "1", {}, {"", "", "-1"}}, "Falsche Eingabe der 'von/bis'-Werte!"},
        {{"T", "T", ids::kNthWeekday, "", "", {0, 0}}, nullptr},
    };
    for (const Case& c : cases) {
        Run([&](platform::Dialog& d) {
            Fill(d, c.form);
            if (c.message != nullptr) {
                boxes_.Expect(Ansi(c.message), "Fehler");
            }
            d.ClickItem(ClsListEditDlg::kAdd);
            EXPECT_EQ(d.GetCount(ClsListEditDlg::kCombo), 0);
            // The refused entry is still in the form, so closing asks first; Yes gives it up.
            boxes_.Expect(Ansi("Die geänderten Daten sind noch nicht übernommen!\nTrotzdem fortfahren?"),
                          "Warnung", platform::IDYES);
            d.PressEscape();
        });
        EXPECT_FALSE(IsUsedSlot(FeiertagTabelle[0])) << c.form.first;
    }
}

TEST_F(HolidayEditorTest, TheTableHoldsNinetyEightRules) {
    std::vector<FeiertagSatz> rules;
    for (int k = 0; k < Dlg::kMaxRules - 1; ++k) {
        // The month runs from 1 to 12 and starts again, so R0 and R12 both fall on 1 January:
        // rules may share a date.
        rules.push_back(
            MakeHoliday(("R" + std::to_string(k)).c_str(), HR_FIXED, FixedRuleData(1 + k % 12, 1)));
    }
    WriteRules(rules);
    Run([&](platform::Dialog& d) {
        // The file holds one rule fewer than the limit, so this one is still taken and the next is
        // refused.
        Fill(d, {"Letzter", "Letzter", ids::kFixed, "2", "2"});
        d.ClickItem(ClsListEditDlg::kAdd);
        EXPECT_EQ(d.GetCount(ClsListEditDlg::kCombo), Dlg::kMaxRules);
        Fill(d, {"Zuviel", "Zuviel", ids::kFixed, "3", "3"});
        boxes_.Expect(Ansi("Maximale Anzahl von Feiertagen überschritten.\nNeuer Feiertag kann nicht "
                           "hinzugefügt werden!"),
                      "Warnung");
        d.ClickItem(ClsListEditDlg::kAdd);
        EXPECT_EQ(d.GetCount(ClsListEditDlg::kCombo), Dlg::kMaxRules);
        boxes_.Expect(Ansi("Die geänderten Daten sind noch nicht übernommen!\nTrotzdem fortfahren?"),
                      "Warnung", platform::IDYES);
        d.PressEscape();
    });
    FeiertagTabelleTyp written{};
    ASSERT_TRUE(ReadHolidayFile(ProgramFile(), written));
    EXPECT_TRUE(IsUsedSlot(written[Dlg::kMaxRules - 1]));
    // The refused rule has left nothing in the slot after the last permitted one.
    EXPECT_FALSE(IsUsedSlot(written[Dlg::kMaxRules]));
}

TEST_F(HolidayEditorTest, ARuleWithAnEmptyYearRangeIsKeptButNeverShown) {
    Run([](platform::Dialog& d) {
        // No year lies from 2030 to 2020. The 2026 asked for below stands between the two numbers,
        // so a check that swapped the bounds would show the holiday.
        Fill(d, {"Nie", "Nie", ids::kFixed, "5", "5", {}, {"2030", "2020", "2030", "2020"}});
        d.ClickItem(ClsListEditDlg::kAdd);
        EXPECT_EQ(d.GetCount(ClsListEditDlg::kCombo), 1);
        d.PressEscape();
    });
    // Starts as true to prove that HolidayName resets it when there is no holiday.
    bool isPublic = true;
    EXPECT_STREQ(HolidayName(2026, 5, 5, isPublic), "");
    EXPECT_FALSE(isPublic);
}

TEST_F(HolidayEditorTest, ChangeReplacesTheShownRuleAndARefusedChangeKeepsIt) {
    WriteRules({MakeHoliday("Neujahr", HR_FIXED, FixedRuleData(1, 1)),
                MakeHoliday("Silvester", HR_FIXED, FixedRuleData(12, 31))});
    Run([&](platform::Dialog& d) {
        d.ChooseItem(ClsListEditDlg::kCombo, 1);
        EXPECT_EQ(d.GetItemText(ids::kShortName, 20), "Silvester");
        EXPECT_EQ(d.GetItemText(ids::kDay, 20), "31");
        // Choosing a rule fills the form but is no edit, so there is nothing to change yet.
        EXPECT_FALSE(d.IsItemEnabled(ClsListEditDlg::kChange));
        d.TypeItemText(ids::kDay, "32");
        boxes_.Expect(Ansi("Falsche Eingabe für 'Tag'"), "Fehler");
        d.ClickItem(ClsListEditDlg::kChange);
        // The refused day 32 must not reach the list; the old date stands until a valid one is
        // entered.
        EXPECT_EQ(Lines(d)[1], Line("31.12.2026", "Silvester"));
        d.TypeItemText(ids::kDay, "30");
        d.ClickItem(ClsListEditDlg::kChange);
        EXPECT_EQ(Lines(d),
                  (std::vector<std::string>{Line("01.01.2026", "Neujahr"), Line("30.12.2026", "Silvester")}));
        d.PressEscape();
    });
}

TEST_F(HolidayEditorTest, RemoveAsksAndTakesTheChosenRuleEvenAfterTheCalendarResorted) {
    // Easter Monday falls on 6 April 2026 but on 26 April 2038, after 20 April: the table's order changes
    // with the year.
    WriteRules({MakeHoliday("Ostermontag", HR_EASTER, OffsetRuleData(1)),
                MakeHoliday("Zwanzigster", HR_FIXED, FixedRuleData(4, 20)),
                MakeHoliday("Erster Mai", HR_FIXED, FixedRuleData(5, 1))});
    Run([&](platform::Dialog& d) {
        d.ClickItem(ClsListEditDlg::kRemove); // nothing chosen: nothing asked, nothing removed
        EXPECT_EQ(d.GetCount(ClsListEditDlg::kCombo), 3);
        EXPECT_EQ(Lines(d)[0], Line("06.04.2026", "Ostermontag"));
        d.SetSelIndex(ClsListEditDlg::kCombo, 0);
        boxes_.Expect(Ansi("Soll der gewählte Feiertag wirklich entfernt werden?"), "Kalvento",
                      platform::IDNO);
        d.ClickItem(ClsListEditDlg::kRemove);
        EXPECT_EQ(d.GetCount(ClsListEditDlg::kCombo), 3);
        // The table is now in the order 20 April, 26 April, 1 May, while the list keeps that of
        // 2026. Entry 0 is still Ostermontag but slot 0 is Zwanzigster, so removing by list index
        // would take the wrong rule.
        ComputeHolidays(2038, true); // a repaint of another year behind the dialog
        boxes_.Expect(Ansi("Soll der gewählte Feiertag wirklich entfernt werden?"), "Kalvento",
                      platform::IDYES);
        d.ClickItem(ClsListEditDlg::kRemove);
        EXPECT_EQ(Lines(d), (std::vector<std::string>{Line("20.04.2026", "Zwanzigster"),
                                                      Line("01.05.2026", "Erster Mai")}));
        d.PressEscape();
    });
}

TEST_F(HolidayEditorTest, NewKeepsTheWeekdayListsAndTheBusstagSwitchesAreTakenOnClose) {
    CurrentUser.showBusstag = 1;
    CurrentUser.busstagPublic = 0;
    WriteRules({MakeHoliday("Muttertag", HR_NTH_WEEKDAY, NthWeekdayRuleData(2, 7, 5))});
    Run([](platform::Dialog& d) {
        EXPECT_EQ(d.GetCheck(ids::kBusstagShow), platform::BF_CHECKED);
        EXPECT_EQ(d.GetCheck(ids::kBusstagPublic), platform::BF_UNCHECKED);
        EXPECT_FALSE(d.IsItemEnabled(ids::kOccurrence));
        d.ChooseItem(ClsListEditDlg::kCombo, 0);
        EXPECT_EQ(d.GetCheck(ids::kNthWeekday), platform::BF_CHECKED);
        // Weekday 7 is entry 6, as the list counts from 0.
        EXPECT_EQ(d.GetSelIndex(ids::kWeekday), 6);
        EXPECT_FALSE(d.IsItemEnabled(ids::kDay));
        // New releases the rule button but keeps the choices in the weekday lists, which can then
        // be used without choosing the rule first.
        d.ClickItem(ClsListEditDlg::kNew);
        EXPECT_EQ(d.GetCheck(ids::kNthWeekday), platform::BF_UNCHECKED);
        EXPECT_EQ(d.GetSelIndex(ids::kWeekday), 6);
        EXPECT_TRUE(d.IsItemEnabled(ids::kWeekday));
        // Both switches are turned to the opposite of their starting values. They belong to the
        // user, not to a rule, so neither Add nor Change is pressed for them.
        d.ClickItem(ids::kBusstagShow);
        d.ClickItem(ids::kBusstagPublic);
        d.PressEscape();
    });
    EXPECT_EQ(CurrentUser.showBusstag, 0);
    EXPECT_EQ(CurrentUser.busstagPublic, 1);
}

TEST_F(HolidayEditorTest, MonthFirstUsersSeeTheirDateOrder) {
    // The pattern has dots and a two-digit year, yet the list shows the separator '/' and all four
    // digits; only the order is taken from it.
    CurrentUserGuard user('/', "MM.dd.yy");
    WriteRules({MakeHoliday("Heiligabend", HR_FIXED, FixedRuleData(12, 24))});
    Run([](platform::Dialog& d) {
        EXPECT_EQ(Lines(d), std::vector<std::string>{Line("12/24/2026", "Heiligabend")});
        d.PressEscape();
    });
}

// Short, overfull and damaged files open without harm; closing writes a whole, sound file.
TEST_F(HolidayEditorTest, ShortOverfullAndDamagedFilesOpenAndAreWrittenWhole) {
    FeiertagTabelleTyp one{};
    one[0] = MakeHoliday("Neujahr", HR_FIXED, FixedRuleData(1, 1));
    const FeiertagDateiBild image = EncodeHolidayFile(one);
    std::string damaged(kFeiertagFileSize, '\xFF');
    // The first 16 bytes come from a sound file, so the header is intact and the damage lies in
    // the rules alone.
    damaged.replace(0, 16, std::string(reinterpret_cast<const char*>(image.data()), 16));
    struct Case {
        const char* what;
        std::string bytes;
        int rules;
    };
    // The short file holds the header, one whole rule and 10 bytes of a second, which is dropped.
    // The 900 extra bytes of the overfull one are ignored. In the damaged one all slots but one
    // read as rules.
    const Case cases[] = {
        {"short", std::string(reinterpret_cast<const char*>(image.data()), 16 + 52 + 10), 1},
        {"header only", std::string("kvftd"), 0},
        {"overfull",
         std::string(reinterpret_cast<const char*>(image.data()), image.size()) + std::string(900, 'x'), 1},
        {"damaged", damaged, kFeiertagSlots - 1},
    };
    for (const Case& c : cases) {
        testsupport::WriteWholeFile(ProgramFile(), c.bytes);
        Run([&](platform::Dialog& d) {
            EXPECT_EQ(d.GetCount(ClsListEditDlg::kCombo), c.rules) << c.what;
            for (const std::string& line : Lines(d)) {
                // Names made of 0xFF bytes have no terminating zero, so this bound shows that
                // reading stops at the end of the field.
                EXPECT_LE(line.size(), 14u + 12u + 23u) << c.what;
            }
            d.PressEscape();
        });
        EXPECT_EQ(std::filesystem::file_size(ProgramFile()), kFeiertagFileSize) << c.what;
    }
}

// An installed program's directory cannot be written: the user's copy takes the rules, and is read from then
// on.
TEST_F(HolidayEditorTest, AnUnwritableProgramDirectoryKeepsTheRulesInTheUsersCopy) {
    // The directory does not exist, so the file cannot be created there. The guard stays in force
    // to the end of the test, also for the path asked for below.
    const testsupport::ProgramDirectoryGuard installed(programDirectory_.Path() + "/nicht-da");
    Run([](platform::Dialog& d) {
        Fill(d, {"Silvester", "Silvester", ids::kFixed, "31", "12"});
        d.ClickItem(ClsListEditDlg::kAdd);
        d.PressEscape();
    });
    EXPECT_EQ(HolidayFilePath(), windows_.File("KALVENTO.FTD"));
    FeiertagTabelleTyp read{};
    ASSERT_TRUE(ReadHolidayFile(HolidayFilePath(), read));
    EXPECT_STREQ(read[0].shortName, "Silvester");
}

TEST_F(HolidayEditorTest, WhereNoFileCanBeWrittenTheRulesInMemoryAreEdited) {
    const testsupport::ProgramDirectoryGuard installed(programDirectory_.Path() + "/nicht-da");
    const std::string blocker = programDirectory_.Path() + "/eine-datei";
    testsupport::WriteWholeFile(blocker, "");
    // No directory can be made below an ordinary file, so the user's copy cannot be written
    // either.
    setenv("KALVENTO_WINDIR", (blocker + "/kalvento").c_str(), 1);
    // Unlike in the test where the file is merely missing, this rule from memory is what the
    // dialog lists.
    FeiertagTabelle[0] = MakeHoliday("Neujahr", HR_FIXED, FixedRuleData(1, 1));
    boxes_.Expect(Ansi("Datei KALVENTO.FTD (Informationen über Feiertage) konnte nicht geöffnet werden!"),
                  "Fehler");
    Run([](platform::Dialog& d) {
        EXPECT_EQ(Lines(d), std::vector<std::string>{Line("01.01.2026", "Neujahr")});
        Fill(d, {"Silvester", "Silvester", ids::kFixed, "31", "12"});
        d.ClickItem(ClsListEditDlg::kAdd);
        d.PressEscape();
    });
    // Points the variable back to the fixture's directory before the guards are torn down.
    setenv("KALVENTO_WINDIR", windows_.Path().c_str(), 1);
    // Silvester comes after Neujahr by date and so stands in slot 1; the edit has reached the
    // table although no file was written.
    EXPECT_STREQ(FeiertagTabelle[1].shortName, "Silvester");
    EXPECT_FALSE(std::filesystem::exists(ProgramFile()));
}

} // namespace
