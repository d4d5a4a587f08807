/*
 * Checks the appointment editor and the calculation of its repetitions. The first tests call
 * BuildRepetitions directly with a head record and a step; the others open the editor for
 * 10.03.1997 on an empty or prepared TerminListe, work its controls through the modal driver and
 * then read the store. Settings, user formats and the store are globals, so the fixture resets
 * them for each test. Boxes are queued before the action that raises them, in the order they
 * appear, and a step may queue further dialogs that open from the editor.
 */
#include "ui/ClsTerminDlg.h"
#include "calendar/Benutzer.h"
#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "calendar/TextFormat.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "platform/Window.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/AutostartApproval.h"
#include "ui/ClsEntfernenDlg.h"
#include "ui/TerminSerie.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace Editor = idc::Termine;

std::string DateOf(const DatumZeit& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day, date.month, date.year);
    return text;
}

// Record from 10:00 to 11:00 on one day, so tests can see that a shift of the date leaves the
// hours alone.
TerminSatz HeadOn(int year, int month, int day) {
    TerminSatz head;
    head.start = DatumZeit{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month),
                           static_cast<std::uint8_t>(day), 10, 0};
    head.end = head.start;
    head.end.hour = 11;
    return head;
}

TEST(TerminSerieTest, RepetitionsCarryTheirOffsetsOn) {
    struct Case {
        const char* name;
        TerminSatz head;
        SeriesStep step;
        int count;
        std::vector<std::string> dates;
    };
    // The step lists days, weeks, months and years, then a month interval with a weekday counted
    // from Monday as 0 and its place in the month, where 5 means the last: 4, 5 is the last
    // Friday. One month after 31.01.1997 would be 31 February, three days past its end, so it
    // becomes 03.03. and the next repetition continues from the 3rd.
    const Case cases[] = {
        {"monthly from a month end",
         HeadOn(1997, 1, 31),
         {0, 0, 1, 0},
         3,
         {"03.03.1997", "03.04.1997", "03.05.1997"}},
        {"yearly from 29 February", HeadOn(1996, 2, 29), {0, 0, 0, 1}, 2, {"01.03.1997", "01.03.1998"}},
        {"daily over a month end", HeadOn(1997, 1, 30), {1, 0, 0, 0}, 2, {"31.01.1997", "01.02.1997"}},
        {"fortnightly", HeadOn(1997, 1, 1), {0, 2, 0, 0}, 2, {"15.01.1997", "29.01.1997"}},
        {"fourteen months", HeadOn(1997, 11, 10), {0, 0, 14, 0}, 1, {"10.01.1999"}},
        {"last Friday", HeadOn(1997, 1, 31), {0, 0, 0, 0, 1, 4, 5}, 2, {"28.02.1997", "28.03.1997"}},
        {"second Tuesday over a year end",
         HeadOn(1997, 11, 11),
         {0, 0, 0, 0, 1, 1, 2},
         2,
         {"09.12.1997", "13.01.1998"}},
    };
    for (const Case& c : cases) {
        // The head itself is not part of the result, so count is the number of records returned.
        const std::vector<TerminSatz> series = BuildRepetitions(c.head, c.step, c.count);
        std::vector<std::string> dates;
        for (const TerminSatz& record : series) {
            dates.push_back(DateOf(record.start));
            EXPECT_EQ(record.start.hour, 10) << c.name;
            EXPECT_EQ(record.end.hour, 11) << c.name;
        }
        EXPECT_EQ(dates, c.dates) << c.name;
    }
}

TEST(TerminSerieTest, RemindersKeepTheirLead) {
    // The reminder stands one day before the start and keeps that distance: 03.03.1997 gives
    // 02.03.1997, 28.02.1997 gives 27.02.1997.
    TerminSatz head = HeadOn(1997, 1, 31);
    head.reminder = DatumZeit{1997, 1, 30, 10, 0};
    const std::vector<TerminSatz> monthly = BuildRepetitions(head, {0, 0, 1, 0}, 1);
    ASSERT_EQ(monthly.size(), 1u);
    EXPECT_EQ(DateOf(monthly[0].reminder), "02.03.1997");
    EXPECT_EQ(monthly[0].reminderTemplate.year, 0);

    const std::vector<TerminSatz> lastFriday = BuildRepetitions(head, {0, 0, 0, 0, 1, 4, 5}, 1);
    ASSERT_EQ(lastFriday.size(), 1u);
    EXPECT_EQ(DateOf(lastFriday[0].reminder), "27.02.1997");
}

