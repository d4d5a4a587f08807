// Series and their repetitions through the editor, the removal of old appointments and the appointment file.

#include "calendar/Benutzer.h"
#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "calendar/TextFormat.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "platform/Window.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/ClsAlteEntfDlg.h"
#include "ui/ClsTerminDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace Editor = idc::Termine;

// The date comes first at fixed width, as in "24.12.2026 10:30", because DateOf cuts off the first
// ten characters. That holds for years of up to four digits.
std::string Text(const DatumZeit& d) {
    char text[24];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", d.day, d.month, d.year, d.hour, d.minute);
    return text;
}

std::string DateOf(const DatumZeit& d) {
    return Text(d).substr(0, 10);
}

// Every field of a record, so that two records compare as a whole.
std::string Describe(const TerminSatz& r) {
    // The fields go in raw, without interpretation. This matters for the end of an endless series'
    // head, which holds the step instead of a date, so a step lost in the file shows up as a
    // difference.
    return Text(r.start) + " end " + Text(r.end) + " reminder " + Text(r.reminder) + " template " +
           Text(r.reminderTemplate) + " id " + std::to_string(r.seriesId) + " flags " +
           std::to_string(r.flags) + " '" + r.shortDescription + "' " + r.creatorCode + "/" + r.doneByCode +
           " address " + std::to_string(r.linkedAddress) + " blocks " + std::to_string(r.notesBlocks) +
           " notes '" + r.notes + "' day " + std::to_string(r.seriesDay);
}

std::vector<std::string> Stored() {
    std::vector<std::string> records;
    for (RecordPos at = 0; at < TerminListe.End(); ++at) {
        records.push_back(Describe(TerminListe.At(at)));
    }
    return records;
}

// The dates come in store order, which is by start, so the tests can read the front entry as the
// earliest one.
std::vector<std::string> StartsOf(const char* description) {
    std::vector<std::string> starts;
    for (RecordPos at = 0; at < TerminListe.End(); ++at) {
        if (std::strcmp(TerminListe.At(at).shortDescription, description) == 0) {
            starts.push_back(DateOf(TerminListe.At(at).start));
        }
    }
    return starts;
}

int HeadsOf(const char* description) {
    int heads = 0;
    for (RecordPos at = 0; at < TerminListe.End(); ++at) {
        const TerminSatz& r = TerminListe.At(at);
        // && binds tighter than ?:, so a record counts only if both the description matches and it
        // is a head.
        heads += std::strcmp(r.shortDescription, description) == 0 && r.IsSeriesHead() ? 1 : 0;
    }
    return heads;
}

// What the user types into the editor's form for one addition.
struct Entry {
    const char* description;
    DatumZeit day;
    // An empty string for both times enters an appointment without a time, as the birthday entries
    // do.
    const char* start = "10:00";
    const char* end = "11:00";
    int count = 1;     // 0: "immer"
    // With 0 no radio is clicked and the editor keeps its own choice.
    int stepRadio = 0; // one of the step radios, or none
    const char* factor = "1";
    // Both are zero-based positions in the combos: 1 and 2 give the second Wednesday, 4 and 0 the
    // last Monday. Fill looks only at ordinal to decide, so weekday must be set along with it.
    int ordinal = -1; // x-th weekday: the entries of the two combos
    int weekday = -1;
    // 0 is not the same as -1: it switches the reminder on with no lead at all.
    int leadDays = -1; // -1: no reminder
};

