/*
 * Checks the address store and the functions that work on a single address. The store tests share
 * a fixture that gives each of them an empty store and a script of expected message boxes, which
 * is checked when the test ends. Much rests on the zero record, a record with an empty sort key
 * that stands behind the last address and ends a walk with First and Next. The tests for
 * summaries, group masks and text search need no store and compare inputs with expected results.
 */
#include "calendar/ClsAdrListe.h"

#include "LanguageGuard.h"
#include "platform/Charset.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

AdressSatz Address(std::string_view sort, std::string_view name = {}) {
    AdressSatz r;
    SetFieldText(r.Sort, sort);
    SetFieldText(r.Name1, name);
    return r;
}

// The keys of the store in store order, walked the way the dialogs walk it: First, then Next until the empty
// key.
std::vector<std::string> WalkedNames(ClsAdrListe& store) {
    std::vector<std::string> names;
    // No check for an empty store is needed: First then returns the zero record, which ends the
    // loop at once. The walk moves the store's cursor, so a test that depends on the cursor has to
    // set it again afterwards.
    for (AdressSatz* r = store.First(); r->Sort[0] != '\0'; r = store.Next())
        names.emplace_back(FieldText(r->Name1));
    return names;
}

class AdressListeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.InitEmpty()); }
    // The streamed front() is evaluated only when the check fails, so it is not called on an empty
    // list.
    void TearDown() override { EXPECT_TRUE(boxes.Failures().empty()) << boxes.Failures().front(); }

    platform::MessageBoxScript boxes;
    ClsAdrListe store;
};

TEST_F(AdressListeTest, EmptyStoreShowsOnlyTheZeroRecord) {
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.Capacity(), 63);
    EXPECT_EQ(store.First()->Sort[0], '\0');
    // Next at the zero record stays on a zero record instead of running past the end.
    EXPECT_EQ(store.Next()->Sort[0], '\0');
    EXPECT_EQ(store.InsertSorted(Address("M", "first")), 0);
    EXPECT_TRUE(store.IsModified());
}

TEST_F(AdressListeTest, SortedInsertionGoesBehindEqualKeysAndBeforeGreaterOnes) {
    store.InsertSorted(Address("Meier", "m1"));
    store.InsertSorted(Address("Zorn", "z"));
    // InsertSorted returns the index of the new record: Meier is at 0 and Zorn at 1, so the second
    // Meier goes between them.
    EXPECT_EQ(store.InsertSorted(Address("Meier", "m2")), 1);
    EXPECT_EQ(store.InsertSorted(Address("Adam", "a")), 0);
    // Language order, not byte order: Ä sorts with A, lower case before upper case.
    EXPECT_EQ(store.InsertSorted(Address("\xC4rger", "ae")), 1);
    // The order is now Adam, Ärger, Meier, Meier, Zorn; meier sorts before both Meier entries and
    // lands at 2.
    EXPECT_EQ(store.InsertSorted(Address("meier", "m0")), 2);
    EXPECT_EQ(WalkedNames(store), (std::vector<std::string>{"a", "ae", "m0", "m1", "m2", "z"}));
}

TEST_F(AdressListeTest, StoreOutOfKeyOrderInsertsWhereAWalkFromTheFirstStops) {
    // A file keeps its own order; InsertAtCursor can build the same.
    store.First();
    store.InsertAtCursor(Address("C", "c"));
    store.InsertAtCursor(Address("A", "a"));
    // These two steps bring the cursor to the zero record, so B goes in behind C as the last
    // record.
    store.Next();
    store.Next();
    store.InsertAtCursor(Address("B", "b"));
    ASSERT_EQ(WalkedNames(store), (std::vector<std::string>{"a", "c", "b"}));
    // The walk passes A and stops at C, the first greater key, though B stands behind it.
    EXPECT_EQ(store.InsertSorted(Address("B", "new")), 1);
}

