/*
 * Prints calendar pages onto a recording surface and checks the recorded drawing calls: texts,
 * positions, colours and page breaks. Print stores mode and dates in the window's PrintSettings,
 * computes the holidays and lets a ClsPrintout draw on a fresh A4 sheet. The settings stay in the
 * window afterwards, which is why PrintTitle can be checked after a print. Expected positions are
 * in printer dots, counted from the first dot the printer can reach. The list tests add
 * appointments and addresses and split the recording into sheets.
 */
#include "calendar/ClsAdrListe.h"
#include "calendar/DateArithmetic.h"
#include "calendar/Feiertage.h"
#include "platform/RecordingSurface.h"
#include "tests/ui/CalendarFixture.h"
#include "ui/CalendarPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::RecordingSurface;
using Op = RecordingSurface::Op;
using uitests::At;
using uitests::Day;

constexpr int kDpi = 600;

// A sheet of A4 at 600 dots an inch whose printer cannot reach its outer 50 dots.
uitests::RecordingContext A4Sheet() {
    // A4 is 210 x 297 mm, at 600 dots an inch 4961 x 7016. Taking 50 dots from each side leaves
    // 4861 x 6916 to draw on.
    uitests::RecordingContext context(4861, 6916, kDpi);
    context.surface->SetPaper({{50, 50}, {4961, 7016}});
    return context;
}

class PagePrintersTest : public uitests::CalendarTest {
protected:
    PagePrintersTest() { Window().PrintSettings = DruckEinstellungSatz{}; }

    // Prints the window's settings as the printout does, on a fresh A4 sheet.
    uitests::RecordingContext Print(int mode, const Datum& start, const Datum& end = Datum{-1, 0, 0}) {
        // The default end with year -1 stands for no end date; a list then stops after one page
        // and its title has no "bis". The settings must be complete before PrintTitle reads them
        // below.
        DruckEinstellungSatz& s = Window().PrintSettings;
        s.mode = static_cast<std::int16_t>(mode);
        s.start = start;
        s.end = end;
        // Holidays are computed for the year of the start date alone.
        ComputeHolidays(start.year, false);
        uitests::RecordingContext context = A4Sheet();
        ClsPrintout printout(PrintTitle(Window()), &Window());
        // One call prints the whole job; a list starts its further sheets itself.
        printout.PrintPage(*context.dc, 1);
        // After printing, each drawing object must have been deleted and the stock objects
        // selected again, or the context would leak.
        EXPECT_EQ(context.dc->LiveObjectCount(), 0u);
        EXPECT_TRUE(context.dc->OnlyStockObjectsSelected());
        return context;
    }

    // Keeps the order of drawing, which the title test relies on when it takes the first text.
    static std::vector<std::string> Texts(const RecordingSurface& surface) {
        std::vector<std::string> texts;
        for (const auto& call : surface.CallsOf(Op::Text)) {
            texts.push_back(call.text);
        }
        return texts;
    }
};

TEST_F(PagePrintersTest, ThePageAreaIsTheSheetLessItsMarginsAndTheFontFollowsThePrintersDots) {
    const auto context = Print(DM_WEEK, Day(2024, 3, 25));
    const auto outlines = context.surface->CallsOf(Op::Outline);
    ASSERT_FALSE(outlines.empty());
    // 2 cm margins from the sheet's edges, less the 50 dots the printer cannot reach.
    EXPECT_EQ(outlines[0].rect, (platform::Rect{423, 423, 423 + 4013, 423 + 6069}));
    // A point is 1/72 inch: 10 * 600 / 72 = 83.3, cut to 83, and 12 points are exactly 100 dots.
    EXPECT_EQ(Window().ScalePrintFont(*context.dc, 10), 83);
    EXPECT_EQ(Window().ScalePrintFont(*context.dc, 12), 100);
}

