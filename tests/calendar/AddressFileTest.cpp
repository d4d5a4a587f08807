#include "calendar/AddressFile.h"
#include "calendar/ClsAdrListe.h"
#include "calendar/ClsListe.h"

#include "AddressFileBuilder.h"
#include "AddressFileHost.h"
#include "LanguageGuard.h"
#include "platform/Charset.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {

using Values = std::map<std::string, std::string>;

// The store keeps its texts in Windows-1252 while these sources are UTF-8, so literals with
// umlauts pass through here before they are stored or compared.
std::string Ansi(const char* utf8) {
    return platform::Utf8ToCp1252(utf8);
}

// The number is that of the addresses read whole; the one at which reading broke off is not
// counted.
std::string PartialReadText(int read) {
    return Ansi("Die Adress-Datei ist beschädigt oder unvollständig. Es wurden nur die ersten ") +
           std::to_string(read) +
           Ansi(" Adressen gelesen.\nPrüfen Sie bitte die Korrektheit Ihrer Daten oder verwenden Sie eine "
                "Sicherheitskopie.");
}

// The number n decides key, Id and notes. Up to n = 899 the keys have three digits, N101 to N999,
// so their text order is the order of the numbers. Even samples have notes short enough for the
// record itself, odd ones 600 characters that need separate blocks, so two neighbours cover both
// ways of storing notes.
AdressSatz Sample(int n) {
    AdressSatz r;
    SetFieldText(r.Firma, Ansi("Bäckerei Groß"));
    SetFieldText(r.Name1, "Name " + std::to_string(n));
    SetFieldText(r.Name2, Ansi("Jürgen"));
    SetFieldText(r.Strasse, Ansi("Hauptstraße 5"));
    SetFieldText(r.Plz, "50667");
    SetFieldText(r.Ort, Ansi("Köln"));
    // The dBase export leaves TELEFON unconverted, unlike the names; the ü makes that difference
    // visible.
    SetFieldText(r.Telefon, Ansi("0221/12345 ü"));
    SetFieldText(r.Email, "jm@example.org");
    SetFieldText(r.Fax2, "0221/9");
    SetFieldText(r.Sort, "N" + std::to_string(100 + n));
    r.Datum1 = {1961, 4, 30};
    r.Id = static_cast<std::uint16_t>(n);
    r.Flags = 0x05;
    r.Bemerk = n % 2 == 0 ? Ansi("kurz, mit Ümlaut") : std::string(600, 'n');
    return r;
}

class AddressFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.InitEmpty()); }
    // A failure recorded by the box script fails the test here, even when all checks in its body
    // passed.
    void TearDown() override {
        for (const std::string& failure : boxes.Failures())
            ADD_FAILURE() << failure;
    }

    // Counting starts at 1, so the Ids are 1 to count.
    void Fill(int count) {
        for (int i = 1; i <= count; ++i)
            store.InsertSorted(Sample(i));
    }

    // Writes the store to a file and returns its bytes. The last argument of Write is false, so an
    // empty store would give an empty string. A failed write is only noted with EXPECT, since
    // ASSERT cannot be used in a function that returns a value.
    std::string Written(bool dBase) {
        const std::string path = dir.File(dBase ? "out.dbf" : "out.kva");
        platform::File file = platform::File::Create(path);
        EXPECT_TRUE(store.Write(file, dBase, false));
        // Closed before the file is read back through its path, so that nothing written is still
        // outstanding.
        file.Close();
        return testsupport::ReadWholeFile(path);
    }

    // The input only refers to the bytes, which have to live until the call returns. The result is
    // true for a file read in part as well, so tests of damaged files also look at the count and
    // the message box.
    bool ReadBytes(const std::string& bytes, int kind = FK_ADDRESSES) {
        store.Clear();
        recordfile::RecordInput input(
            std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
        const bool result = store.Read(input, kind);
        CheckStoreValid();
        return result;
    }

    // Copies, so that they can be compared after the store has been cleared and filled again.
    std::vector<AdressSatz> Records() const {
        std::vector<AdressSatz> records;
        for (int i = 0; i < store.Count(); ++i)
            records.push_back(store.At(i));
        return records;
    }

    // Whatever came in, every address is reachable by a walk and the count matches the walk.
    void CheckStoreValid() {
        int walked = 0;
        // The walk ends at the first record with an empty Sort. An address without a key would
        // therefore hide those behind it, and the count would no longer match.
        for (AdressSatz* r = store.First(); r->Sort[0] != '\0'; r = store.Next())
            ++walked;
        EXPECT_EQ(walked, store.Count());
    }

    LanguageGuard language;
    platform::MessageBoxScript boxes;
    AddressFileHost host;
    testsupport::TempDir dir;
    // The dBase header carries the date of writing; a fixed clock makes its bytes predictable.
    testsupport::ClockGuard clock{2026, 12, 24, 10, 30};
    // Declared last and so destroyed first, while the host and the guards above still exist.
    ClsAdrListe store;
};