TEST(TerminSerieTest, RepetitionsBeyondTheLastYearAreRefused) {
    // One repetition past 3999 discards the whole series instead of cutting it short: 3998 plus
    // two years reaches 4000, so even the valid 3999 is dropped. With one repetition the series
    // ends in 3999 and is kept.
    EXPECT_TRUE(BuildRepetitions(HeadOn(3998, 6, 1), {0, 0, 0, 1}, 2).empty());
    EXPECT_TRUE(BuildRepetitions(HeadOn(3999, 6, 1), {0, 0, 0, 0, 9999, 0, 1}, 1).empty());
    EXPECT_EQ(BuildRepetitions(HeadOn(3998, 6, 1), {0, 0, 0, 1}, 1).size(), 1u);
}

// The editor on a plain window with an empty store, German settings and every box under the test's control.
class TerminDlgTest : public testing::Test {
protected:
    // The separator and the short date format are fixed so that the expected date texts do not
    // depend on what an earlier test left behind.
    TerminDlgTest() {
        Optionen = OptionenSatz{};
        CurrentUser.dateSeparator = '.';
        std::strcpy(CurrentUser.shortDateFormat, "dd.MM.yy");
        TerminListe.InitEmpty();
        window_.Create();
    }
    // Failures are read while driver_ still exists, since members are destroyed after this body.
    // The store is global and outlives the fixture, so it is emptied here.
    ~TerminDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
        TerminListe.Clear();
    }

    // Runs the editor for 10.03.1997 with the step working it; Close ends it afterwards.
    int RunForDay(std::function<void(platform::Dialog&)> step) {
        // The step is copied into the queued lambda, which runs later, inside Execute. The result
        // is 1 when the store was changed and 0 when it was not.
        driver_.Expect(IDD_TERMINE, [step](platform::Dialog& editor) {
            step(editor);
            editor.ClickItem(Editor::kClose);
        });
        ClsTerminDlg editor(&window_, *LangModule, 1997, 3, 10);
        return editor.Execute();
    }

    static void Type(platform::Dialog& editor, const char* start, const char* end, const char* description) {
        editor.TypeItemText(Editor::kStartTime, start);
        editor.TypeItemText(Editor::kEndTime, end);
        editor.TypeItemText(Editor::kDescription, description);
    }

    std::vector<std::string> StoredDates() const {
        std::vector<std::string> dates;
        for (RecordPos position = 0; position < TerminListe.End(); ++position) {
            dates.push_back(DateOf(TerminListe.At(position).start));
        }
        return dates;
    }

    // Writes to the store directly, past the editor and its checks, so a test can begin with
    // records the user did not type.
    static void InsertOnTheTenth(const char* description, int hour, int endHour,
                                 const std::string& notes = {}) {
        TerminSatz record = HeadOn(1997, 3, 10);
        record.start.hour = static_cast<std::uint8_t>(hour);
        record.end.hour = static_cast<std::uint8_t>(endHour);
        record.SetShortDescription(description);
        record.SetNotes(notes);
        TerminListe.InsertSorted(record);
    }

    void ExpectFormError(unsigned text) { boxes_.Expect(LoadLangText(text), LoadLangText(1153)); }
    // Closing with edits that were not taken over asks first.
    void ExpectUnsavedQuestion() { boxes_.Expect(LoadLangText(1152), LoadLangText(1153), platform::IDYES); }

    testsupport::WindowsDirectoryGuard windows_;
    uitests::LanguageLibrary language_;
    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
    platform::Window window_;
};