TEST_F(PagePrintersTest, WeekPagesAreTitledByTheMonthsOfTheirMondayAndSunday) {
    auto title = [this](const Datum& start) { return Texts(*Print(DM_WEEK, start).surface).at(0); };
    // 25 March 2024 is a Monday and its Sunday is the 31st, so one month is enough. The week from
    // 26 February ends on 3 March. 1 March 2023 is a Wednesday whose Monday is 27 February, so the
    // title looks back as well.
    EXPECT_EQ(title(Day(2024, 3, 25)), "M\xE4rz");
    EXPECT_EQ(title(Day(2024, 2, 26)), "Februar/M\xE4rz");
    EXPECT_EQ(title(Day(2023, 3, 1)), "Februar/M\xE4rz");
    // The printout's title keeps the start date as it was given and does not move it to the
    // Monday.
    EXPECT_EQ(PrintTitle(Window()), "Wochenansicht (einspaltig) ab 1.03.2023");
}

TEST_F(PagePrintersTest, TwoColumnsPutMondayToWednesdayLeftAndTheWeekendAtHalfHeight) {
    // The start is a Wednesday; the page still shows the whole week from the 25th to the 31st.
    const auto context = Print(DM_WEEK_TWO_COLUMNS, Day(2024, 3, 27));
    std::map<std::string, platform::Point> dayNumbers;
    for (const auto& call : context.surface->CallsOf(Op::Text)) {
        for (const char* day : {"25 ", "26 ", "27 ", "28 ", "29 ", "30 ", "31 "}) {
            if (call.text == day) {
                dayNumbers[day] = call.points[0];
            }
        }
    }
    // Needed before the lookups below, since operator[] of a map would add a missing day at point
    // 0, 0.
    ASSERT_EQ(dayNumbers.size(), 7u);
    const int middle = 423 + 4013 / 2;
    for (const char* left : {"25 ", "26 ", "27 "}) {
        EXPECT_LT(dayNumbers[left].x, middle) << left;
    }
    for (const char* right : {"28 ", "29 ", "30 ", "31 "}) {
        EXPECT_GT(dayNumbers[right].x, middle) << right;
    }
    EXPECT_EQ(dayNumbers["28 "].y, dayNumbers["25 "].y);
    // The distance from Thursday to Friday is one full row, 16 of 50 parts of the page height:
    // 6069 * 16 / 50 = 1942 dots. Saturday and Sunday share the third row, so they lie 971 dots
    // apart. Two dots are allowed for rounding.
    const int full = dayNumbers["29 "].y - dayNumbers["28 "].y;
    EXPECT_NEAR(dayNumbers["31 "].y - dayNumbers["30 "].y, full / 2, 2);
    EXPECT_NEAR(full, 6069 * 16 / 50, 2);
}