class SeriesTest : public testing::Test {
protected:
    // The members are already built here, so savedUser_, savedNow_ and savedToday_ hold the values
    // from before these assignments. The separator and the date format have to be fixed because
    // the tests type and expect dates in the German form.
    SeriesTest() {
        Optionen = OptionenSatz{};
        CurrentUser.dateSeparator = '.';
        std::strcpy(CurrentUser.shortDateFormat, "dd.MM.yy");
        std::memcpy(CurrentUser.userCode, "ABC", kUserCodeSize);
        SetToday(2026, 12, 24);
        TerminListe.InitEmpty();
        window_.Create();
    }
    // The body runs before the members are destroyed, so the driver can still be asked for its
    // failures. Without this loop a dialog step that went wrong inside the driver would not fail
    // the test. Optionen goes back to its defaults, while the user and the date globals get their
    // saved values.
    ~SeriesTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
        TerminListe.Clear();
        Optionen = OptionenSatz{};
        CurrentUser = savedUser_;
        Now = savedNow_;
        Today = savedToday_;
    }

    // Setting the clock alone is not enough: Now and Today are globals that follow it only through
    // UpdateNowAndToday. The time of day is always 10:30.
    void SetToday(int year, int month, int day) {
        clock_.Set(platform::LocalTime{year, month, day, 10, 30, 0});
        UpdateNowAndToday();
    }

    // Runs the editor on the day; Close ends it after the step.
    void RunEditor(const DatumZeit& day, std::function<void(platform::Dialog&)> step) {
        // The expectation has to stand before Execute, which runs the dialog until it is closed.
        // The step is captured by value, so the stored handler owns its copy.
        driver_.Expect(IDD_TERMINE, [step](platform::Dialog& editor) {
            step(editor);
            editor.ClickItem(Editor::kClose);
        });
        ClsTerminDlg editor(&window_, *LangModule, day.year, day.month, day.day);
        editor.Execute();
    }

    // Works on an editor that is already open and only fills in the form; the caller still has to
    // click Add.
    static void Fill(platform::Dialog& editor, const Entry& entry) {
        editor.TypeItemText(Editor::kStartTime, entry.start);
        editor.TypeItemText(Editor::kEndTime, entry.end);
        editor.TypeItemText(Editor::kDescription, entry.description);
        // A click toggles the box, so it is made only when the present state differs from the
        // wanted one. Clicking regardless would switch off a reminder that was already on.
        if ((editor.GetCheck(Editor::kReminder) == platform::BF_CHECKED) != (entry.leadDays >= 0)) {
            editor.ClickItem(Editor::kReminder);
        }
        if (entry.leadDays >= 0) {
            // Hours and minutes are typed as 0 so that the lead is exactly the given number of
            // days, whatever the form proposed.
            editor.TypeItemText(Editor::kLeadDays, std::to_string(entry.leadDays));
            editor.TypeItemText(Editor::kLeadHours, "0");
            editor.TypeItemText(Editor::kLeadMinutes, "0");
        }
        // An endless series is chosen by its own control, so no count is typed for it.
        if (entry.count == 0) {
            editor.ClickItem(Editor::kAlways);
        } else {
            editor.TypeItemText(Editor::kCount, std::to_string(entry.count));
        }
        if (entry.stepRadio != 0) {
            editor.ClickItem(entry.stepRadio);
        }
        if (entry.ordinal >= 0) {
            editor.ChooseItem(Editor::kOrdinal, entry.ordinal);
            editor.ChooseItem(Editor::kWeekday, entry.weekday);
        }
        editor.TypeItemText(Editor::kFactor, entry.factor);
    }

    void Enter(const Entry& entry) {
        // Capturing by reference works because RunEditor finishes the dialog before it returns,
        // while the entry still exists.
        RunEditor(entry.day, [&entry](platform::Dialog& editor) {
            Fill(editor, entry);
            editor.ClickItem(Editor::kAdd);
        });
    }

    // Removes the old appointments of the range (days of the form 1.3.2027) through the dialog, answering
    // its question Yes.
    void RemoveOld(const std::string& from, const std::string& to) {
        // The expected question is made from the language text by filling its two date
        // placeholders. Each pass replaces the first one still left, so from must come before to.
        // The 13 is the length of "%2d.%02d.%04d"; a text without a second placeholder would make
        // replace throw.
        std::string question = LoadLangText(1150);
        for (const std::string& day : {from, to}) {
            int d = 0;
            int m = 0;
            int y = 0;
            std::sscanf(day.c_str(), "%d.%d.%d", &d, &m, &y);
            char text[16];
            // The question pads the day with a blank and the month with a zero: 1.3.2027 becomes "
            // 1.03.2027". The dialog fields below get the string as the caller wrote it.
            std::snprintf(text, sizeof text, "%2d.%02d.%04d", d, m, y);
            question.replace(question.find("%2d.%02d.%04d"), 13, text);
        }
        // The answer is scripted before the dialog runs, because the question comes up while OK is
        // being handled inside Execute.
        boxes_.Expect(question, LoadLangText(1146), platform::IDYES);
        driver_.Expect(IDD_DELETE_OLD, [from, to](platform::Dialog& dialog) {
            dialog.TypeItemText(idc::DeleteOld::kFromEdit, from);
            dialog.TypeItemText(idc::DeleteOld::kToEdit, to);
            dialog.ClickItem(platform::IDOK);
        });
        ClsAlteEntfDlg dialog(nullptr, *LangModule);
        dialog.Execute();
    }

    // Saves the store with the appointment file's writer and reads the file back.
    void SaveAndReload() {
        // An ASSERT that fails here leaves only this helper, not the calling test, which goes on
        // with the store as it is. The inner block ends the writing File before the same path is
        // opened for reading.
        const std::string path = dir_.File("serie.kvt");
        {
            platform::File file = platform::File::Create(path);
            ASSERT_TRUE(TerminListe.Write(file, false));
        }
        platform::File file =
            platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
        ASSERT_TRUE(TerminListe.Read(file));
    }

    testsupport::ClockGuard clock_{2026, 12, 24, 10, 30};
    testsupport::WindowsDirectoryGuard windows_;
    testsupport::TempDir dir_;
    uitests::LanguageLibrary language_;
    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
    platform::Window window_;
    // These copies are taken as the members are initialised, ahead of the constructor body that
    // overwrites the globals; the destructor puts them back.
    BenutzerSatz savedUser_ = CurrentUser;
    const DatumZeit savedNow_ = Now;
    const Datum savedToday_ = Today;
};