TEST_F(TerminDlgTest, ShowsTheDayAndKeepsTheReminderScanOffWhileOpen) {
    bool scanOffWhileOpen = false;
    std::string caption;
    const int result = RunForDay([&](platform::Dialog& editor) {
        // NoEditorOpen must be read inside the step, while the editor runs; it is back at 1 once
        // Execute has returned.
        scanOffWhileOpen = Optionen.NoEditorOpen == 0;
        caption = editor.Caption();
        EXPECT_EQ(editor.GetItemText(Editor::kDate, 80), "10.03.1997");
        EXPECT_FALSE(editor.IsItemEnabled(Editor::kAdd));
        EXPECT_FALSE(editor.IsItemEnabled(Editor::kRemove));
    });
    EXPECT_TRUE(scanOffWhileOpen);
    EXPECT_EQ(Optionen.NoEditorOpen, 1);
    EXPECT_EQ(caption, FormatText(LoadLangText(1235), {std::string_view("Mo 10.03.1997")}));
    EXPECT_EQ(result, 0);
}

TEST_F(TerminDlgTest, TimesAreCheckedAsTyped) {
    struct Case {
        const char* start;
        const char* end;
        unsigned error; // 0: accepted
        std::uint16_t flags;
    };
    // 24:00 is the one time allowed in hour 24; 24:30, hour 25, minute 60 and a bare 280 give
    // 1162. Text that cannot be read gives 1160 for the start and 1161 for the end, and an end
    // equal to the start gives 1163. An end without a start is accepted and sets TF_NO_TIME alone.
    const Case cases[] = {
        {"24:00", "", 0, TF_NO_END}, {"24:30", "", 1162, 0},      {"25:00", "", 1162, 0},
        {"10:60", "", 1162, 0},      {"280", "", 1162, 0},        {"10.30", "", 1160, 0},
        {"10:00", "1a", 1161, 0},    {"10:00", "10:00", 1163, 0}, {"", "10:00", 0, TF_NO_TIME},
    };
    for (const Case& c : cases) {
        // The fixture is built once for all cases, so the store is emptied here by hand.
        TerminListe.Clear();
        TerminListe.InitEmpty();
        if (c.error != 0) {
            // A refused entry stays in the fields, so Close asks about unsaved edits after the
            // error has been shown. An accepted entry raises no box.
            ExpectFormError(c.error);
            ExpectUnsavedQuestion();
        }
        const int result = RunForDay([&](platform::Dialog& editor) {
            Type(editor, c.start, c.end, "Termin");
            editor.ClickItem(Editor::kAdd);
        });
        EXPECT_EQ(TerminListe.Count(), c.error == 0 ? 1 : 0) << c.start << " - " << c.end;
        EXPECT_EQ(result, c.error == 0 ? 1 : 0) << c.start << " - " << c.end;
        if (c.error == 0 && TerminListe.Count() == 1) {
            EXPECT_EQ(TerminListe.At(0).flags & (TF_NO_TIME | TF_NO_END), c.flags) << c.start;
        }
    }
}

TEST_F(TerminDlgTest, CountedSeriesShareANewSeriesId) {
    RunForDay([](platform::Dialog& editor) {
        Type(editor, "10:00", "11:00", "Kurs");
        // The count includes the first appointment, so 3 gives two repetitions. The factor -3
        // counts as 1: the dates lie one week apart, not three.
        editor.TypeItemText(Editor::kCount, "3");
        editor.ClickItem(Editor::kWeekly);
        editor.TypeItemText(Editor::kFactor, "-3");
        editor.ClickItem(Editor::kAdd);
    });
    EXPECT_EQ(StoredDates(), (std::vector<std::string>{"10.03.1997", "17.03.1997", "24.03.1997"}));
    const std::int16_t id = TerminListe.At(0).seriesId;
    EXPECT_NE(id, 0);
    TerminListe.SetCursor(0);
    EXPECT_EQ(TerminListe.CountSeries(id), 3);
}