TEST_F(PagePrintersTest, MonthPagesStartInTheColumnOfTheFirstDayAndColourOnlyWhenAsked) {
    const platform::Color holidayColour = FarbTabelle[FARB_PUBLIC_HOLIDAYS].colour;
    // 1 February 2021 is a Monday: column 0 when the week starts on Monday, column 1 when it
    // starts on Sunday.
    for (const auto& [firstDay, column] : {std::pair{1, 0}, std::pair{7, 1}}) {
        SetFirstDayOfWeek(firstDay);
        for (const bool colored : {false, true}) {
            Window().PrintSettings.Colored = colored ? 1 : 0;
            const auto context = Print(DM_MONTH, Day(2021, 2, 10));
            const auto texts = context.surface->CallsOf(Op::Text);
            auto find = [&](const std::string& text) {
                // The result is dereferenced at once, so a text looked up here must be on the
                // page.
                return *std::find_if(texts.begin(), texts.end(),
                                     [&](const auto& c) { return c.text == text; });
            };
            const auto first = find(" 1 ");
            const auto monday = find("Mo");
            const auto sunday = find("So");
            auto centre = [](const auto& call) { return (call.rect.left + call.rect.right) / 2; };
            // Four times 50 dots of the width are not shared out among the days: (4013 - 200) / 7
            // = 544.
            const int columnWidth = (4013 - 4 * 50) / 7;
            EXPECT_EQ(centre(sunday) < centre(monday), firstDay == 7);
            // The day number stands near the left edge of its cell, half a column left of the
            // centred day name; a quarter of a column is allowed for the gap.
            EXPECT_NEAR(first.points[0].x, centre(monday) - columnWidth / 2, columnWidth / 4) << firstDay;
            EXPECT_EQ(first.points[0].x > 423 + columnWidth, column == 1) << firstDay;
            EXPECT_EQ(sunday.color, colored ? holidayColour : platform::Rgb(0, 0, 0));
            // " 5." is the number of the week that contains 1 February 2021. It is blue in colour
            // and black otherwise, like the Sunday heading with its holiday colour.
            EXPECT_EQ(find(" 5.").color, colored ? platform::Rgb(0, 0, 255) : platform::Rgb(0, 0, 0));
            EXPECT_NEAR(centre(find("Februar 2021")), 423 + 4013 / 2, 1);
        }
    }
    // February 2021 begins on a Monday: four week rows, nothing below them.
    SetFirstDayOfWeek(1);
    const auto context = Print(DM_MONTH, Day(2021, 2, 1));
    int lowest = 0;
    for (const auto& call : context.surface->CallsOf(Op::Text)) {
        if (call.text == "28 ") {
            lowest = call.points[0].y;
        }
    }
    // 28 February is the Sunday that closes the fourth row. Its number must lie above 36 of 52
    // parts of the height: 423 + 4201 = 4624.
    EXPECT_LT(lowest, 423 + 6069 * 36 / 52);
}

class ListPrinterTest : public PagePrintersTest {
protected:
    ListPrinterTest() { AdressListe.InitEmpty(); }
    // AdressListe is global, so it is cleared before the next test can see these addresses.
    ~ListPrinterTest() override { AdressListe.Clear(); }

    // Appointments of days days from 1 March 2027, each day with perDay entries.
    void FillDays(int days, int perDay) {
        for (int d = 0; d < days; ++d) {
            // In 2027, no leap year, day 60 is 31 + 28 + 1, the first of March.
            const Datum date = DayOfYearToDate(2027, 60 + d);
            for (int i = 0; i < perDay; ++i) {
                char text[32];
                // Date and index make each text unique, which the count of printed entries depends
                // on. Entries follow each other hourly: 8 to 9, 9 to 10 and so on.
                std::snprintf(text, sizeof text, "Termin %02d.%02d-%d", date.day, date.month, i);
                Add(uitests::Appointment(At(date.year, date.month, date.day, 8 + i, 0), 9 + i, 0, text));
            }
        }
    }

    // The sheets of a recording, each as its text calls.
    static std::vector<std::vector<RecordingSurface::Call>> Sheets(const RecordingSurface& surface) {
        // The first sheet has no NewPage call before it, so the result starts with one empty
        // sheet.
        std::vector<std::vector<RecordingSurface::Call>> sheets(1);
        for (const auto& call : surface.Calls()) {
            if (call.op == Op::NewPage) {
                sheets.emplace_back();
            } else if (call.op == Op::Text) {
                sheets.back().push_back(call);
            }
        }
        return sheets;
    }
};