// The time stays at midnight because the editor gets its times as text. The casts are needed,
// since braces do not allow an int to narrow to these field types.
DatumZeit On(int year, int month, int day) {
    return DatumZeit{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month),
                     static_cast<std::uint8_t>(day), 0, 0};
}

TEST_F(SeriesTest, EverySeriesKindComesBackFromItsFileAsItWasEntered) {
    // Today is 01.06.2028, so no head lies more than a year back and nothing moves on saving.
    SetToday(2028, 6, 1);
    // The dates are picked for their edges: the 31st stepped by month, 14 months that cross a
    // year's end (10.11.2028 to 10.01.2030), endless series with steps 1 and 2, and a 29 February
    // that lies before today but less than a year back.
    const Entry entries[] = {
        {"täglich", On(2028, 6, 10), "10:00", "11:00", 3, Editor::kDaily, "1", -1, -1, 1},
        {"wöchentlich", On(2028, 6, 12), "08:00", "09:30", 3, Editor::kWeekly, "2"},
        {"monatlich", On(2028, 7, 31), "12:00", "13:00", 4, Editor::kMonthly, "1", -1, -1, 1},
        {"jährlich", On(2028, 8, 15), "09:00", "", 3, Editor::kYearly},
        {"2. Mittwoch", On(2028, 6, 14), "18:00", "19:00", 3, Editor::kWeekdayOfMonth, "1", 1, 2, 2},
        {"alle 14 Monate", On(2028, 11, 10), "07:00", "07:30", 2, Editor::kMonthly, "14"},
        {"Geburtstag", On(2028, 9, 5), "", "", 0, Editor::kYearly, "1", -1, -1, 1},
        {"alle zwei Jahre", On(2028, 9, 6), "20:00", "22:00", 0, Editor::kYearly, "2", -1, -1, 0},
        {"Schalttag", On(2028, 2, 29), "", "", 0, Editor::kYearly, "1", -1, -1, 1},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.description);
        TerminListe.InitEmpty();
        Enter(entry);
        // A lone record would make the comparison below pass without testing any repetition.
        ASSERT_GT(TerminListe.Count(), 1);
        // Taken before the save, so a record altered by the writer also counts as a difference.
        const std::vector<std::string> entered = Stored();
        SaveAndReload();
        EXPECT_EQ(Stored(), entered);
    }
}