TEST_F(TerminDlgTest, AlwaysMakesAYearlyHeadWithGeneratedOccurrences) {
    // Today is the series' first day, so its occurrences follow the head directly.
    const DatumZeit savedNow = Now;
    // Now and Today are globals shared with other tests, so their values are put back at the end.
    const Datum savedToday = Today;
    Now = DatumZeit{1997, 3, 10, 9, 0};
    // Datum takes year, day, month, unlike DatumZeit above, so both name 10 March 1997.
    Today = Datum{1997, 10, 3};
    for (const int factor : {1, 2}) {
        TerminListe.Clear();
        TerminListe.InitEmpty();
        RunForDay([factor](platform::Dialog& editor) {
            Type(editor, "", "", "Geburtstag");
            editor.ClickItem(Editor::kAlways);
            editor.TypeItemText(Editor::kFactor, std::to_string(factor));
            editor.ClickItem(Editor::kAdd);
        });
        // The head and 19 generated occurrences, for factor 2 just as for factor 1.
        ASSERT_EQ(TerminListe.Count(), 20) << factor;
        const TerminSatz& head = TerminListe.At(0);
        EXPECT_TRUE(head.IsSeriesHead());
        // A yearly head has no end date; the year field of its end holds the interval instead, so
        // factor 2 stores 2 and the next occurrence falls in 1999.
        EXPECT_EQ(head.end.year, factor);
        EXPECT_EQ(head.end.month, 0);
        EXPECT_EQ(head.end.day, 0);
        const TerminSatz& second = TerminListe.At(1);
        EXPECT_EQ(second.flags & (TF_YEARLY | TF_GENERATED), TF_YEARLY | TF_GENERATED);
        EXPECT_EQ(second.start.year, 1997 + factor);
        EXPECT_EQ(second.seriesId, head.seriesId);
    }
    Now = savedNow;
    Today = savedToday;
}

TEST_F(TerminDlgTest, RepetitionChoicesThatCannotWorkAreRefused) {
    // Both refusals leave the form as it is: first kAlways together with kManualDone, then the
    // factor 0. The step corrects the choice each time, and the last Add succeeds without the
    // description being typed again.
    boxes_.Expect(LoadLangText(1155), LoadLangText(1159));
    boxes_.Expect(LoadLangText(1158), LoadLangText(1159));
    RunForDay([](platform::Dialog& editor) {
        Type(editor, "", "", "Geburtstag");
        editor.ClickItem(Editor::kAlways);
        editor.ClickItem(Editor::kManualDone);
        editor.ClickItem(Editor::kAdd);
        editor.ClickItem(Editor::kAutoDone);
        editor.ClickItem(Editor::kCountRadio);
        editor.TypeItemText(Editor::kCount, "2");
        editor.ClickItem(Editor::kDaily);
        editor.TypeItemText(Editor::kFactor, "0");
        editor.ClickItem(Editor::kAdd);
        editor.TypeItemText(Editor::kFactor, "1");
        editor.ClickItem(Editor::kAdd);
    });
    EXPECT_EQ(StoredDates(), (std::vector<std::string>{"10.03.1997", "11.03.1997"}));
}

TEST_F(TerminDlgTest, RefusingOneOverlapInsertsNothingOfTheSeries) {
    TerminSatz meeting = HeadOn(1997, 3, 12);
    meeting.SetShortDescription("Sitzung");
    TerminListe.InsertSorted(meeting);
    const std::string question =
        FormatText(LoadLangText(1182), {long{12}, long{3}, long{1997}, long{10}, long{0}}) +
        FormatText(" - %2d:%02d", {long{11}, long{0}}) +
        FormatText(LoadLangText(1183), {std::string_view("Sitzung")});
    // The series would cover 10 to 14 March from 10:30 to 11:30, and its third day meets the
    // stored 10:00 to 11:00. After No, the two free days before it are not inserted either, and
    // the edits not taken over make Close ask.
    boxes_.Expect(question, LoadLangText(1112), platform::IDNO);
    ExpectUnsavedQuestion();
    RunForDay([](platform::Dialog& editor) {
        Type(editor, "10:30", "11:30", "Kurs");
        editor.TypeItemText(Editor::kCount, "5");
        editor.ClickItem(Editor::kDaily);
        editor.ClickItem(Editor::kAdd);
    });
    EXPECT_EQ(StoredDates(), (std::vector<std::string>{"12.03.1997"}));
}