TEST_F(ListPrinterTest, EveryEntryIsPrintedOnceOnAsManySheetsAsItTakesEachDayUnderItsHeading) {
    FillDays(40, 3);
    const auto context = Print(DM_LIST, Day(2027, 3, 1), Day(2027, 12, 31));
    const auto sheets = Sheets(*context.surface);
    ASSERT_GT(sheets.size(), 2u);
    std::map<std::string, int> printed;
    const platform::Rect frame{423, 423, 423 + 4013, 423 + 6069};
    for (const auto& sheet : sheets) {
        // A sheet begins with the heading of the day it goes on with.
        EXPECT_NE(sheet.front().text.find("2027  "), std::string::npos) << sheet.front().text;
        for (const auto& call : sheet) {
            // Applies to headings as well as entries: a sheet must break before a line would cross
            // the bottom margin.
            EXPECT_GE(call.rect.top, frame.top) << call.text;
            EXPECT_LE(call.rect.bottom, frame.bottom) << call.text;
            if (call.text.starts_with("Termin ")) {
                ++printed[call.text];
            }
        }
    }
    // 40 days with 3 entries make 120 different texts. Together with the count of 1 for each, this
    // rules out both lost and repeated entries at page breaks.
    EXPECT_EQ(printed.size(), 120u);
    for (const auto& [text, count] : printed) {
        EXPECT_EQ(count, 1) << text;
    }
    EXPECT_EQ(PrintTitle(Window()), "ToDo-Liste ab 1.03.2027 bis 31.12.2027");

    const auto onePage = Print(DM_LIST, Day(2027, 3, 1));
    EXPECT_EQ(onePage.surface->PageCount(), 1);
    EXPECT_EQ(PrintTitle(Window()), "ToDo-Liste ab 1.03.2027");
    EXPECT_EQ(onePage.surface->TextsContaining("Termin 01.03-0").size(), 1u);
}

TEST_F(ListPrinterTest, EntryLinesNotesAndAddressesWrapWithinTheirColumns) {
    // Entries without a start time print only their end. The hour takes two places, so 9:30 gets a
    // blank where 10:30 has its first digit.
    TerminSatz wholeDay = uitests::Appointment(At(2027, 3, 1), 10, 30, "Ganztags lang", TF_NO_TIME);
    TerminSatz wholeDayShort = uitests::Appointment(At(2027, 3, 1), 9, 30, "Ganztags kurz", TF_NO_TIME);
    TerminSatz noted = uitests::Appointment(At(2027, 3, 1, 11, 0), 12, 0, "Mit Notizen");
    // The empty line between the two is deliberate: wrapping has to pass it and still print the
    // second line.
    noted.SetNotes("Erste Zeile\r\n\r\nZweite Zeile");
    TerminSatz linked = uitests::Appointment(At(2027, 3, 1, 14, 0), 15, 0, "Mit Adresse");
    linked.linkedAddress = 7;
    AdressSatz address;
    address.Id = 7;
    SetFieldText(address.Name1, "Mustermann");
    SetFieldText(address.Name2, std::string(30, 'W'));
    // A street of 38 letters without a blank offers no place to break between words.
    SetFieldText(address.Strasse, std::string(38, 'S'));
    SetFieldText(address.Ort, "Musterstadt");
    ASSERT_GE(AdressListe.InsertSorted(address), 0);
    for (const TerminSatz& record : {wholeDay, wholeDayShort, noted, linked}) {
        Add(record);
    }
    const auto start = std::chrono::steady_clock::now();
    const auto context = Print(DM_LIST_WITH_ADDRESSES, Day(2027, 3, 1));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    const std::vector<std::string> texts = Texts(*context.surface);
    auto has = [&](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(has(" -10:30"));
    EXPECT_TRUE(has(" - 9:30"));
    EXPECT_TRUE(has("Erste Zeile"));
    EXPECT_TRUE(has("Zweite Zeile"));
    EXPECT_TRUE(has("Adresse: "));
    std::string address_lines;
    // The label's position separates the address text, which is drawn to its right, from the other
    // columns.
    const int textColumn = context.surface->TextsContaining("Adresse: ").at(0).points[0].x;
    for (const auto& call : context.surface->CallsOf(Op::Text)) {
        if (call.points[0].x > textColumn && call.text != "Adresse: ") {
            EXPECT_LE(call.rect.right, 423 + 4013) << call.text;
            // Lines are joined without a separator, so a word broken over two lines is found whole
            // again.
            address_lines += call.text;
        }
    }
    EXPECT_NE(address_lines.find("Mustermann,"), std::string::npos);
    EXPECT_NE(address_lines.find("Musterstadt"), std::string::npos);
    EXPECT_NE(address_lines.find(std::string(38, 'S')), std::string::npos) << address_lines;
}

} // namespace
