/*
 * Tests ClsListe, the appointment store kept in order of start time, and the RecordSequence type
 * with its stable identities. Records sit at positions 0 to End() - 1, and End() itself holds a
 * zero record that stops every walk. A cursor marks the current record: insertions leave it on the
 * new record, deletions on the one that follows. Positions shift with each change, whereas a
 * RecordId keeps naming the same record. The fixture pins the clock, scripts message boxes and
 * counts the notices sent to the frame window.
 */
#include "calendar/Benutzer.h"
#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/Optionen.h"
#include "calendar/RecordFileFormat.h"

#include "AppointmentTestSupport.h"
#include "LanguageGuard.h"
#include "platform/Charset.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Expected box texts are written as UTF-8 here and must be converted to code page 1252 before they
// are compared.
std::string Ansi(const char* utf8) {
    return platform::Utf8ToCp1252(utf8);
}

// The members are built before SetUp runs, so UpdateNowAndToday already reads the pinned clock,
// 10.03.2026 12:00. TearDown puts the category mask back because some tests narrow it, and it
// turns every failure of the box script into a test failure.
class TerminListeTest : public ::testing::Test {
protected:
    void SetUp() override { UpdateNowAndToday(); }
    void TearDown() override {
        Optionen.ActiveCategories = 0xFFFF;
        for (const std::string& failure : boxes.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Each id gets a day of its own, counted up from 1 March, so in an empty store the position of
    // a record equals its index in the list.
    void FillWithIds(std::initializer_list<int> ids) {
        int day = 1;
        for (int id : ids) {
            TerminSatz r = Termin(2026, 3, day++, 9, 0, "x");
            r.seriesId = static_cast<std::int16_t>(id);
            store.InsertSorted(r);
        }
    }

    LanguageGuard language;
    platform::MessageBoxScript boxes;
    testsupport::ClockGuard clock{2026, 3, 10, 12, 0};
    FrameRecorder frame;
    ClsListe store;
};

TEST_F(TerminListeTest, EmptyStoreHasOnlyTheZeroRecord) {
    EXPECT_TRUE(store.First().IsZero());
    EXPECT_EQ(store.End(), 0);
    TerminSatz buffer;
    EXPECT_EQ(store.NextMatch(buffer, false, false), kNoRecord);
    EXPECT_EQ(store.NewSeriesId(), 1);
    EXPECT_TRUE(store.Next().IsZero()) << "Next stays on the zero record";
    EXPECT_EQ(store.Capacity(), 63);
    EXPECT_FALSE(store.IsModified());
}

// Once the store holds a record, 1 is not handed out even when free: {5} gives 2. Gaps are filled
// first, so {1, 3} gives 2 and {1, 2, 3} gives 4. With a single record, cursor position 1 is the
// zero record, and that has to be preserved too.
TEST_F(TerminListeTest, NewSeriesIdIsTheSmallestFreeFromTwo) {
    struct Case {
        std::initializer_list<int> ids;
        int expected;
    };
    for (const Case& c :
         {Case{{1, 2, 3}, 4}, Case{{1, 3}, 2}, Case{{5}, 2}, Case{{2, 3, 4}, 5}, Case{{0}, 2}}) {
        store.InitEmpty();
        FillWithIds(c.ids);
        store.SetCursor(1);
        EXPECT_EQ(store.NewSeriesId(), c.expected);
        EXPECT_EQ(store.Cursor(), 1) << "the cursor is preserved";
    }
}

TEST_F(TerminListeTest, SortedInsertionKeepsTheOrderOfEqualStartsAndMatchesALinearWalk) {
    // The fixed seed repeats the same run. Two months, three days and two hours make only 12
    // different starts for 300 records, so ties are plentiful, and the running number in the
    // description shows their order.
    std::mt19937 random(7);
    std::vector<TerminSatz> inserted;
    for (int i = 0; i < 300; ++i) {
        TerminSatz r = Termin(2026, 1 + static_cast<int>(random() % 2), 1 + static_cast<int>(random() % 3),
                              8 + static_cast<int>(random() % 2), 0, std::to_string(i).c_str());
        ASSERT_TRUE(store.InsertSorted(r));
        EXPECT_STREQ(store.Current().shortDescription, r.shortDescription) << "cursor on the new record";
        inserted.push_back(r);
    }
    // A stable sort of the insertion order is the reference: among equal starts the record
    // inserted later must stand later.
    std::stable_sort(inserted.begin(), inserted.end(), [](const TerminSatz& a, const TerminSatz& b) {
        return CompareDateTime(a.start, b.start) < 0;
    });
    ASSERT_EQ(store.Count(), 300);
    for (int i = 0; i < 300; ++i) {
        EXPECT_STREQ(store.At(i).shortDescription, inserted[static_cast<std::size_t>(i)].shortDescription)
            << i;
    }
    EXPECT_TRUE(store.At(store.End()).IsZero());
}

TEST_F(TerminListeTest, GrowthKeepsCursorAndSavedCursorsOnTheirRecords) {
    // The zero record takes a slot as well, so 62 records fill a capacity of 63 and the next
    // insertion has to grow it to 113. The starts rise with i, which puts record "i" at position
    // i.
    for (int i = 0; i < 62; ++i) {
        store.InsertSorted(Termin(2026, 1, 1 + i / 24, i % 24, 0, std::to_string(i).c_str()));
    }
    ASSERT_EQ(store.Capacity(), 63);
    store.SetCursor(10);
    const std::string saved10 = store.Current().shortDescription;
    store.PushCursor();
    store.SetCursor(30);
    const std::string saved30 = store.Current().shortDescription;
    store.PushCursor();
    store.SetCursor(40);
    // InsertAtCursor goes by the cursor and not by the date: 15 January lands at position 40 among
    // records of 2 January, and "40" moves to 41.
    ASSERT_TRUE(store.InsertAtCursor(Termin(2026, 1, 15, 23, 0, "new")));
    EXPECT_EQ(store.Capacity(), 113);
    EXPECT_EQ(store.Count(), 63);
    EXPECT_STREQ(store.Current().shortDescription, "new");
    EXPECT_STREQ(store.At(41).shortDescription, "40") << "the records behind moved up one slot";
    // Saved cursors come back last in, first out, and both must still find their records after the
    // growth. Position 30 lies before the insertion, so it has not shifted.
    store.PopCursor();
    EXPECT_EQ(store.Current().shortDescription, saved30);
    store.PopCursor();
    EXPECT_EQ(store.Current().shortDescription, saved10);
}

TEST_F(TerminListeTest, DeletionMovesTheFollowingRecordsDown) {
    store.InsertSorted(Termin(2026, 1, 1, 9, 0, "a"));
    store.InsertSorted(Termin(2026, 1, 2, 9, 0, "b"));
    store.InsertSorted(Termin(2026, 1, 3, 9, 0, "c"));
    store.SetCursor(1);
    // DeleteCurrent returns the record that moved into the gap, here "c", not the deleted one.
    EXPECT_STREQ(store.DeleteCurrent().shortDescription, "c");
    EXPECT_EQ(Descriptions(store), (std::vector<std::string>{"a", "c"}));
    store.First();
    store.DeleteCurrent();
    store.First();
    // Deleting the last remaining record leaves the cursor on the zero record, which cannot be
    // deleted itself.
    EXPECT_TRUE(store.DeleteCurrent().IsZero());
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.End(), 0);
    EXPECT_TRUE(store.At(0).IsZero());
    EXPECT_TRUE(store.IsModified());
}

TEST_F(TerminListeTest, TheFrameHearsOfEveryInsertionAndDeletion) {
    CurrentUser.userCode[0] = 'A';
    CurrentUser.userCode[1] = 'B';
    CurrentUser.userCode[2] = 'C';
    store.InsertSorted(Termin(2026, 1, 1, 9, 0, "a"));
    EXPECT_EQ(frame.recalcs, 1) << "sent, so it has arrived when the insertion returns";
    // The new record carries the code of the current user, which is why userCode is set before the
    // insertion.
    EXPECT_STREQ(store.At(0).creatorCode, "ABC");
    store.InsertAtCursor(Termin(2026, 1, 1, 8, 0, "b"));
    store.DeleteCurrent();
    EXPECT_EQ(frame.recalcs, 3);
    store.SetCursor(store.End());
    store.DeleteCurrent(); // on the zero record: nothing to delete, nothing to tell
    EXPECT_EQ(frame.recalcs, 3);
}

TEST_F(TerminListeTest, WithoutAFrameNothingIsSent) {
    // FrameHwnd is global, so the handle is kept and put back before the fixture is torn down. The
    // recorder still exists meanwhile, and its count of 0 proves that nothing was sent.
    const platform::WindowHandle frameHandle = FrameHwnd;
    FrameHwnd = platform::kNoWindow;
    store.InsertSorted(Termin(2026, 1, 1, 9, 0, "a"));
    store.First();
    store.DeleteCurrent();
    FrameHwnd = frameHandle;
    EXPECT_EQ(frame.recalcs, 0);
}

TEST_F(TerminListeTest, AFullStoreRefusesTheNextRecordAndStaysAsItWas) {
    for (int i = 0; i < recordfile::kMaxRecords; ++i) {
        store.SetCursor(store.End());
        ASSERT_TRUE(store.InsertAtCursor(Termin(2026, 1, 1, 9, 0, "x")));
    }
    store.SetCursor(5);
    // Filling the store has already sent notices, so the refused insertion is measured against the
    // count reached here.
    const int recalcs = frame.recalcs;
    boxes.Expect(Ansi("Freier Speicher ist nicht ausreichend."), Ansi("Achtung!"), platform::IDOK,
                 platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION);
    EXPECT_FALSE(store.InsertSorted(Termin(2027, 1, 1, 9, 0, "one too many")));
    EXPECT_EQ(store.Count(), recordfile::kMaxRecords);
    EXPECT_EQ(frame.recalcs, recalcs);
    EXPECT_TRUE(store.At(store.End()).IsZero());
}

// The rows with TF_NO_END or TF_NO_TIME store an end at 1:00, long before the pinned 12:00. That
// they are still CS_OPEN on day 10 shows that the stored end is ignored for them. CS_DONE appears
// only while the end is still ahead; afterwards the result is CS_OVER.
TEST_F(TerminListeTest, CompletionStateFollowsEndTimeAndDoneMarks) {
    struct Case {
        int day, endHour;
        std::uint16_t flags;
        int expected;
    };
    // Now is 10.03.2026 12:00.
    const Case cases[] = {
        {10, 12, 0, CS_OVER},                       // ending now counts as over
        {10, 13, 0, CS_OPEN},                       // still running
        {9, 10, TF_MANUAL_DONE, CS_OPEN},           // passed, but must be marked done
        {9, 10, TF_MANUAL_DONE | TF_DONE, CS_OVER}, // marked done afterwards
        {11, 10, TF_DONE, CS_DONE},                 // done ahead of time
        {10, 1, TF_NO_END, CS_OPEN},                // a point in time lasts to 23:59
        {10, 1, TF_NO_TIME, CS_OPEN},               // as does a whole-day entry
        {9, 1, TF_NO_END, CS_OVER},
    };
    for (const Case& c : cases) {
        TerminSatz r = Termin(2026, 3, c.day, 9, 0, "x", c.endHour, 0);
        r.flags = c.flags;
        EXPECT_EQ(ClsListe::CompletionState(r), c.expected) << c.day << " " << c.endHour << " " << c.flags;
    }
}

TEST_F(TerminListeTest, OverlapIsAskedWithTheOtherAppointmentAndTheAnswerDecides) {
    // In order of start the store becomes Urlaub 0, Anruf 1, Zahnarzt 2, privat 3. Urlaub covers
    // the whole day, yet the rows that expect no question show that such an entry never counts as
    // an overlap.
    store.InsertSorted(Termin(2026, 3, 5, 11, 0, "Zahnarzt", 12, 0));
    TerminSatz moment = Termin(2026, 3, 5, 10, 30, "Anruf");
    moment.flags = TF_NO_END;
    store.InsertSorted(moment);
    TerminSatz allDay = Termin(2026, 3, 5, 0, 0, "Urlaub", 23, 59);
    allDay.flags = TF_NO_TIME;
    store.InsertSorted(allDay);
    TerminSatz hidden = Termin(2026, 3, 5, 14, 0, "privat");
    hidden.flags = 3 << TF_CATEGORY_SHIFT;
    store.InsertSorted(hidden);
    // Clearing bit 3 gives 0xFFF7 and hides category 3, so "privat" cannot cause a question.
    Optionen.ActiveCategories = 0xFFFF & ~(1u << 3);
    store.SetCursor(2);

    struct Case {
        TerminSatz record;
        std::uint16_t flags;
        bool asked;
    };
    const Case cases[] = {
        {Termin(2026, 3, 5, 9, 0, "touching", 10, 30), 0, false},          // ends where the moment is
        {Termin(2026, 3, 5, 12, 0, "after", 13, 0), 0, false},             // starts where Zahnarzt ends
        {Termin(2026, 3, 5, 14, 0, "hidden", 15, 0), 0, false},            // only a hidden one there
        {Termin(2026, 3, 5, 9, 0, "stale end", 11, 30), TF_NO_END, false}, // a moment at 9:00
        {Termin(2026, 3, 5, 10, 30, "same moment", 10, 30), TF_NO_END, true},
        {Termin(2026, 3, 5, 11, 59, "inside", 12, 0), TF_NO_END, true},
        {Termin(2026, 3, 5, 10, 0, "around", 12, 30), 0, true},
    };
    // The texts of the question are checked below; here every question is answered No.
    platform::MessageBoxScript answers;
    for (const Case& c : cases) {
        TerminSatz r = c.record;
        r.flags = c.flags;
        // Shown() keeps growing over the rows, so only the difference belongs to this one.
        // "around" meets both Anruf and Zahnarzt but is asked once, because the first No ends the
        // check.
        const std::size_t before = answers.Shown().size();
        EXPECT_EQ(store.CheckOverlap(r), c.asked) << r.shortDescription;
        EXPECT_EQ(answers.Shown().size() - before, c.asked ? 1u : 0u) << r.shortDescription;
    }
    EXPECT_EQ(store.Cursor(), 2);
}

TEST_F(TerminListeTest, OverlapQuestionNamesTheOtherAppointmentDayFirst) {
    store.InsertSorted(Termin(2026, 3, 5, 11, 0, "Zahnarzt", 12, 15));
    // The identity has to be read from the stored record, on which the insertion left the cursor.
    // It later tells CheckOverlap which record is being edited, so that an appointment does not
    // collide with itself.
    const RecordId dentist = store.Current().Identity();
    TerminSatz moment = Termin(2026, 3, 6, 8, 5, "Anruf");
    moment.flags = TF_NO_END;
    store.InsertSorted(moment);
    // Day and hour are padded with a blank to two places, hence " 5.03.2026" here and three blanks
    // before 8:05 below. An entry with TF_NO_END shows its start alone, without a range.
    boxes.Expect(Ansi("Überschneidung mit dem Termin\n 5.03.2026  11:00 - 12:15 Uhr\n'Zahnarzt'.\n"
                      "Termin trotzdem übernehmen?"),
                 Ansi("Warnung"), platform::IDYES);
    EXPECT_FALSE(store.CheckOverlap(Termin(2026, 3, 5, 10, 0, "neu", 11, 30))) << "Yes accepts";
    boxes.Expect(
        Ansi("Überschneidung mit dem Termin\n 6.03.2026   8:05 Uhr\n'Anruf'.\nTermin trotzdem übernehmen?"),
        Ansi("Warnung"), platform::IDNO);
    EXPECT_TRUE(store.CheckOverlap(Termin(2026, 3, 6, 8, 0, "neu", 9, 0))) << "No refuses";
    EXPECT_FALSE(store.CheckOverlap(Termin(2026, 3, 5, 10, 0, "edited", 11, 30), dentist))
        << "the edited one is left out";
}

TEST_F(TerminListeTest, DayWalkPassesHiddenCategoriesAndStopsAfterTheDay) {
    const int categories[] = {1, 0, 1, 0, 0};
    const int days[] = {4, 5, 5, 5, 6};
    for (int i = 0; i < 5; ++i) {
        TerminSatz r = Termin(2026, 3, days[i], 8 + i, 0, std::to_string(i).c_str());
        r.flags = static_cast<std::uint16_t>(categories[i] << TF_CATEGORY_SHIFT);
        store.InsertSorted(r);
    }
    Optionen.ActiveCategories = 0x0001; // only category 0
    // The buffer carries the wanted day into NextMatch and the match out of it. Since a match lies
    // on that same day, the buffer can go straight into the next call.
    TerminSatz buffer = Termin(2026, 3, 5, 0, 0, "");
    std::vector<std::string> found;
    store.First();
    // NextMatch steps past its match by itself, so the loop never moves the cursor. Records 0 and
    // 2 are hidden by their category, 1 and 3 match, and record 4 on 6 March ends the walk.
    while (store.NextMatch(buffer, true, true) != kNoRecord) {
        found.emplace_back(buffer.shortDescription);
    }
    EXPECT_EQ(found, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(store.Cursor(), 4) << "left on the first record after the day";

    store.SetCursor(store.FirstAtOrAfter(DatumZeit{2026, 3, 5, 0, 0}));
    EXPECT_EQ(store.Cursor(), 1) << "the first record of the day, found by binary search";
    buffer = Termin(2026, 3, 5, 0, 0, "");
    EXPECT_EQ(store.NextMatch(buffer, false, false), 1) << "without day-only any record matches";
    EXPECT_EQ(store.FirstAtOrAfter(DatumZeit{2027, 1, 1, 0, 0}), store.End());
}

TEST_F(TerminListeTest, CategoryMaskSelectsWhatIsShown) {
    TerminSatz r;
    for (int category = 0; category < 16; ++category) {
        // The priority bits are all set, to show that they do not leak into the category number.
        r.flags = static_cast<std::uint16_t>(category << TF_CATEGORY_SHIFT | TF_PRIORITY_MASK);
        Optionen.ActiveCategories = 0xFFFF;
        EXPECT_TRUE(IsCategoryVisible(r));
        Optionen.ActiveCategories = 0x0001;
        EXPECT_EQ(IsCategoryVisible(r), category == 0);
    }
}

TEST_F(TerminListeTest, CountSeriesCountsFromTheCursor) {
    // From position 2 the sevens at 2 and 3 are counted; from the start the one at 0 joins them.
    FillWithIds({7, 3, 7, 7, 2});
    store.SetCursor(2);
    EXPECT_EQ(store.CountSeries(7), 2);
    EXPECT_EQ(store.Cursor(), 2);
    store.First();
    EXPECT_EQ(store.CountSeries(7), 3);
}

TEST_F(TerminListeTest, CopiesOwnTheirNotes) {
    TerminSatz r = Termin(2026, 3, 5, 9, 0, "a");
    r.SetNotes(std::string(300, 'n'));
    EXPECT_EQ(r.notesBlocks, 2);
    // The same record goes in twice. Deleting the first copy, or changing r afterwards, must not
    // touch the notes of the second.
    store.InsertSorted(r);
    store.InsertSorted(r);
    store.First();
    store.DeleteCurrent();
    EXPECT_EQ(store.At(0).notes, std::string(300, 'n'));
    r.SetNotes("short");
    EXPECT_EQ(r.notesBlocks, 0);
    EXPECT_EQ(store.At(0).notes.size(), 300u);
}

TEST_F(TerminListeTest, ClearLeavesAStoreThatStillWalksAndGrows) {
    store.InsertSorted(Termin(2026, 3, 5, 9, 0, "a"));
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    // Clear drops the capacity to 0, unlike a new store with 63, but the zero record must remain
    // readable and the next insertion must grow the store from nothing.
    EXPECT_EQ(store.Capacity(), 0);
    EXPECT_FALSE(store.IsModified());
    EXPECT_TRUE(store.First().IsZero());
    EXPECT_TRUE(store.InsertSorted(Termin(2026, 3, 5, 9, 0, "b")));
    EXPECT_EQ(store.Count(), 1);
}

} // namespace

namespace {

// The pieces split and vanish as records come and go; every position must still name the right record.
TEST_F(TerminListeTest, IdentitiesSurviveInsertionsDeletionsGrowthAndReplacement) {
    store.InsertSorted(Termin(2026, 3, 5, 9, 0, "X"));
    const RecordId x = store.Current().Identity();
    store.InsertSorted(Termin(2026, 3, 6, 9, 0, "Y"));
    const RecordId y = store.Current().Identity();
    ASSERT_NE(x, kNoRecordId);
    ASSERT_NE(x, y);
    // Many records in front of both, equal starts among them, and growth past the first capacity.
    for (int i = 0; i < 120; ++i) {
        // Each of the five days gets 24 records. The 96 of days 1 to 4 push X from position 0 to
        // 96, the 24 with its own start queue behind it, and Y ends at 121.
        store.InsertSorted(Termin(2026, 3, 1 + i % 5, 9, 0, std::to_string(i).c_str()));
    }
    EXPECT_STREQ(store.At(store.PositionOf(x)).shortDescription, "X");
    EXPECT_STREQ(store.Find(y)->shortDescription, "Y");

    // A copy inserted is a new record with an identity of its own.
    ASSERT_TRUE(store.InsertSorted(*store.Find(x)));
    // The record passed in lives in this very store and already has identity x, so the insertion
    // must neither take over that identity nor lose its source while making room.
    const RecordId copy = store.Current().Identity();
    EXPECT_NE(copy, x);
    EXPECT_EQ(store.Find(copy)->Identity(), copy);

    // Replacing re-sorts the record under the same identity; the cursor ends on it.
    TerminSatz moved = *store.Find(x);
    // Day 20 lies behind every other record, Y on day 6 included, so the replaced record must
    // become the last one before the zero record.
    moved.start.day = 20;
    ASSERT_TRUE(store.Replace(x, moved));
    EXPECT_EQ(store.Cursor(), store.End() - 1);
    EXPECT_EQ(store.Current().Identity(), x);
    EXPECT_EQ(store.Find(x)->start.day, 20);
    EXPECT_STREQ(store.Find(copy)->shortDescription, "X") << "the copy stays where it was";
    EXPECT_EQ(store.Count(), 123);

    store.SetCursorTo(y);
    store.DeleteCurrent();
    EXPECT_EQ(store.Find(y), nullptr);
    EXPECT_EQ(store.PositionOf(y), kNoRecord);
    // A lookup that fails must leave cursor and count alone, so both are compared after the two
    // refused calls.
    const RecordPos cursor = store.Cursor();
    EXPECT_FALSE(store.SetCursorTo(y));
    EXPECT_FALSE(store.Replace(y, moved));
    EXPECT_EQ(store.Cursor(), cursor);
    EXPECT_EQ(store.Count(), 122);

    // Identities are never given twice, also not after the store was emptied.
    store.InitEmpty();
    EXPECT_EQ(store.Find(x), nullptr);
    store.InsertSorted(Termin(2026, 3, 5, 9, 0, "neu"));
    EXPECT_NE(store.Current().Identity(), x);
    EXPECT_NE(store.Current().Identity(), copy);
}

TEST_F(TerminListeTest, PositionOfFindsARecordWhoseStartWasChangedInPlace) {
    for (int day = 1; day <= 9; ++day) {
        store.InsertSorted(Termin(2026, 3, day, 9, 0, std::to_string(day).c_str()));
    }
    store.SetCursor(2);
    const RecordId third = store.Current().Identity();
    // The record now claims 28 March but still stands at position 2, out of order. A search by
    // start time alone would look near the end and miss it.
    store.Current().start.day = 28;
    EXPECT_EQ(store.PositionOf(third), 2);
}

// Runs random changes on a RecordSequence and on plain vectors in parallel, then compares the two.
// About a third of the 6000 steps erase, so the sequence grows from 300 records to roughly 2300.
TEST(RecordSequenceTest, PositionsFollowInsertionsAndDeletionsAnywhere) {
    RecordSequence sequence;
    std::vector<int> model;
    std::vector<RecordId> identities; // in step with model
    std::vector<RecordId> erased;
    std::mt19937 random(11);
    auto record = [](int n) {
        TerminSatz r;
        r.seriesId = static_cast<std::int16_t>(n);
        return r;
    };
    // Filled as a file fills it, then changed record by record; an erased identity may come back, as a
    // replaced record does.
    OwnedRecords loaded;
    for (int n = 0; n < 300; ++n) {
        loaded.push_back(sequence.Memory().New(record(-n)));
        model.push_back(-n);
    }
    sequence.Assign(std::move(loaded), sequence.Memory());
    for (std::size_t i = 0; i < sequence.Size(); ++i) {
        identities.push_back(sequence[i].Identity());
    }
    for (int step = 0; step < 6000; ++step) {
        // An empty model never erases. Insertions may also go behind the last record, hence the
        // extra 1 below, which keeps the divisor from being 0 as well.
        const bool erase = !model.empty() && random() % 3 == 0;
        const std::size_t at = random() % (model.size() + (erase ? 0 : 1));
        if (erase) {
            sequence.Erase(at);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            // The identity must be saved before the next line removes it from the parallel vector.
            erased.push_back(identities[at]);
            identities.erase(identities.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            // One insertion in four asks for the identity erased last, if there is one. It then
            // leaves the erased list, so the final check expects only identities without a record
            // to be missing.
            const RecordId wanted = !erased.empty() && random() % 4 == 0 ? erased.back() : kNoRecordId;
            const RecordId identity = sequence.Insert(at, record(step), wanted);
            if (wanted != kNoRecordId) {
                ASSERT_EQ(identity, wanted);
                erased.pop_back();
            }
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), step);
            identities.insert(identities.begin() + static_cast<std::ptrdiff_t>(at), identity);
        }
    }
    ASSERT_EQ(sequence.Size(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i) {
        // Comparing addresses proves that Find leads to the very element at this position, not
        // just to an equal one.
        ASSERT_EQ(sequence.Find(identities[i]), &sequence[i]) << i;
    }
    for (const RecordId identity : erased) {
        ASSERT_EQ(sequence.Find(identity), nullptr) << identity;
    }
    for (std::size_t i = 0; i < model.size(); i += 7) {
        EXPECT_EQ(sequence[i].seriesId, static_cast<std::int16_t>(model[i])) << i;
    }
    std::vector<int> walked;
    sequence.ForEach(0, [&walked](const TerminSatz& r) { walked.push_back(r.seriesId); });
    std::vector<int> expected;
    for (int n : model) {
        expected.push_back(static_cast<std::int16_t>(n));
    }
    EXPECT_EQ(walked, expected);
}

} // namespace