// The own header is 64 bytes, 39 field descriptors of 32 and an end byte: 1313. The dBase header
// has only 32 bytes before the descriptors: 1281. A record is its mark and the fields, which
// differ in BEMERK alone: 1 + 666 + 344 = 1011 against 1 + 666 + 255 = 922.
TEST_F(AddressFileTest, OwnFileAndExportHaveTheSizesAndHeadersOfTheFormat) {
    for (int i = 1; i <= 3; ++i) {
        AdressSatz r = Sample(i);
        // Short notes for all three; the 600 characters of the odd samples would give records of
        // another size.
        r.Bemerk = "kurz";
        store.InsertSorted(r);
    }
    const std::string own = Written(false);
    EXPECT_EQ(own.size(), 1313u + 3 * 1011 + 1);
    // Tag, then the count 3, then the header length 0x0521 = 1313, low byte first. The length
    // argument is needed because a literal with zero bytes would otherwise end at the first of
    // them.
    EXPECT_EQ(own.substr(0, 12), std::string("kva \x03\0\0\0\x21\x05\0\0", 12));
    EXPECT_EQ(own.substr(16, 2), std::string("\x50\x02", 2)); // 592
    // BEMERK is the last of the 39 fields, so 38 descriptors stand before its own.
    const std::size_t bemerk = 64 + 38 * 32;
    EXPECT_EQ(own.substr(bemerk, 12), std::string("BEMERK\0\0\0\0\0C", 12));
    // 344 does not fit one byte, so the length runs on into the byte that holds the decimals in a
    // dBase descriptor.
    EXPECT_EQ(own.substr(bemerk + 16, 2), "\x58\x01"); // 344
    EXPECT_EQ(own[1312], '\x0D');
    EXPECT_EQ(own.back(), '\x1A');

    const std::string dbf = Written(true);
    EXPECT_EQ(dbf.size(), 1281u + 3 * 922 + 1);
    EXPECT_EQ(dbf.substr(0, 12), std::string("\x03\x7E\x0C\x18\x03\0\0\0\x01\x05\x9A\x03", 12))
        << "dBase counts the years from 1900";
    EXPECT_EQ(dbf.substr(32 + 38 * 32 + 16, 2), std::string("\xFF\0", 2)); // 255 and no decimals
}

// Notes of 600 characters take three blocks of 256, 768 bytes in all. The record then ends before
// BEMERK and shrinks from 1011 to 667 bytes. The closing z shows that the last character survives.
TEST_F(AddressFileTest, LongNotesTakeWholeBlocksAndComeBack) {
    AdressSatz r = Sample(1);
    r.Bemerk = std::string(599, 'a') + "z";
    store.InsertSorted(r);
    const std::string own = Written(false);
    EXPECT_EQ(own.size(), 1313u + 667 + 768 + 1);
    // BLOCKS lies directly before BEMERK: 1313 for the header, 1 for the mark, then the 1010 bytes
    // of fields less 344 and less its own 3 lead to offset 1977.
    EXPECT_EQ(own.substr(1313 + 1 + 1010 - 344 - 3, 3), "003");
    ASSERT_TRUE(ReadBytes(own));
    EXPECT_EQ(store.At(0).Bemerk, r.Bemerk);
}

TEST_F(AddressFileTest, OwnFileRoundTripsByteForByte) {
    Fill(7);
    AdressSatz longest = Sample(8);
    // Notes of the greatest length the store allows have to come back uncut too.
    longest.Bemerk = std::string(AdressSatz::kMaxNotes, 'L');
    store.InsertSorted(longest);
    // The appointment password is empty and does not match, so reading has to ask once.
    host.SetPasswords("", "geheim");
    const std::string first = Written(false);
    EXPECT_FALSE(store.IsModified());
    const std::vector<AdressSatz> before = Records();

    host.typed = "geheim";
    ASSERT_TRUE(ReadBytes(first));
    EXPECT_EQ(host.asked, 1);
    EXPECT_EQ(host.repainted, 1);
    EXPECT_FALSE(store.IsModified());
    EXPECT_EQ(store.Version(), 592);
    ASSERT_EQ(store.Count(), 8);
    for (int i = 0; i < store.Count(); ++i)
        EXPECT_EQ(store.At(i), before[static_cast<std::size_t>(i)]) << i;
    // Writing again also covers what the comparison of records leaves out, such as the header and
    // the password now held by the host.
    EXPECT_EQ(Written(false), first);
}