TEST_F(AdressListeTest, GrowthKeepsTheZeroRecordAndEverySavedCursor) {
    // Each pair is the capacity before and after one insertion into a full store. The second round
    // goes on with the 63 records that the first one leaves.
    const std::vector<std::pair<int, int>> growthPoints = {{63, 113}, {113, 163}};
    for (const auto& [before, after] : growthPoints) {
        // Keys run from K1000 to K1112 and have one length, so text order equals number order and
        // each insertion appends. The name is the record's index.
        while (store.Count() < before)
            store.InsertSorted(
                Address("K" + std::to_string(1000 + store.Count()), std::to_string(store.Count())));
        ASSERT_EQ(store.Capacity(), before);
        store.First();
        for (int i = 0; i < 10; ++i)
            store.Next();
        // Index 10 is saved first and index 0 second, and they come back in reverse. Growth may
        // move the records in memory, so a saved cursor must lead to its record and not to an old
        // address.
        store.PushCursor();
        store.First();
        store.PushCursor();
        store.InsertSorted(Address("K9999", "last"));
        EXPECT_EQ(store.Capacity(), after);
        store.PopCursor();
        EXPECT_STREQ(store.Current()->Name1, "0");
        store.PopCursor();
        EXPECT_STREQ(store.Current()->Name1, "10");
        EXPECT_STREQ(store.At(store.Count() - 1).Name1, "last");
        EXPECT_EQ(store.At(store.Count()).Sort[0], '\0');
        // Move the marker out of the way so the next round appends behind the numbered keys.
        store.SetCursor(&store.At(store.Count() - 1));
        store.DeleteCurrent();
    }
}

TEST_F(AdressListeTest, RemovingLeavesTheZeroRecordBehindTheNewLast) {
    store.InsertSorted(Address("A", "a"));
    store.InsertSorted(Address("B", "b"));
    store.SetCursor(&store.At(1));
    // The record behind a deleted one takes its place under the cursor; behind the last address
    // that is the zero record.
    EXPECT_EQ(store.DeleteCurrent()->Sort[0], '\0');
    EXPECT_EQ(store.Count(), 1);
    EXPECT_EQ(WalkedNames(store), std::vector<std::string>{"a"});

    store.First();
    EXPECT_EQ(store.DeleteCurrent()->Sort[0], '\0');
    EXPECT_EQ(store.Count(), 0);
    // At the zero record there is nothing to remove: the end marker stays.
    store.DeleteCurrent();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.First()->Sort[0], '\0');
}

TEST_F(AdressListeTest, CursorIgnoresPointersOutsideTheStore) {
    store.InsertSorted(Address("A", "a"));
    AdressSatz elsewhere;
    store.SetCursor(&elsewhere);
    store.SetCursor(nullptr);
    EXPECT_STREQ(store.Current()->Name1, "a");
    store.PopCursor(); // nothing saved: nothing changes
    EXPECT_STREQ(store.Current()->Name1, "a");
}

TEST_F(AdressListeTest, AnEmptySortKeyIsFilledSoThatItCannotEndTheWalk) {
    // The key is filled from Firma, which gives Musterbau here, and becomes a question mark when
    // there is nothing to take. Left empty, the record would look like the zero record and hide
    // those behind it.
    AdressSatz firm = Address("");
    SetFieldText(firm.Firma, "Musterbau GmbH");
    store.InsertSorted(firm);
    store.InsertSorted(Address("", ""));
    store.InsertSorted(Address("Z", "z"));
    EXPECT_EQ(WalkedNames(store).size(), 3u);
    EXPECT_STREQ(store.At(0).Sort, "?");
    EXPECT_STREQ(store.At(1).Sort, "Musterbau");
}

TEST_F(AdressListeTest, NotesAreCopiedWithTheRecord) {
    AdressSatz r = Address("A", "a");
    r.Bemerk = std::string(600, 'x');
    store.InsertSorted(r);
    r.Bemerk = "changed";
    // The source may be shifted by its own insertion, so its contents have to be copied before
    // that happens.
    store.InsertSorted(store.At(0)); // a copy of a record inside the store
    EXPECT_EQ(store.At(0).Bemerk, std::string(600, 'x'));
    EXPECT_EQ(store.At(1).Bemerk, std::string(600, 'x'));
    EXPECT_EQ(store.At(0).Blocks(), 3);
}