TEST_F(TerminDlgTest, LoadingAnOrdinaryRecordAfterAYearlyOneResetsAlways) {
    TerminSatz yearly = HeadOn(1997, 3, 10);
    yearly.flags = TF_YEARLY;
    yearly.seriesId = 4;
    yearly.SetShortDescription("Jahrestag");
    TerminListe.InsertSorted(yearly);
    TerminSatz plain = HeadOn(1997, 3, 10);
    plain.start.hour = 15;
    plain.end.hour = 16;
    plain.SetShortDescription("Arzt");
    TerminListe.InsertSorted(plain);
    RunForDay([](platform::Dialog& editor) {
        // A failing ASSERT_EQ leaves just this step; the lambda in RunForDay still clicks Close
        // afterwards.
        ASSERT_EQ(editor.GetCount(Editor::kList), 2);
        // Row 1 is chosen first, then the yearly row 0, so that the last choice has to undo what
        // the yearly record set: the count option returns with a count of 1.
        editor.ChooseItem(Editor::kList, 1);
        editor.ChooseItem(Editor::kList, 0);
        EXPECT_EQ(editor.GetCheck(Editor::kAlways), 1);
        editor.ChooseItem(Editor::kList, 1);
        EXPECT_EQ(editor.GetItemText(Editor::kDescription, 80), "Arzt");
        EXPECT_EQ(editor.GetCheck(Editor::kAlways), 0);
        EXPECT_EQ(editor.GetCheck(Editor::kCountRadio), 1);
        EXPECT_EQ(editor.GetItemText(Editor::kCount, 80), "1");
    });
}

// The list has the focus when the editor opens, which makes its first row current with nothing selected.
TEST_F(TerminDlgTest, AClickOnTheFirstEntryLoadsItAndAllowsItsRemoval) {
    // Both start at 10:00, and equal starts keep the order of insertion, so Post is row 0 although
    // Arzt comes first in the alphabet.
    for (const char* description : {"Post", "Arzt"}) {
        TerminSatz record = HeadOn(1997, 3, 10);
        record.SetShortDescription(description);
        TerminListe.InsertSorted(record);
    }
    RunForDay([](platform::Dialog& editor) {
        EXPECT_EQ(editor.FocusedItem(), Editor::kList);
        editor.ChooseItem(Editor::kList, 0);
        EXPECT_EQ(editor.GetSelIndex(Editor::kList), 0);
        EXPECT_EQ(editor.GetItemText(Editor::kDescription, 80), "Post");
        EXPECT_TRUE(editor.IsItemEnabled(Editor::kRemove));
    });
}

TEST_F(TerminDlgTest, ChangeReplacesTheLoadedRecord) {
    InsertOnTheTenth("Post", 8, 9);
    InsertOnTheTenth("Arzt", 10, 11);
    const int result = RunForDay([](platform::Dialog& editor) {
        editor.ChooseItem(Editor::kList, 1);
        // 09:30 still lies after Post at 8:00, so the changed record keeps row 1; the count of 2
        // shows it was replaced, not added.
        editor.TypeItemText(Editor::kStartTime, "09:30");
        editor.ClickItem(Editor::kChange);
        EXPECT_EQ(editor.GetString(Editor::kList, 1), "09:30\t- 11:00\tArzt");
    });
    ASSERT_EQ(TerminListe.Count(), 2);
    EXPECT_EQ(TerminListe.At(1).start.minute, 30);
    EXPECT_EQ(std::string(TerminListe.At(0).shortDescription), "Post");
    EXPECT_EQ(result, 1);
}