TEST_F(AddressFileTest, ReadingAFileSeeksToItsStartButACombinedHalfReadsOn) {
    Fill(2);
    const std::string own = Written(false);
    const std::string path = dir.File("pair.kvd");
    testsupport::WriteWholeFile(path, "APPOINTMENTS\x1A" + own);
    platform::File file =
        platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
    // The text in front is twelve letters and an end byte, so the address half starts at 13. A
    // combined read begins at the current position, which the caller has to set.
    ASSERT_EQ(file.Seek(13, platform::SeekFrom::Begin), 13);
    store.Clear();
    ASSERT_TRUE(store.Read(file, FK_COMBINED));
    EXPECT_EQ(store.Count(), 2);
    EXPECT_TRUE(store.IsModified()); // a combined file is offered for saving in the own format

    ASSERT_EQ(file.Seek(13, platform::SeekFrom::Begin), 13);
    store.Clear();
    boxes.Expect(Ansi("Unbekanntes Dateiformat."), Ansi("Datei öffnen"));
    EXPECT_FALSE(store.Read(file, FK_ADDRESSES)); // from byte 0: "APPOINTMENTS" is no address file
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(AddressFileTest, DbaseExportAndImportKeepTheAddresses) {
    Fill(4);
    const std::string dbf = Written(true);
    EXPECT_TRUE(store.IsModified()) << "an export is no save";
    // NAME2 "Jürgen" goes out in code page 850 (ü = 0x81); TELEFON stays as it is.
    const std::size_t firstRecord = 1281 + 1;
    // Four fields of 34, two of 19 and NAME1 with 39 stand before NAME2.
    EXPECT_EQ(dbf.substr(firstRecord + 34 * 4 + 19 * 2 + 39, 6), "J\x81rgen");
    // The sum runs over the fields in front of TELEFON, from FIRMA to LAND: 362 bytes.
    const std::size_t telefon = firstRecord + 34 * 4 + 19 * 2 + 39 * 3 + 3 + 5 + 33 + 5 + 6 + 19;
    EXPECT_EQ(dbf.substr(telefon, 12), Ansi("0221/12345 ü"));

    const std::vector<AdressSatz> before = Records();
    ASSERT_TRUE(ReadBytes(dbf));
    EXPECT_TRUE(store.IsModified());
    EXPECT_EQ(store.Version(), 601);
    ASSERT_EQ(store.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        AdressSatz expected = before[static_cast<std::size_t>(i)];
        // The table holds 255 characters of the notes and loses the rest. This shortens the odd
        // samples only; all other values, Id, Flags and Sort among them, come back unchanged.
        expected.Bemerk = expected.Bemerk.substr(0, 255);
        EXPECT_EQ(store.At(i), expected) << i;
    }
}

TEST_F(AddressFileTest, DbaseWithoutIdAndSortGetsNumbersAndKeys) {
    const std::string dbf = AddressFileBuilder::Dbase()
                                .Fields({{"NAME1", 'C', 20}, {"FIRMA", 'C', 30}, {"NAME2", 'C', 20}})
                                .Record({{"NAME1", "Meier"}, {"FIRMA", "ACME"}})
                                .Record({{"NAME2", "J\x81rgen"}}) // ü in code page 850
                                .Record({{"FIRMA", "Sehr lange Firma"}})
                                .Record({})
                                .Bytes();
    ASSERT_TRUE(ReadBytes(dbf));
    ASSERT_EQ(store.Count(), 4);
    // The key is company, comma and name cut to nine characters. NAME2 serves where both are
    // missing, and a record without any text gets a question mark, since an empty key would end a
    // walk through the store. The addresses stay in the order of the file, so the question mark
    // comes last.
    const char* keys[] = {"ACME, Mei", "J\xFCrgen", "Sehr lang", "?"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(store.At(i).Id, i + 1);
        EXPECT_STREQ(store.At(i).Sort, keys[i]) << i;
    }
}

TEST_F(AddressFileTest, DbaseImportSkipsRemovedRecordsAndKeepsIdsUnique) {
    const std::string dbf = AddressFileBuilder::Dbase()
                                .Fields({{"NAME1", 'C', 10}, {"ID", 'N', 5}, {"SORT", 'C', 9}})
                                .Record({{"NAME1", "a"}, {"ID", "00002"}, {"SORT", "A"}})
                                .Record({{"NAME1", "gone"}, {"ID", "00007"}, {"SORT", "G"}}, '*')
                                .Record({{"NAME1", "b"}, {"ID", "00002"}, {"SORT", "B"}})
                                .Record({{"NAME1", "c"}, {"SORT", "C"}})
                                .Bytes();
    ASSERT_TRUE(ReadBytes(dbf));
    ASSERT_EQ(store.Count(), 3);
    EXPECT_EQ(store.At(0).Id, 2);
    EXPECT_EQ(store.At(1).Id, 1); // 2 is taken: the lowest free number
    // Only kept records count for the place: with the removed one included, c would be the fourth.
    EXPECT_EQ(store.At(2).Id, 3); // no ID: preset to its place in the file
}

// In the own format the decimals byte is the high byte of a text length. Applied to this number
// field that would give 8 + 2 * 256 = 520 bytes instead of 8, and the fields behind it would be
// read from the wrong place. The second record shows that the record length is right too.
TEST_F(AddressFileTest, ForeignNumberFieldWithDecimalsDoesNotShiftTheRecords) {
    const std::string dbf = AddressFileBuilder::Dbase()
                                .Fields({{"BETRAG", 'N', 8, 2}, {"NAME1", 'C', 10}, {"SORT", 'C', 9}})
                                .Record({{"BETRAG", "   12.50"}, {"NAME1", "erste"}, {"SORT", "E"}})
                                .Record({{"BETRAG", "    1.00"}, {"NAME1", "zweite"}, {"SORT", "Z"}})
                                .Bytes();
    ASSERT_TRUE(ReadBytes(dbf));
    ASSERT_EQ(store.Count(), 2);
    EXPECT_STREQ(store.At(1).Name1, "zweite");
}

// These versions keep postcode and town in one field. Up to five leading digits become the
// postcode, with or without a blank behind them; with no digits or too many, the whole text goes
// to the town.
TEST_F(AddressFileTest, OlderVersionsAreReadWithTheirFieldNames) {
    const std::vector<AddressFileBuilder::Field> v540 = {
        {"NAME1", 'C', 39}, {"PLZORT", 'C', 39}, {"SORT", 'C', 9}, {"BLOCKS", 'C', 3}, {"BEMERK", 'C', 256}};
    struct Case {
        AddressFileBuilder builder;
        std::string plzOrt;
        std::string plz, ort;
    };
    std::vector<Case> cases = {
        {AddressFileBuilder::Own(540), "50667 K\xF6ln", "50667", "K\xF6ln"},
        {AddressFileBuilder::Own(540), "Berlin Mitte", "", "Berlin Mitte"},
        {AddressFileBuilder::Own(540), "1234567 Irgendwo", "", "1234567 Irgendwo"}, // too long for PLZ
        {AddressFileBuilder::Untagged(1), "8000M\xFCnchen", "8000", "M\xFCnchen"},
        {AddressFileBuilder::Untagged(0), "12345", "12345", ""},
    };
    for (Case& c : cases) {
        const std::string bytes = c.builder.Fields(v540)
                                      .Record({{"NAME1", "n"},
                                               {"PLZORT", c.plzOrt},
                                               {"SORT", "S"},
                                               {"BLOCKS", "001"},
                                               {"BEMERK", "notes"}})
                                      .Bytes();
        ASSERT_TRUE(ReadBytes(bytes)) << c.plzOrt;
        ASSERT_EQ(store.Count(), 1);
        EXPECT_STREQ(store.At(0).Plz, c.plz.c_str());
        EXPECT_STREQ(store.At(0).Ort, c.ort.c_str());
        // BLOCKS counts as a number in these versions, so the notes take one block of 256 bytes.
        EXPECT_EQ(store.At(0).Bemerk.substr(0, 5), "notes");
        EXPECT_TRUE(store.IsModified()) << "converted data are offered for saving";
    }
    // The version belongs to the last case read, Untagged(0).
    EXPECT_EQ(store.Version(), 524);
}

// PLZORT first fills the postcode with 50667, then PLZ brings the shorter 123. If the old text
// were not cleared, its last digits could remain. The two NAME1 fields try the same with a long
// and a short name.
TEST_F(AddressFileTest, AFieldFilledTwiceInARecordKeepsOnlyTheLaterText) {
    const std::string bytes = AddressFileBuilder::Own(540)
                                  .Fields({{"NAME1", 'C', 39},
                                           {"PLZORT", 'C', 39},
                                           {"PLZ", 'C', 5},
                                           {"NAME1", 'C', 10},
                                           {"SORT", 'C', 9},
                                           {"BLOCKS", 'C', 3},
                                           {"BEMERK", 'C', 256}})
                                  .Record({{"NAME1", "Langer Nam"},
                                           {"PLZORT", "50667 K\xF6ln"},
                                           {"PLZ", "123"},
                                           {"SORT", "S"},
                                           {"BLOCKS", "000"}})
                                  .Bytes();
    // The builder gives both NAME1 fields the same text; the second gets one of its own.
    std::string record = bytes;
    // Version 540 has 32 bytes before the descriptors, not 64. Behind the header follow the mark,
    // NAME1, PLZORT and PLZ; the new text fills all ten bytes of the second NAME1, so nothing
    // moves.
    record.replace(32 + 7 * 32 + 1 + 1 + 39 + 39 + 5, 10, "Kurz      ");
    ASSERT_TRUE(ReadBytes(record));
    ASSERT_EQ(store.Count(), 1);
    AdressSatz expected;
    SetFieldText(expected.Name1, "Kurz");
    SetFieldText(expected.Plz, "123");
    SetFieldText(expected.Ort, "K\xF6ln");
    SetFieldText(expected.Sort, "S");
    expected.Id = 1;
    EXPECT_EQ(store.At(0), expected) << "nothing of the earlier texts stays behind the later ones";
}

// An address file is read through a window that moves along the file, the half of a combined file field by
// field: both must give the store that the same bytes in memory give, damaged files included.
TEST_F(AddressFileTest, ReadingFromMemoryThroughAWindowAndFieldByFieldAgree) {
    // More than the window holds, so that it moves on inside records and notes blocks.
    Fill(900);
    const std::string large = Written(false);
    // Guards the premise of the test: a smaller file might fit the window, which would then not
    // have to move.
    ASSERT_GT(large.size(), 1'000'000u);
    store.Clear();
    ASSERT_TRUE(store.InitEmpty());
    Fill(5);
    // Odd samples keep their notes in a block: the records are 1435, 1011, 1435, 1011 and 1435 bytes.
    const std::string good = Written(false);
    ASSERT_EQ(good.size(), 7641u);
    std::string badBlocks = good;
    // The first record now claims 300 blocks, 76800 bytes in a file of 7641, so not even one
    // address is complete.
    badBlocks.replace(1313 + 1 + 1010 - 344 - 3, 3, "300");
    struct Case {
        std::string bytes;
        int read = 0;
        bool partial = false;
    };
    // The large file cut at 700000 has 698687 bytes behind its header. 285 pairs of 2446 take
    // 697110, and the remaining 1577 hold one more record of either kind but not two: 571. In the
    // small file the records start at 1313, 2748, 3759, 5194 and 6205, which gives the counts of
    // the other cuts. The last case has an unknown field and a NAME1 that returns as a number.
    const Case cases[] = {
        {large, 900},
        {large.substr(0, 700'000), 571, true},
        {good, 5},
        {good.substr(0, 3248), 1, true}, // inside the second record
        {good.substr(0, 3959), 2, true}, // inside the fields of the third
        {good.substr(0, 7341), 4, true}, // inside the last notes block
        {badBlocks, 0, true},
        {AddressFileBuilder::Own()
             .Fields({{"NAME1", 'C', 39}, {"EXTRA", 'C', 4}, {"SORT", 'C', 9}, {"NAME1", 'N', 3}})
             .Record({{"NAME1", "n"}, {"SORT", "s"}})
             .Bytes(),
         1},
    };
    const std::string path = dir.File("read.kva");
    for (const Case& c : cases) {
        // A damaged file is read three times, once from memory and twice from disk, and each
        // reading shows its own box.
        for (int run = 0; c.partial && run < 3; ++run)
            boxes.Expect(PartialReadText(c.read), Ansi("Achtung!"));
        EXPECT_TRUE(ReadBytes(c.bytes, FK_COMBINED));
        const std::vector<AdressSatz> inMemory = Records();
        EXPECT_EQ(inMemory.size(), static_cast<std::size_t>(c.read));

        testsupport::WriteWholeFile(path, c.bytes);
        for (const int kind : {FK_ADDRESSES, FK_COMBINED}) {
            // Opened anew for each kind, so that the combined read, which does not seek, also
            // starts at byte 0.
            platform::File file =
                platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
            store.Clear();
            EXPECT_TRUE(store.Read(file, kind));
            EXPECT_EQ(Records(), inMemory) << c.read << " kind " << kind;
        }
    }
}

// In this version the field called BTX holds the sort key and SORT the Btx number. The widths are
// exchanged as well: 9 for BTX and 19 for SORT.
TEST_F(AddressFileTest, Version530ExchangesBtxAndSort) {
    const std::string bytes = AddressFileBuilder::Own(530)
                                  .Fields({{"NAME1", 'C', 39}, {"BTX", 'C', 9}, {"SORT", 'C', 19}})
                                  .Record({{"NAME1", "n"}, {"BTX", "Schluess"}, {"SORT", "btx-nummer"}})
                                  .Bytes();
    ASSERT_TRUE(ReadBytes(bytes));
    EXPECT_STREQ(store.At(0).Sort, "Schluess");
    EXPECT_STREQ(store.At(0).Btx, "btx-nummer");
}

// A year stored as text counts as no year. A name stored as a number is taken over with its blanks
// on both sides, although blanks behind a text field are dropped.
TEST_F(AddressFileTest, FieldsOfAnotherTypeGetNoValueOrKeepTheirBytes) {
    const std::string bytes = AddressFileBuilder::Own()
                                  .Fields({{"JAHR1", 'C', 4}, {"NAME1", 'N', 10}, {"SORT", 'C', 9}})
                                  .Record({{"JAHR1", "1999"}, {"NAME1", "  12"}, {"SORT", "S"}})
                                  .Bytes();
    ASSERT_TRUE(ReadBytes(bytes));
    EXPECT_EQ(store.At(0).Datum1.Jahr, 0);
    EXPECT_STREQ(store.At(0).Name1, "  12      ");
}

// The password of the file equals that of the open appointments, so access is granted at once and
// the reader enters it as the address password.
TEST_F(AddressFileTest, PasswordOfTheAppointmentFileOpensWithoutAQuestion) {
    const std::string bytes = AddressFileBuilder::Own().Password("Kalender1").Record({{"SORT", "A"}}).Bytes();
    host.SetPasswords("Kalender1", "");
    ASSERT_TRUE(ReadBytes(bytes));
    EXPECT_EQ(host.asked, 0);
    EXPECT_STREQ(host.address, "Kalender1");
    EXPECT_EQ(host.repainted, 1);
}

TEST_F(AddressFileTest, RefusedPasswordLeavesAnEmptyStoreAndClosesTheFile) {
    const std::string bytes = AddressFileBuilder::Own().Password("richtig").Record({{"SORT", "A"}}).Bytes();
    // Neither the appointment password nor the typed text matches. One wrong answer is enough to
    // refuse, without a second question.
    host.SetPasswords("anders", "");
    host.typed = "falsch";
    boxes.Expect(Ansi("Fehlerhaftes Passwort. Zugriff verweigert!"), "Kalvento", platform::IDOK,
                 platform::MB_TASKMODAL | platform::MB_ICONWARNING);
    EXPECT_FALSE(ReadBytes(bytes));
    EXPECT_EQ(host.asked, 1);
    EXPECT_EQ(host.closed, 1);
    // The password found in the file must not stay in the host after a refusal.
    EXPECT_EQ(host.address[0], '\0');
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(AddressFileTest, TooManyFieldsAreReportedOnceAndPassedOver) {
    AddressFileBuilder builder = AddressFileBuilder::Own();
    std::vector<AddressFileBuilder::Field> fields;
    for (const auto& f : AdressFelder)
        fields.push_back({f.name, f.type, f.length});
    // Six unknown fields join those of the format near the front. Nearly all known fields lie
    // behind them, so a width left out of the reckoning would shift their values. The box has to
    // appear once for the file and not once for each of the three records.
    for (int i = 0; i < 6; ++i)
        fields.insert(fields.begin() + 3, {"EXTRA" + std::to_string(i), 'C', 7});
    builder.Fields(fields);
    for (const char* name : {"eins", "zwei", "drei"})
        builder.Record({{"NAME1", name}, {"SORT", name}, {"EXTRA2", "xxxxxxx"}, {"BLOCKS", "000"}});
    boxes.Expect(
        Ansi("Zu viele Felder in der zu importierenden Datei!\nBitte löschen Sie erst einige Felder!"),
        Ansi("Achtung!"), platform::IDOK, platform::MB_ICONWARNING);
    ASSERT_TRUE(ReadBytes(builder.Bytes()));
    ASSERT_EQ(store.Count(), 3);
    EXPECT_STREQ(store.At(2).Name1, "drei");
}

// One impossible part discards the whole date: month 13, or 29 February in 2023, while the same
// day in 2024 stands. Five digits can hold more than 16 bits, and FLAGS 70000 has to become 0 and
// not the 4464 that cutting it off would leave.
TEST_F(AddressFileTest, OutOfRangeValuesAreNotTakenAsTheyStand) {
    const std::string bytes = AddressFileBuilder::Own()
                                  .Record({{"NAME1", "a"},
                                           {"SORT", "A"},
                                           {"JAHR1", "2023"},
                                           {"MONAT1", "13"},
                                           {"TAG1", "01"},
                                           {"JAHR2", "2024"},
                                           {"MONAT2", "02"},
                                           {"TAG2", "29"},
                                           {"ID", "99999"},
                                           {"FLAGS", "70000"},
                                           {"BLOCKS", "000"}})
                                  .Record({{"NAME1", "b"},
                                           {"SORT", "B"},
                                           {"ID", "00001"},
                                           {"BLOCKS", "000"},
                                           {"JAHR1", "2023"},
                                           {"MONAT1", "02"},
                                           {"TAG1", "29"}})
                                  .Bytes();
    ASSERT_TRUE(ReadBytes(bytes));
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.At(0).Datum1, AdressDatum{});
    EXPECT_EQ(store.At(0).Datum2, (AdressDatum{2024, 2, 29}));
    EXPECT_EQ(store.At(1).Datum1, AdressDatum{});
    EXPECT_EQ(store.At(0).Flags, 0);
    // The record with number 1 comes later in the file, so free numbers can be given out only once
    // the numbers in use are known.
    EXPECT_EQ(store.At(0).Id, 2); // 99999 is no address number; 1 is taken
}

TEST_F(AddressFileTest, DamagedFilesGiveAClearResultAndAValidStore) {
    Fill(3);
    const std::string good = Written(false);
    const std::string unknown = Ansi("Unbekanntes Dateiformat.");
    const auto partial = PartialReadText;
    std::string negativeCount = good;
    // With the 3 in the low byte the count becomes 0xFF03, which is -253 as a signed 16-bit
    // number.
    negativeCount[5] = '\xFF';
    std::string hugeHeader = good;
    // The header length becomes 0x7F21 = 32545, while the file has 5195 bytes.
    hugeHeader[9] = '\x7F';
    std::string shortHeader = good;
    shortHeader[8] = 40;
    shortHeader[9] = 0;
    std::string appointments = good;
    appointments[2] = 't';
    std::string blocksOverrun = good;
    // 200 blocks would be 51200 bytes, again more than the file has.
    blocksOverrun.replace(1313 + 1 + 1010 - 344 - 3, 3, "200");
    std::string negativeLength = good;
    // Both length bytes of BEMERK set to 0xFF give -1.
    negativeLength[64 + 38 * 32 + 16] = '\xFF';
    negativeLength[64 + 38 * 32 + 17] = '\xFF';
    std::string hugeCount = good;
    // The count becomes 32767. The three addresses present are kept, but the box still reports a
    // partial reading.
    hugeCount[4] = '\xFF';
    hugeCount[5] = '\x7F';

    struct Case {
        const char* what;
        std::string bytes;
        bool result;
        int count;
        std::string box;
    };
    // Input too short for a first block, or starting with '0', counts as an empty file: success
    // without a box. Damage in the header refuses the file, damage behind it keeps the addresses
    // before the break. The second record is cut at 2824, 76 bytes after the first one ends at
    // 2748. A missing end byte goes unreported.
    const Case cases[] = {
        {"empty file", "", true, 0, ""},
        {"shorter than the first block", good.substr(0, 31), true, 0, ""},
        {"first byte '0'", "0" + good.substr(1), true, 0, ""},
        {"header cut off", good.substr(0, 700), false, 0, unknown},
        {"second record cut", good.substr(0, 1313 + 1011 + 500), true, 1, partial(1)},
        {"end byte missing", good.substr(0, good.size() - 1), true, 3, ""},
        {"negative count", negativeCount, false, 0, unknown},
        {"header longer than the file", hugeHeader, false, 0, unknown},
        {"header shorter than its blocks", shortHeader, false, 0, unknown},
        {"appointment file", appointments, false, 0, unknown},
        {"field of negative length", negativeLength, false, 0, unknown},
        {"notes block beyond the end", blocksOverrun, true, 0, partial(0)},
        {"count far beyond the records", hugeCount, true, 3, partial(3)},
        {"no tag, no table", "garbage of some other program, long enough to have a header", false, 0,
         unknown},
    };
    for (const Case& c : cases) {
        if (!c.box.empty())
            boxes.Expect(c.box, c.box == unknown ? Ansi("Datei öffnen") : Ansi("Achtung!"));
        // The script collects boxes over all cases, so only the increase belongs to this one.
        const std::size_t shown = boxes.Shown().size();
        EXPECT_EQ(ReadBytes(c.bytes), c.result) << c.what;
        EXPECT_EQ(store.Count(), c.count) << c.what;
        EXPECT_EQ(boxes.Shown().size() - shown, c.box.empty() ? 0u : 1u) << c.what;
    }
}

TEST_F(AddressFileTest, FailedWriteIsReportedAndKeepsTheChanges) {
    Fill(50);
    const std::string path = dir.File("full.kva");
    platform::File file = platform::File::Create(path);
    // 4000 bytes are enough for the header and two addresses, so the failure comes in the middle
    // of the records.
    platform::SetWriteFailureAfterBytesForTests(4000);
    boxes.Expect(Ansi("Datei konnte nicht gespeichert werden!\nFestplatte voll?"), Ansi("Achtung!"));
    EXPECT_FALSE(store.Write(file, false, false));
    // The limit is set outside the fixture and would also hit later tests. The check above is an
    // EXPECT so that this line is reached even if it fails.
    platform::SetWriteFailureAfterBytesForTests(-1);
    EXPECT_TRUE(store.IsModified());
}

TEST_F(AddressFileTest, WritingOverALongerFileLeavesNothingBehindTheEnd) {
    const std::string path = dir.File("shorter.kva");
    testsupport::WriteWholeFile(path, std::string(100000, 'x'));
    Fill(1);
    // Opened and not created, so the 100000 old bytes are still there and Write itself has to
    // shorten the file.
    platform::File file =
        platform::File::Open(path, platform::FileAccess::ReadWrite, platform::FileShare::Exclusive);
    ASSERT_TRUE(store.Write(file, false, false));
    file.Close();
    EXPECT_EQ(testsupport::ReadWholeFile(path).size(), 1313u + 667 + 768 + 1);
}

TEST_F(AddressFileTest, AnEmptyStoreIsWrittenOnlyWhenAsked) {
    const std::string path = dir.File("empty.kva");
    platform::File file = platform::File::Create(path);
    // Without the last argument an empty store counts as written although the file stays
    // untouched. With it the file gets its header and end byte, 1313 + 1 bytes, which read back as
    // an empty store.
    EXPECT_TRUE(store.Write(file, false, false));
    EXPECT_EQ(file.Size(), 0);
    EXPECT_TRUE(store.Write(file, false, true));
    file.Close();
    const std::string bytes = testsupport::ReadWholeFile(path);
    EXPECT_EQ(bytes.size(), 1314u);
    ASSERT_TRUE(ReadBytes(bytes));
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(AddressFileTest, CombinedFileFillsBothStoresFromOneInput) {
    ClsListe appointments;
    ASSERT_TRUE(appointments.InitEmpty());
    TerminSatz appointment;
    appointment.start = {2026, 12, 24, 18, 0};
    appointment.end = {2026, 12, 24, 20, 0};
    appointment.SetShortDescription("Bescherung");
    appointment.linkedAddress = 2;
    appointments.InsertSorted(appointment);
    const std::string appointmentPath = dir.File("half.kvt");
    platform::File appointmentFile = platform::File::Create(appointmentPath);
    ASSERT_TRUE(appointments.Write(appointmentFile, false));
    appointmentFile.Close();
    std::string combined = testsupport::ReadWholeFile(appointmentPath);
    // The third byte of the tag tells the kinds apart: t for appointments, a for addresses, d for
    // a combined file.
    combined[2] = 'd';

    Fill(3);
    host.SetPasswords("", "adressen");
    combined += Written(false);

    // Emptied after writing, so the typed text can match only if the reader has put the password
    // from the file into the host before asking.
    host.SetPasswords("", "");
    host.typed = "adressen";
    appointments.Clear();
    store.Clear();
    // Both stores read from this one input. The appointments have to come first, because their
    // Read leaves the position where the address half begins. The input refers to the bytes of the
    // string, which must not change meanwhile.
    recordfile::RecordInput input(
        std::span(reinterpret_cast<const unsigned char*>(combined.data()), combined.size()));
    ASSERT_TRUE(appointments.Read(input));
    ASSERT_TRUE(store.Read(input, FK_COMBINED));
    EXPECT_EQ(appointments.Count(), 1);
    EXPECT_STREQ(appointments.At(0).shortDescription, "Bescherung");
    ASSERT_EQ(store.Count(), 3);
    // The link from the appointment still leads to the address with Id 2, the second in the store.
    EXPECT_EQ(store.At(1).Id, appointments.At(0).linkedAddress);
    EXPECT_EQ(host.asked, 1);
    EXPECT_STREQ(host.address, "adressen");
    EXPECT_TRUE(store.IsModified());
}

} // namespace