TEST_F(AdressListeTest, NewIdsStartAtOneAndReuseFreedNumbersButOne) {
    EXPECT_EQ(store.NewId(), 1);
    for (std::uint16_t id : {1, 2, 3}) {
        AdressSatz r = Address("A");
        r.Id = id;
        store.InsertSorted(r);
    }
    // NewId reserves nothing: it looks at the ids in use. With 1 to 3 taken it gives 4, and once
    // id 2 is deleted it fills that gap first.
    EXPECT_EQ(store.NewId(), 4);
    store.SetCursor(&store.At(1)); // id 2
    store.DeleteCurrent();
    EXPECT_EQ(store.NewId(), 2);
    store.First(); // id 1
    store.DeleteCurrent();
    // Id 1 is free as well by now, yet 2 is given while the record with id 3 remains.
    EXPECT_EQ(store.NewId(), 2);
}

TEST_F(AdressListeTest, FullStoreRefusesOneMoreAndStaysAsItWas) {
    // A letter, five digits and the ending zero need 7 bytes. The leading zeros make text order
    // equal number order, so the insertions append.
    char key[10];
    for (int i = 0; i < ClsAdrListe::kMaxCount; ++i) {
        std::snprintf(key, sizeof key, "K%05d", i);
        store.InsertSorted(Address(key));
    }
    ASSERT_EQ(store.Count(), ClsAdrListe::kMaxCount);
    store.First();
    store.Next();
    store.PushCursor();
    LanguageGuard language;
    boxes.Expect(platform::Utf8ToCp1252("Freier Speicher ist nicht ausreichend."), "Achtung!", platform::IDOK,
                 platform::MB_TASKMODAL | platform::MB_ICONWARNING);
    // Key A would go in at index 0 and shift every record, so a half-done insertion would show in
    // the first key and in the saved cursor.
    EXPECT_EQ(store.InsertSorted(Address("A")), -1);
    EXPECT_EQ(store.Count(), ClsAdrListe::kMaxCount);
    EXPECT_STREQ(store.At(0).Sort, "K00000");
    store.PopCursor();
    EXPECT_STREQ(store.Current()->Sort, "K00001");
}

TEST_F(AdressListeTest, ClearLeavesNoBlockAndNoChanges) {
    store.InsertSorted(Address("A"));
    store.Clear();
    EXPECT_FALSE(store.HasBlock());
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.Capacity(), 0);
    EXPECT_FALSE(store.IsModified());
    // Even without a block First returns a record to look at, so walking a cleared store needs no
    // special case.
    EXPECT_EQ(store.First()->Sort[0], '\0');
}

TEST(AdressSummary, PartsAreJoinedOnlyWhenPresent) {
    struct Case {
        const char *firma, *name1, *name2, *strasse, *ort, *land, *telefon;
        const char* shortForm;
        const char* longForm;
    };
    // The long form adds street, town, country and phone to the short one. An empty part brings no
    // separator: a phone number alone gives Tel. 123 without a leading comma.
    const Case cases[] = {
        {"", "", "Erika", "", "", "", "", "Erika", "Erika"},
        {"Firma", "", "Erika", "Weg 1", "Köln", "", "0221", "Firma, Erika",
         "Firma, Erika, Weg 1, Köln, Tel. 0221"},
        {"", "Max", "", "", "", "Schweiz", "", "Max", "Max, Schweiz"},
        {"", "", "", "", "", "", "123", "", "Tel. 123"},
    };
    for (const Case& c : cases) {
        AdressSatz r;
        SetFieldText(r.Firma, c.firma);
        SetFieldText(r.Name1, c.name1);
        SetFieldText(r.Name2, c.name2);
        SetFieldText(r.Strasse, c.strasse);
        SetFieldText(r.Ort, c.ort);
        SetFieldText(r.Land, c.land);
        SetFieldText(r.Telefon, c.telefon);
        // Set in each case and expected in no result: the summary leaves Plz out.
        SetFieldText(r.Plz, "50667");
        EXPECT_EQ(ClsAdrListe::Summary(r, false), c.shortForm);
        EXPECT_EQ(ClsAdrListe::Summary(r, true), c.longForm);
    }
}