TEST_F(TerminDlgTest, RemoveDeletesOnlyWhenTheSeriesDialogConfirms) {
    for (const int button : {platform::IDCANCEL, platform::IDOK}) {
        TerminListe.Clear();
        TerminListe.InitEmpty();
        for (const char* description : {"Post", "Arzt"}) {
            TerminSatz record = HeadOn(1997, 3, 10);
            record.SetShortDescription(description);
            TerminListe.InsertSorted(record);
        }
        std::string notes;
        const int result = RunForDay([this, button, &notes](platform::Dialog& editor) {
            // Queued from within the editor's step, so it stands behind the expectation for the
            // editor that RunForDay has queued.
            driver_.Expect(IDD_DELETE_SERIES,
                           [button](platform::Dialog& series) { series.ClickItem(button); });
            editor.ChooseItem(Editor::kList, 1);
            editor.ClickItem(Editor::kRemove);
            // The fields are emptied only by a removal; after Cancel the loaded record stays
            // shown.
            notes = editor.GetItemText(Editor::kDescription, 80);
            EXPECT_EQ(editor.GetCount(Editor::kList), TerminListe.Count());
        });
        const bool deleted = button == platform::IDOK;
        EXPECT_EQ(TerminListe.Count(), deleted ? 1 : 2);
        EXPECT_EQ(std::string(TerminListe.At(0).shortDescription), "Post");
        EXPECT_EQ(notes, deleted ? "" : "Arzt");
        EXPECT_EQ(result, deleted ? 1 : 0);
    }
}

TEST_F(TerminDlgTest, NotesNamingAnExistingProgramRemindAtTheStart) {
    const testsupport::TempDir directory; // of its own: tests run side by side
    const std::string program = directory.File("kalv-editor-prog");
    testsupport::WriteWholeFile(program, "x");
    RunForDay([&program](platform::Dialog& editor) {
        Type(editor, "10:00", "", "Sicherung");
        // A command stands in the notes as #[program arguments]. With one, the reminder is set to
        // the start itself, and the approval covers the whole command with its arguments.
        editor.TypeItemText(Editor::kNotes, "#[" + program + " /a /b]");
        editor.ClickItem(Editor::kAdd);
    });
    ASSERT_EQ(TerminListe.Count(), 1);
    EXPECT_NE(TerminListe.At(0).flags & TF_AUTOSTART, 0);
    EXPECT_EQ(TerminListe.At(0).reminder, TerminListe.At(0).start);
    EXPECT_TRUE(IsAutostartApproved(program + " /a /b")) << "what the user typed runs unasked";
}

TEST_F(TerminDlgTest, ACommandThatCameWithTheRecordStaysUnapprovedUntilTheUserTypesOne) {
    const testsupport::TempDir directory; // of its own: tests run side by side
    const std::string program = directory.File("kalv-editor-prog");
    testsupport::WriteWholeFile(program, "x");
    InsertOnTheTenth("Post", 8, 9);
    // Put into the store directly, so the user has typed none of its command.
    InsertOnTheTenth("Fremd", 10, 11, "#[" + program + " -x]");
    const auto changeTo = [this](const std::string& description, const std::string& notes) {
        RunForDay([&](platform::Dialog& editor) {
            editor.ChooseItem(Editor::kList, 1);
            editor.TypeItemText(Editor::kDescription, description);
            editor.TypeItemText(Editor::kNotes, notes);
            editor.ClickItem(Editor::kChange);
        });
    };

    // Typing the same notes again is no new command: the renamed record has TF_AUTOSTART, but -x
    // stays unapproved.
    changeTo("Umbenannt", "#[" + program + " -x]");
    EXPECT_EQ(std::string(TerminListe.At(1).shortDescription), "Umbenannt");
    EXPECT_NE(TerminListe.At(1).flags & TF_AUTOSTART, 0);
    EXPECT_FALSE(IsAutostartApproved(program + " -x"));

    // Approval belongs to the exact text with its arguments, so -y is approved and -x of the same
    // program is not.
    changeTo("Umbenannt", "#[" + program + " -y]");
    EXPECT_TRUE(IsAutostartApproved(program + " -y"));
    EXPECT_FALSE(IsAutostartApproved(program + " -x"));
}

} // namespace