TEST_F(SeriesTest, RemovingOldAppointmentsHandsTheSeriesOnOnlyFromItsHead) {
    struct Case {
        const char* from;
        const char* to;
        std::vector<std::string> firstAfterReload;
    };
    // The series starts on 10.01.2026. Removing 2026 takes the head, so 2027 leads; removing 2026
    // to 2028 makes 2029 lead. Removing only 2027 leaves the head out of the range, so the series
    // still begins in 2026.
    const Case cases[] = {
        {"1.1.2026", "31.12.2026", {"10.01.2027", "10.01.2028"}},
        {"1.1.2027", "31.12.2027", {"10.01.2026"}},
        {"1.1.2026", "31.12.2028", {"10.01.2029", "10.01.2030"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " - " + c.to);
        TerminListe.InitEmpty();
        Enter({"Jahrestag", On(2026, 1, 10), "", "", 0, Editor::kYearly});
        RemoveOld(c.from, c.to);
        // Exactly one head is required both before and after the file: none would end the series,
        // and two would produce its years twice.
        EXPECT_EQ(HeadsOf("Jahrestag"), 1);
        SaveAndReload();
        EXPECT_EQ(HeadsOf("Jahrestag"), 1);
        const std::vector<std::string> starts = StartsOf("Jahrestag");
        EXPECT_EQ(std::set<std::string>(starts.begin(), starts.end()).size(), starts.size())
            << "no year twice";
        // Stops the test here if there are too few dates, as the range below would otherwise run
        // past the end of the vector.
        ASSERT_GE(starts.size(), c.firstAfterReload.size());
        EXPECT_EQ(std::vector<std::string>(starts.begin(), starts.begin() + c.firstAfterReload.size()),
                  c.firstAfterReload);
    }
}

TEST_F(SeriesTest, AChangedHeadKeepsItsSeriesStepAndOccurrences) {
    for (const char* factor : {"1", "2"}) {
        SCOPED_TRACE(factor);
        TerminListe.InitEmpty();
        Enter({"Hochzeitstag", On(2027, 3, 10), "", "", 0, Editor::kYearly, factor});
        TerminSatz other;
        // This date puts the foreign appointment directly behind the head of 10.03.2027 in the
        // sorted store. A handover that simply took the next record would hit it.
        other.start = On(2027, 3, 20);
        other.end = other.start;
        other.flags = TF_NO_TIME;
        other.SetShortDescription("Sonstiges");
        TerminListe.InsertSorted(other);
        const int count = TerminListe.Count();
        // Position 0 is the series head, since the store is sorted by start and nothing lies
        // before 10.03.2027.
        const std::int16_t id = TerminListe.At(0).seriesId;
        RunEditor(On(2027, 3, 10), [](platform::Dialog& editor) {
            editor.ChooseItem(Editor::kList, 0);
            editor.TypeItemText(Editor::kDescription, "Jubiläum");
            editor.ClickItem(Editor::kChange);
        });
        // Changing the text must neither add nor drop records. Of these, all but the one foreign
        // appointment belong to the series, hence count - 1 below.
        EXPECT_EQ(TerminListe.Count(), count);
        EXPECT_TRUE(StartsOf("Hochzeitstag").empty()) << "the occurrences show the new text at once";
        const std::vector<std::string> starts = StartsOf("Jubiläum");
        ASSERT_EQ(starts.size(), static_cast<std::size_t>(count - 1));
        EXPECT_EQ(starts[1], factor[0] == '2' ? "10.03.2029" : "10.03.2028");
        const TerminSatz& head = TerminListe.At(0);
        EXPECT_TRUE(head.IsSeriesHead());
        EXPECT_EQ(head.seriesId, id);
        // The head of an endless yearly series keeps its step in the end field: factor "2" gives
        // year 2 and month 0. Treating that field as a real end date during a change would destroy
        // the step.
        EXPECT_EQ(head.end.year, factor[0] - '0') << "the step stays where it belongs";
        EXPECT_EQ(head.end.month, 0);

        // Removing the head's year hands the series to its next occurrence, not to another appointment.
        RemoveOld("1.3.2027", "10.3.2027");
        // The range ends on the head's own day, so the head goes and the appointment of 20.03.2027
        // stays. With step 2 the next head is 10.03.2029, which shows that the step was handed
        // over too.
        SaveAndReload();
        EXPECT_EQ(StartsOf("Sonstiges"), std::vector<std::string>{"20.03.2027"});
        EXPECT_EQ(StartsOf("Jubiläum").front(), factor[0] == '2' ? "10.03.2029" : "10.03.2028");
        EXPECT_EQ(HeadsOf("Jubiläum"), 1);
    }
}

TEST_F(SeriesTest, AHeadChangedAfterASaveTakesItsWholeSeriesAlong) {
    // The save hands the series from the head of 1980 on to its occurrence of 2026; both stay in memory.
    Enter({"Geburtstag", On(1980, 5, 1), "", "", 0, Editor::kYearly});
    {
        // Only written, not read back: the test needs the store as the save left it in memory, and
        // the block closes the file.
        platform::File file = platform::File::Create(dir_.File("zwischen.kvt"));
        ASSERT_TRUE(TerminListe.Write(file, false));
    }
    RunEditor(On(1980, 5, 1), [](platform::Dialog& editor) {
        editor.ChooseItem(Editor::kList, 0);
        editor.TypeItemText(Editor::kDescription, "Geburtstag Anna");
        editor.ClickItem(Editor::kChange);
    });
    // Both the head of 1980 and the occurrence that took over the series must carry the new text,
    // as must the repetitions after it.
    EXPECT_TRUE(StartsOf("Geburtstag").empty());
    SaveAndReload();
    EXPECT_TRUE(StartsOf("Geburtstag").empty()) << "the change is saved with the series";
    const std::vector<std::string> starts = StartsOf("Geburtstag Anna");
    ASSERT_FALSE(starts.empty());
    // On 24.12.2026 the date 01.05.2025 is more than a year old and 01.05.2026 is not, so the
    // saved series begins with 2026.
    EXPECT_EQ(starts.front(), "01.05.2026");
    EXPECT_EQ(std::set<std::string>(starts.begin(), starts.end()).size(), starts.size());
}

TEST_F(SeriesTest, ASeriesFromLongAgoShowsTheYearsTheUserLooksAt) {
    // Today is 24.12.2026.
    struct Case {
        Entry entry;
        std::vector<std::string> firstOccurrences;
    };
    // The dates still follow the original start. Every two years from 1981 gives odd years: 2025
    // is more than a year back, so 2027 comes first. The leap day falls on 28 February except in
    // leap years such as 2028.
    const Case cases[] = {
        {{"Geburtstag", On(1980, 5, 1), "", "", 0, Editor::kYearly}, {"01.05.2026", "01.05.2027"}},
        {{"alle zwei Jahre", On(1981, 5, 2), "", "", 0, Editor::kYearly, "2"}, {"02.05.2027", "02.05.2029"}},
        {{"Schalttag", On(1980, 2, 29), "", "", 0, Editor::kYearly},
         {"28.02.2026", "28.02.2027", "29.02.2028"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.description);
        TerminListe.InitEmpty();
        Enter(c.entry);
        std::vector<std::string> starts = StartsOf(c.entry.description);
        ASSERT_GT(starts.size(), c.firstOccurrences.size());
        // The first entry is the head from long ago, which stays in memory, so the comparison
        // starts one further on. The size check above therefore asks for more dates than are
        // listed.
        EXPECT_EQ(
            std::vector<std::string>(starts.begin() + 1, starts.begin() + 1 + c.firstOccurrences.size()),
            c.firstOccurrences);
        // Leaves out the old head, because after the reload the series begins with its first
        // recent occurrence. The rest must match up to the last year, not just at the front.
        const std::vector<std::string> entered(starts.begin() + 1, starts.end());
        SaveAndReload();
        EXPECT_EQ(StartsOf(c.entry.description), entered) << "a reload after the save shows the same years";
    }
}

TEST_F(SeriesTest, ASeriesFrom29FebruaryKeepsItsDayThroughEveryHandover) {
    // Today is 24.12.2026: the head of 2024 is old, and the series goes on from 28.02.2026.
    struct Case {
        const char* name;
        bool removeOld;
    };
    // Both ways of moving the head end at 28.02.2026, so the same dates are expected from each.
    for (const Case c : {Case{"moved on by the save", false}, Case{"handed over by the removal", true}}) {
        SCOPED_TRACE(c.name);
        TerminListe.InitEmpty();
        Enter({"Schalttag", On(2024, 2, 29), "", "", 0, Editor::kYearly});
        if (c.removeOld) {
            RemoveOld("1.1.2024", "31.12.2025");
        }
        SaveAndReload();
        // The second round starts from a head that is itself dated 28.02.2026. If the day were
        // taken from that date, 2028 would show the 28th instead of the 29th.
        SaveAndReload();
        const std::vector<std::string> starts = StartsOf("Schalttag");
        ASSERT_GE(starts.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(starts.begin(), starts.begin() + 4),
                  (std::vector<std::string>{"28.02.2026", "28.02.2027", "29.02.2028", "28.02.2029"}));
        // Checks the leap year after next as well: the 29th must return there, and only once.
        EXPECT_EQ(std::count(starts.begin(), starts.end(), "29.02.2032"), 1);
    }
}

TEST_F(SeriesTest, RepetitionsEndOnTheirOwnDayAndKeepTheirLead) {
    struct Case {
        Entry entry;
        std::vector<std::string> reminders;
    };
    // Each reminder is counted back from its own occurrence. One day before 01.04.2027 is
    // 31.03.2027, while moving the first reminder of 28.02. on by a month would give 28.03. For
    // the last Monday, 26.04.2027 less two days is 24.04.2027.
    const Case cases[] = {
        {{"monatlich", On(2027, 3, 1), "10:00", "11:00", 4, Editor::kMonthly, "1", -1, -1, 1},
         {"28.02.2027 10:00", "31.03.2027 10:00", "30.04.2027 10:00", "31.05.2027 10:00"}},
        {{"jährlich", On(2027, 3, 1), "10:00", "11:00", 3, Editor::kYearly, "1", -1, -1, 1},
         {"28.02.2027 10:00", "29.02.2028 10:00", "28.02.2029 10:00"}},
        {{"letzter Montag", On(2027, 3, 29), "10:00", "11:00", 3, Editor::kWeekdayOfMonth, "1", 4, 0, 2},
         {"27.03.2027 10:00", "24.04.2027 10:00", "29.05.2027 10:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.description);
        TerminListe.InitEmpty();
        Enter(c.entry);
        std::vector<std::string> reminders;
        for (RecordPos at = 0; at < TerminListe.End(); ++at) {
            const TerminSatz& r = TerminListe.At(at);
            reminders.push_back(Text(r.reminder));
            // Each appointment runs from 10:00 to 11:00, so its end must move along with its start
            // to the same day.
            EXPECT_EQ(DateOf(r.end), DateOf(r.start));
        }
        EXPECT_EQ(reminders, c.reminders);
    }
}

TEST_F(SeriesTest, TheOverlapQuestionOfAWeekdaySeriesNamesItsOwnDay) {
    TerminSatz meeting;
    // The meeting from 10:30 to 11:30 overlaps the first course hour, 10:00 to 11:00, by half an
    // hour. The later course days are free.
    meeting.start = DatumZeit{2027, 3, 10, 10, 30};
    meeting.end = DatumZeit{2027, 3, 10, 11, 30};
    meeting.SetShortDescription("Sitzung");
    TerminListe.InsertSorted(meeting);
    // Only the first day overlaps the meeting: one question, and Yes takes the whole series.
    const std::string question =
        FormatText(LoadLangText(1182), {long{10}, long{3}, long{2027}, long{10}, long{30}}) +
        FormatText(" - %2d:%02d", {long{11}, long{30}}) +
        FormatText(LoadLangText(1183), {std::string_view("Sitzung")});
    // The expected text names the meeting, with its start 10.3.2027 10:30 and its end 11:30, not
    // the times of the course being entered.
    boxes_.Expect(question, LoadLangText(1112), platform::IDYES);
    Enter({"Kurs", On(2027, 3, 10), "10:00", "11:00", 3, Editor::kWeekdayOfMonth, "1", 1, 2});
    // These are the second Wednesdays of March, April and May 2027, so the first day is kept
    // despite the overlap.
    EXPECT_EQ(StartsOf("Kurs"), (std::vector<std::string>{"10.03.2027", "14.04.2027", "12.05.2027"}));
}

} // namespace