TEST(AdressSummary, LongestFormHas239Characters) {
    AdressSatz r;
    for (std::span<char> field : TextFields(r))
        SetFieldText(field, std::string(field.size(), 'x'));
    EXPECT_EQ(ClsAdrListe::Summary(r, true).size(), 239u);
}

TEST(GroupMatches, Table) {
    struct Case {
        std::uint16_t groups, mask;
        bool matches;
    };
    // Only bits 0 to 7 count. Nonzero values match when they share a bit: 6 and 5 share bit 2,
    // while 2 and 5 share none. Mask 0 finds addresses without a group.
    const Case cases[] = {{0, 0, true},
                          {0, 5, false},
                          {6, 5, true},
                          {2, 5, false},
                          {0xFF, 0x80, true},
                          // bits 8 to 15 are no groups: such an address counts as one without a group
                          {0x100, 0, true},
                          {0x100, 0x1FF, false},
                          {0, 0x100, true}};
    for (const Case& c : cases)
        EXPECT_EQ(GroupMatches(c.groups, c.mask), c.matches) << c.groups << " / " << c.mask;
}

TEST(FindInBuffer, Table) {
    struct Case {
        std::string buffer;
        int length;
        std::string text;
        bool exact;
        bool found;
    };
    // The length limits the search, not the buffer: def in abcdef ends at 6, so a length of 5 does
    // not find it. Ignoring case covers umlauts, but letters are compared one to one, so ß does
    // not match SS.
    const Case cases[] = {
        {"M\xDC"
         "LLER & S\xD6HNE",
         14, "m\xFCller", false, true}, // MÜLLER found as müller
        {"M\xDC"
         "LLER & S\xD6HNE",
         14, "m\xFCller", true, false},
        {"M\xDC"
         "LLER & S\xD6HNE",
         14, "s\xF6hne", false, true},
        {"abcdef", 6, "def", true, true},
        {"abcdef", 5, "def", true, false}, // would run past the length
        {"abcdef", 5, "def", false, false},
        {"abc", 3, "", true, true},   // the empty text is found at 0
        {"abc", 0, "", false, false}, // ... but not in nothing
        {"Gro\xDF", 4, "GROSS", false, false},
        {"a-b", 3, "ab", false, false}, // no word-sort rules: the hyphen counts
        {"x", -1, "x", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindInBuffer(c.buffer.data(), c.text, c.length, c.exact), c.found)
            << c.buffer << " / " << c.text << " exact " << c.exact;
}

TEST(FindInAddress, SearchesEachTextFieldAndTheNotesButNoBinaryField) {
    AdressSatz r;
    SetFieldText(r.Name1, "Meier");
    SetFieldText(r.Name2, "Erika");
    SetFieldText(r.Ort, "K\xF6ln");
    // In memory these two bytes read as 11, so a search over the raw record instead of its text
    // fields would find them.
    r.Id = 0x3131; // "11" as bytes
    r.Bemerk = std::string(500, ' ') + "Geburtstag";
    EXPECT_TRUE(FindInAddress(r, "K\xD6LN", false));
    EXPECT_FALSE(FindInAddress(r, "K\xD6LN", true));
    EXPECT_TRUE(FindInAddress(r, "geburtstag", false));
    EXPECT_FALSE(FindInAddress(r, "MeierErika", false)); // never across two fields
    EXPECT_FALSE(FindInAddress(r, "11", true));
}

} // namespace
