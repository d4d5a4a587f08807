/*
 * Tests how the appointment store writes its own format and dBase tables and how it reads them
 * back, including old versions, damaged files, passwords and lack of memory. Written saves the
 * store to a temporary file and returns the bytes, which are compared with the format. ReadBytes
 * takes such bytes, or those of AppointmentFileBuilder, replaces the store's contents and checks
 * its order. The clock is fixed at 24.12.2026 10:30, because the handling of yearly series depends
 * on today. Message boxes have to be announced before the call that shows them.
 */
#include "calendar/AppointmentFile.h"
#include "calendar/Benutzer.h"
#include "calendar/ClsListe.h"
#include "calendar/CommandIds.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/FileScramble.h"
#include "calendar/Optionen.h"

#include "AppointmentFileBuilder.h"
#include "AppointmentTestSupport.h"
#include "LanguageGuard.h"
#include "platform/Charset.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <memory_resource>
#include <new>
#include <span>
#include <string>
#include <vector>

namespace {

using Values = AppointmentFileBuilder::Values;

std::string Ansi(const char* utf8) {
    return platform::Utf8ToCp1252(utf8);
}

std::string Padded(const std::string& text, std::size_t width) {
    std::string padded = text;
    // resize also cuts, so a text longer than the width loses its end.
    padded.resize(width, ' ');
    return padded;
}

TerminSatz Sample(int n) {
    // Days run from 1 to 28, so the date exists for each n, and records whose numbers differ by 28
    // share the same start.
    TerminSatz r = Termin(2026, 3, 1 + n % 28, 9, 30, ("Termin " + std::to_string(n)).c_str(), 10, 45);
    r.seriesId = static_cast<std::int16_t>(100 + n);
    r.flags = static_cast<std::uint16_t>((n % 16) << TF_CATEGORY_SHIFT | (n % 4) << TF_PRIORITY_SHIFT);
    r.linkedAddress = static_cast<std::int16_t>(n);
    // Every third record gets 300 characters or more and is stored in blocks; the others fit the
    // inline field of 166.
    r.SetNotes(n % 3 == 0 ? std::string(300 + n, 'n') : Ansi("Notiz mit Ümlaut"));
    r.reminder = DatumZeit{2026, 3, static_cast<std::uint8_t>(1 + n % 28), 9, 0};
    return r;
}

class AppointmentFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock guard is a member and so already in place, which makes this take over its
        // fixed time.
        UpdateNowAndToday();
        everYear = Optionen.EverYear;
        // Copies kUserCodeSize bytes, so that constant may not exceed the 4 bytes of the literal
        // with its ending zero.
        std::memcpy(CurrentUser.userCode, "ABC", kUserCodeSize);
    }
    void TearDown() override {
        // Option and user code are global and would otherwise reach into the next test.
        Optionen.EverYear = everYear;
        CurrentUser.userCode[0] = '\0';
        for (const std::string& failure : boxes.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    std::string Written(bool dbase, ClsListe& from) {
        const std::string path = dir.File(dbase ? "out.dbf" : "out.kvt");
        platform::File file = platform::File::Create(path);
        // Expected rather than asserted, because the fatal macros need a function that returns
        // void.
        EXPECT_TRUE(from.Write(file, dbase));
        // Closed before reading, so that the file on disk holds everything that was written.
        file.Close();
        return testsupport::ReadWholeFile(path);
    }
    std::string Written(bool dbase = false) { return Written(dbase, store); }

    bool ReadBytes(const std::string& bytes) {
        recordfile::RecordInput input(
            std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
        const bool result = store.Read(input);
        // Checked after a refused read as well: the store has to stay usable whatever the result.
        ExpectStoreValid();
        return result;
    }

    // Whatever came in, the store is sorted, ends in its zero record and its walk sees every record.
    void ExpectStoreValid() {
        int walked = 0;
        // The number of steps is compared with Count, so a zero record in the wrong place is
        // noticed.
        for (TerminSatz* r = &store.First(); !r->IsZero(); r = &store.Next()) {
            ++walked;
        }
        EXPECT_EQ(walked, store.Count());
        for (RecordPos i = 1; i < store.End(); ++i) {
            // Equal starts are allowed; only a step backwards is an error.
            EXPECT_LE(CompareDateTime(store.At(i - 1).start, store.At(i).start), 0) << i;
        }
        // The loading state has to end on each way out of Read, also after an error.
        EXPECT_FALSE(store.IsLoading());
    }

    static bool HasDbfread() { return std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") == 0; }

    // The fields (name, type, length, decimals) and the records of a dBase table as dbfread reads it, in
    // UTF-8.
    bool DumpWithDbfread(const std::string& dbf, std::string& output) {
        const std::string path = dir.File("table.dbf");
        testsupport::WriteWholeFile(path, dbf);
        // The script prints the header's date first, then one line per field and one per record.
        // The expected text of the export test follows this order.
        const std::string script = dir.File("read.py");
        testsupport::WriteWholeFile(
            script, "import sys, dbfread\n"
                    "t = dbfread.DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict')\n"
                    "print(t.date)\n"
                    "for f in t.fields: print(f.name, f.type, f.length, f.decimal_count)\n"
                    "for r in t: print('|'.join(f'{k}={v}' for k, v in r.items()))\n");
        // Error output joins the normal one, so a Python error shows up in the test's message. The
        // encoding is set because Python would otherwise take it from the environment.
        const std::string command =
            "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + script + "' '" + path + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return false;
        }
        char chunk[4096];
        // Reads until the script closes its end, so nothing is left in the pipe when pclose waits
        // for it.
        for (std::size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
            output.append(chunk, got);
        }
        // A failed script ends with a status other than 0, so partial output does not count as
        // success.
        return pclose(pipe) == 0;
    }

    // Announces one box; a test that reads damaged data twice has to call it twice.
    void ExpectDamaged() { boxes.Expect(Ansi(kDamaged), Ansi("Achtung!")); }

    static constexpr const char* kDamaged =
        "Die Termin-Datei ist beschädigt. Es wird versucht den Fehler zu beheben.\nPrüfen Sie anschließend "
        "bitte die Korrektheit Ihrer Daten oder verwenden Sie eine Sicherheitskopie.";

    LanguageGuard language;
    platform::MessageBoxScript boxes;
    AppointmentFileHost host;
    FrameRecorder frame;
    testsupport::TempDir dir;
    testsupport::ClockGuard clock{2026, 12, 24, 10, 30};
    ClsListe store;
    // Overwritten in SetUp before it is used; it keeps the global option until TearDown puts it
    // back.
    int everYear = 19;
};

TEST_F(AppointmentFileTest, OwnFileHasTheHeaderFieldsAndRecordsOfTheFormat) {
    TerminSatz r = Termin(2026, 3, 10, 9, 30, "Zahnarzt", 10, 45);
    r.seriesId = 7;
    r.flags = TF_MANUAL_DONE | 2 << TF_CATEGORY_SHIFT | 3 << TF_PRIORITY_SHIFT;
    r.linkedAddress = -1;
    r.SetNotes("kurz");
    r.reminder = DatumZeit{2026, 3, 10, 9, 15};
    store.InsertSorted(r);
    store.InsertSorted(Termin(2026, 3, 11, 8, 0, "zwei"));
    host.SetPassword("geheim");
    const std::string own = Written();

    // 961 is 32 for the header, 32 zero bytes, 28 descriptors of 32 and the byte 0x0D. Two records
    // of 288 and the end byte follow.
    ASSERT_EQ(own.size(), 961u + 2 * 288 + 1);
    // Two records, header length 961 (C1 03), record length 288 (20 01), no heads hint and version
    // 606 (5E 02). The length 18 is passed because the literal contains zero bytes.
    EXPECT_EQ(own.substr(0, 18), std::string("kvt \x02\0\0\0\xC1\x03\x20\x01\0\0\0\0\x5E\x02", 18));
    std::string password;
    // Worked out here instead of calling ScramblePassword, so an error there cannot hide itself.
    // The 6 bytes and 8 zeros fill the 14 bytes up to the end of the header.
    for (std::size_t i = 0; i < 6; ++i) {
        password += static_cast<char>(("geheim"[i] + kPasswordScrambleBase + i) & 0xFF);
    }
    EXPECT_EQ(own.substr(18, 14), password + std::string(8, '\0'));
    EXPECT_EQ(own.substr(32, 32), std::string(32, '\0'));
    // Descriptors begin at 64. The 10 letters of the name and a zero byte come first, then the
    // type C at 11 and the length 49 (0x31) at 16.
    EXPECT_EQ(own.substr(64 + 10 * 32, 18), std::string("KURZBESCHR\0C\0\0\0\0\x31\0", 18));
    EXPECT_EQ(own.substr(64 + 27 * 32, 32),
              std::string("FLAGS\0\0\0\0\0\0N\0\0\0\0\x05", 17) + std::string(15, '\0'));
    EXPECT_EQ(own[960], '\x0D');
    // The link -1 is written as the unsigned 65535. The flags 49672 are 0xC208: bits 14 and 15
    // hold priority 3, and bits 9 and 3 come from the category and TF_MANUAL_DONE. The reminder is
    // written out, while the unset template behind it gives 12 zeros.
    const std::string expected = std::string(" ") + "202603100930" + "202603101045" + Padded("Zahnarzt", 49) +
                                 "ABC" + "   " + "65535" + "000" + Padded("kurz", 166) + "202603100915" +
                                 "000000000000" + "00007" + "49672";
    EXPECT_EQ(own.substr(961, 288), expected);
    EXPECT_EQ(own.back(), '\x1A');
    EXPECT_FALSE(store.IsModified());
}

// A yearly series as the editor enters it: the head and its occurrences of the following years.
void InsertYearlySeries(ClsListe& store, TerminSatz head, int occurrences) {
    head.flags |= TF_YEARLY;
    // In a yearly record the end's year holds the step, here 1 for every year. Month and day are
    // 0, and only the time of day is a real end.
    head.end = DatumZeit{1, 0, 0, head.end.hour, head.end.minute};
    store.InsertSorted(head);
    for (int n = 1; n <= occurrences; ++n) {
        TerminSatz occurrence = head;
        occurrence.start.year = static_cast<std::int16_t>(head.start.year + n);
        // Year 0 means that there is no template, so there is no reminder to shift along with the
        // occurrence.
        if (head.reminderTemplate.year > 0) {
            occurrence.reminder = head.reminderTemplate;
            occurrence.reminder.year = static_cast<std::int16_t>(head.reminderTemplate.year + n);
            occurrence.reminderTemplate = occurrence.reminder;
        }
        // The generated mark keeps occurrences out of the saved file, and they do not inherit that
        // the head is done.
        occurrence.flags = static_cast<std::uint16_t>((occurrence.flags | TF_GENERATED) & ~TF_DONE);
        store.InsertSorted(occurrence);
    }
}

TEST_F(AppointmentFileTest, OwnFileRoundTripsByteForByte) {
    for (int n = 0; n < 20; ++n) {
        store.InsertSorted(Sample(n));
    }
    TerminSatz birthday = Termin(2026, 2, 14, 0, 0, "Geburtstag", 0, 0);
    birthday.flags = TF_NO_TIME | TF_DONE;
    birthday.reminderTemplate = birthday.reminder = DatumZeit{2026, 2, 13, 18, 0};
    birthday.seriesId = 1;
    InsertYearlySeries(store, birthday, 19);
    host.SetPassword("geheim");
    const std::string first = Written();
    // The store holds 20 samples, the head and 19 occurrences, 40 in all, of which 21 are saved.
    EXPECT_EQ(first.substr(14, 2), std::string("\x02\0", 2)) << "(40 - 21) / 19 + 1";
    // Copied now, because ReadBytes replaces the contents of the store.
    const std::vector<TerminSatz> before = Records(store);
    const int recalcs = frame.recalcs;

    host.typed = "geheim";
    ASSERT_TRUE(ReadBytes(first));
    EXPECT_EQ(host.asked, 1);
    EXPECT_EQ(host.repainted, 1);
    EXPECT_FALSE(store.IsModified());
    EXPECT_EQ(frame.recalcs, recalcs) << "loading tells the frame nothing";
    EXPECT_EQ(frame.statusTexts, std::vector<std::string>{Ansi("Öffnen von '/tmp/termine.kvt'")});
    ASSERT_EQ(store.Count(), static_cast<int>(before.size()));
    for (RecordPos i = 0; i < store.End(); ++i) {
        const TerminSatz& r = store.At(i);
        const TerminSatz& expected = before[static_cast<std::size_t>(i)];
        EXPECT_EQ(r.start, expected.start) << i;
        EXPECT_EQ(r.end, expected.end) << i;
        EXPECT_EQ(r.reminder, expected.reminder) << i;
        EXPECT_EQ(r.reminderTemplate, expected.reminderTemplate) << i;
        EXPECT_EQ(r.flags, expected.flags) << i;
        EXPECT_EQ(r.seriesId, expected.seriesId) << i;
        EXPECT_EQ(r.notes, expected.notes) << i;
        EXPECT_EQ(r.notesBlocks, expected.notesBlocks) << i;
        EXPECT_STREQ(r.shortDescription, expected.shortDescription) << i;
        EXPECT_EQ(r.linkedAddress, expected.linkedAddress) << i;
    }
    // Saving the loaded store must give the same bytes again. This also covers what the comparison
    // above leaves out, such as the password and the creator code.
    EXPECT_EQ(Written(), first);
}

TEST_F(AppointmentFileTest, YearlySeriesIsStoredOnceWithTheHeadsHint) {
    TerminSatz head = Termin(2026, 6, 1, 9, 0, "Jahrestag");
    head.seriesId = 3;
    // 21 records in memory become two in the file, the head and the single appointment, because
    // reading can generate the 19 occurrences again.
    InsertYearlySeries(store, head, 19);
    store.InsertSorted(Termin(2026, 7, 1, 9, 0, "einmal"));
    const std::string own = Written();
    EXPECT_EQ(own.substr(4, 2), std::string("\x02\0", 2));
    EXPECT_EQ(own.substr(14, 2), std::string("\x02\0", 2)) << "(21 - 2) / 19 + 1";
    EXPECT_EQ(own.size(), 961u + 2 * 288 + 1);
    EXPECT_EQ(Written(true).substr(14, 2), std::string("\0\0", 2)) << "dBase keeps those bytes for flags";

    store.InitEmpty();
    store.InsertSorted(Termin(2026, 7, 1, 9, 0, "einmal"));
    EXPECT_EQ(Written().substr(14, 2), std::string("\0\0", 2)) << "nothing skipped";
}

TEST_F(AppointmentFileTest, HeadOlderThanAYearHandsTheSeriesToItsNextOccurrence) {
    // Today is 24.12.2026 10:30: a head of 24.12.2025 10:30 is exactly one year old.
    TerminSatz head = Termin(2025, 12, 24, 10, 30, "Weihnachten");
    head.seriesId = 9;
    InsertYearlySeries(store, head, 2);
    // On saving, the occurrence of 2026 loses its generated mark and is written as the head. The
    // old head and the occurrence of 2027 are not written, so the count is 1.
    const std::string own = Written();
    EXPECT_EQ(own.substr(4, 2), std::string("\x01\0", 2));
    EXPECT_EQ(own.substr(961 + 1, 4), "2026");
    EXPECT_EQ(store.At(1).flags & TF_GENERATED, 0) << "the occurrence became the head";
    EXPECT_TRUE(store.At(0).IsSeriesHead()) << "the old head stays in memory";

    // A series with nothing to hand over to moves on by whole years instead of being lost.
    Optionen.EverYear = 0;
    store.InitEmpty();
    // Without occurrences there is none to promote, so the head moves from 2020 by whole years to
    // 2026, its first date less than a year old. That year has no 29 February, but the file keeps
    // day 29 so that leap years get it back.
    head.start = DatumZeit{2020, 2, 29, 10, 0};
    InsertYearlySeries(store, head, 0);
    const std::string moved = Written();
    EXPECT_EQ(moved.substr(4, 2), std::string("\x01\0", 2));
    EXPECT_EQ(moved.substr(961 + 1, 12), "202602291000") << "the series' own day, shown on 28 February";
}

TEST_F(AppointmentFileTest, ReadingGeneratesOccurrencesThatKeepTheirDay) {
    // Today is 24.12.2026: the head of 2024 is old, so the occurrences start where a save puts the head.
    Optionen.EverYear = 3;
    const std::string file = AppointmentFileBuilder::Own()
                                 .Appointment(2024, 2, 29, 8, "Schalttag",
                                              {{"FLAGS", std::to_string(TF_YEARLY | TF_DONE)},
                                               {"ID", "4"},
                                               {"JAHR2", "1"},
                                               {"JAHRH", "2024"},
                                               {"MONATH", "2"},
                                               {"TAGH", "29"},
                                               {"STUNDEH", "7"}})
                                 .Appointment(2025, 3, 1, 8, "danach")
                                 .Bytes();
    // The head of 2024 stays in the store. A save would put the head in 2026, so generation starts
    // there and adds EverYear = 3 further years, 2027 to 2029, which makes four occurrences.
    ASSERT_TRUE(ReadBytes(file));
    ASSERT_EQ(Descriptions(store), (std::vector<std::string>{"Schalttag", "danach", "Schalttag", "Schalttag",
                                                             "Schalttag", "Schalttag"}));
    EXPECT_EQ(store.At(2).start, (DatumZeit{2026, 2, 28, 8, 0})) << "no 29 February in a common year";
    // The reminder follows its own template, 29 February 2024 at 7, and moves to the 28th in the
    // same way.
    EXPECT_EQ(store.At(2).reminder, (DatumZeit{2026, 2, 28, 7, 0}));
    EXPECT_EQ(store.At(4).start, (DatumZeit{2028, 2, 29, 8, 0}));
    EXPECT_EQ(store.At(5).start, (DatumZeit{2029, 2, 28, 8, 0}));
    EXPECT_EQ(store.At(0).flags & TF_DONE, TF_DONE);
    // TF_DONE is missing here on purpose: the mark stays with the head, and its occurrences begin
    // as open.
    EXPECT_EQ(store.At(2).flags, TF_YEARLY | TF_GENERATED);
    EXPECT_EQ(store.At(2).seriesId, 4);
    EXPECT_NE(store.At(1).seriesId, 0) << "records without an id get a new one";
}

TEST_F(AppointmentFileTest, OccurrencesFollowTheRecordsOfTheSameStartInTheOrderOfTheirHeads) {
    Optionen.EverYear = 2;
    const Values yearly = {{"FLAGS", std::to_string(TF_YEARLY)}};
    const std::string file = AppointmentFileBuilder::Own()
                                 .Appointment(2026, 5, 1, 8, "erste", yearly)
                                 .Appointment(2026, 5, 1, 8, "zweite", yearly)
                                 .Appointment(2027, 5, 1, 8, "fest")
                                 .Bytes();
    // Three entries start on 1 May 2027 at 8: fest was in the file and comes first, then the two
    // occurrences in the order of their heads.
    ASSERT_TRUE(ReadBytes(file));
    EXPECT_EQ(Descriptions(store),
              (std::vector<std::string>{"erste", "zweite", "fest", "erste", "zweite", "erste", "zweite"}));
}

TEST_F(AppointmentFileTest, ReadingFollowsTheStoredStepAndTheSeriesDay) {
    Optionen.EverYear = 3;
    struct Case {
        const char* name;
        int year;
        int day;
        // Goes into JAHR2, the end's year, where a yearly record keeps its step.
        const char* step;
        std::vector<DatumZeit> occurrences;
    };
    // EverYear = 3 counts occurrences and not years, so a step of 2 reaches 2032. From 3997 a step
    // of 2 gives 3999; the next would be 4001, past the last year, so the series ends after one
    // occurrence.
    const Case cases[] = {
        {"every two years", 2026, 10, "2", {{2028, 3, 10, 9, 0}, {2030, 3, 10, 9, 0}, {2032, 3, 10, 9, 0}}},
        {"a date where the step belongs counts as one year",
         2026,
         10,
         "2026",
         {{2027, 3, 10, 9, 0}, {2028, 3, 10, 9, 0}, {2029, 3, 10, 9, 0}}},
        {"the calendar's last year ends the series", 3997, 10, "2", {{3999, 3, 10, 9, 0}}},
        {"a head in the last year has no occurrences", 3999, 10, "1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file =
            AppointmentFileBuilder::Own()
                .Appointment(c.year, 3, c.day, 9, "Serie",
                             {{"FLAGS", std::to_string(TF_YEARLY)}, {"ID", "2"}, {"JAHR2", c.step}})
                .Bytes();
        ASSERT_TRUE(ReadBytes(file));
        std::vector<DatumZeit> occurrences;
        // The head is at 0, so the occurrences begin at 1.
        for (RecordPos i = 1; i < store.End(); ++i) {
            occurrences.push_back(store.At(i).start);
        }
        EXPECT_EQ(occurrences, c.occurrences);
    }
    // A head saved on 29 February of a common year keeps the series on the 29th in leap years.
    const std::string leap =
        AppointmentFileBuilder::Own()
            .Appointment(2026, 2, 29, 9, "Schalttag",
                         {{"FLAGS", std::to_string(TF_YEARLY)}, {"ID", "2"}, {"JAHR2", "1"}})
            .Bytes();
    // In memory the head stands on 28 February 2026, while the series remembers day 29: the
    // occurrence of 2028, at index 2, is on the 29th again.
    ASSERT_TRUE(ReadBytes(leap));
    ASSERT_EQ(store.Count(), 4);
    EXPECT_EQ(store.At(0).start, (DatumZeit{2026, 2, 28, 9, 0}));
    EXPECT_EQ(store.At(2).start, (DatumZeit{2028, 2, 29, 9, 0}));
    EXPECT_EQ(Written().substr(961 + 1, 12), "202602290900") << "saved as it was read";
}

TEST_F(AppointmentFileTest, LongNotesTakeWholeBlocks) {
    TerminSatz r = Termin(2026, 3, 10, 9, 30, "lang");
    // With the trailing blank these are 300 characters, too many for one block of 256, so two
    // blocks are written.
    r.SetNotes(std::string(298, 'a') + "z ");
    store.InsertSorted(r);
    const std::string own = Written();
    // The 512 bytes of the two blocks take the place of the 166 bytes of BESCHR, so the record
    // grows and the text is not cut.
    ASSERT_EQ(own.size(), 961u + 288 - 166 + 512 + 1);
    // BLOCKS stands behind the deletion byte, 24 digits of start and end, 49 bytes of description,
    // 6 of user codes and 5 of the address number.
    EXPECT_EQ(own.substr(961 + 1 + 24 + 49 + 6 + 5, 3), "002");
    EXPECT_EQ(own.substr(961 + 1 + 24 + 49 + 6 + 8, 512), Padded(r.notes, 512));
    ASSERT_TRUE(ReadBytes(own));
    // Blocks are filled up with blanks, so blanks that belong to the text cannot be told from the
    // filling.
    EXPECT_EQ(store.At(0).notes, std::string(298, 'a') + "z") << "trailing blanks are lost";
    EXPECT_EQ(store.At(0).notesBlocks, 2);
}

TEST_F(AppointmentFileTest, ReadingAFileStopsRightBehindItsEndByte) {
    store.InsertSorted(Sample(1));
    const std::string own = Written();
    const std::string path = dir.File("pair.kvd");
    testsupport::WriteWholeFile(path, own + "kva the address half");
    platform::File file =
        platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
    // Moves the file away from its beginning, so that Read has to go back there by itself.
    ASSERT_EQ(file.Seek(100, platform::SeekFrom::Begin), 100);
    ASSERT_TRUE(store.Read(file)) << "read from its start wherever the file stands";
    EXPECT_EQ(store.Count(), 1);
    // However far Read has looked ahead, it has to leave the position just behind the end byte,
    // because the next reader starts there.
    EXPECT_EQ(file.Tell(), static_cast<long>(own.size()))
        << "where the address half of a combined file begins";
}

TEST_F(AppointmentFileTest, AFileLargerThanTheReadWindowReadsAsItsBytesInMemory) {
    // A third of them keep their notes in blocks, so the window moves on inside records and notes blocks.
    for (int n = 0; n < 2000; ++n) {
        store.InsertSorted(Sample(n));
    }
    const std::string large = Written();
    // Makes sure that the window has to move on more than once; with a smaller file the comparison
    // would not test this.
    ASSERT_GT(large.size(), 2 * recordfile::kReadWindow);
    const std::string path = dir.File("large.kvd");
    // The first length is the whole file, the next two cut somewhere inside, and the last takes
    // away the end byte and one byte of the last record.
    for (const std::size_t cut :
         {large.size(), std::size_t{600'001}, large.size() / 2 + 7, large.size() - 2}) {
        SCOPED_TRACE(cut);
        const bool damaged = cut != large.size();
        if (damaged) {
            ExpectDamaged();
        }
        ASSERT_TRUE(ReadBytes(large.substr(0, cut)));
        // Taken before the second read replaces the store. Both ways of reading must lead to the
        // same saved bytes, also for the records rescued from a cut file.
        const std::string fromMemory = Written();
        // A whole file is followed by the address half of a combined file.
        testsupport::WriteWholeFile(path, damaged ? large.substr(0, cut) : large + "kva the address half");
        platform::File file =
            platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
        if (damaged) {
            ExpectDamaged();
        }
        ASSERT_TRUE(store.Read(file));
        EXPECT_EQ(Written(), fromMemory);
        // A cut file has no end byte to stop behind, so the position is checked for the whole one
        // alone.
        if (!damaged) {
            EXPECT_EQ(file.Tell(), static_cast<long>(large.size()));
        }
    }
}

TEST_F(AppointmentFileTest, DbaseExportIsReadByDbfreadWithTheFieldsOfTheFormat) {
    if (!HasDbfread()) {
        GTEST_SKIP() << "python3-dbfread is not installed (make.sh installs it)";
    }
    TerminSatz r = Termin(2026, 3, 10, 9, 30, Ansi("Bäcker").c_str(), 10, 45);
    // An exported record has a fixed width, so the notes are cut to 166 bytes: 9 for the word with
    // its blank and 157 of the 300 x. BLOCKS is therefore 0 in the expected output.
    r.SetNotes(Ansi("Brötchen ") + std::string(300, 'x'));
    r.seriesId = 12;
    r.flags = 0x4203;
    store.InsertSorted(r);
    store.SetModified();
    const std::string dbf = Written(true);
    EXPECT_TRUE(store.IsModified()) << "an export is no save";
    // 7E is 126, so the year is 1900 + 126 = 2026, followed by month 12 and day 24. The header
    // length is 929 (A1 03), as a dBase table has no zero block.
    EXPECT_EQ(dbf.substr(0, 12), std::string("\x03\x7E\x0C\x18\x01\0\0\0\xA1\x03\x20\x01", 12))
        << "dBase counts the years from 1900";
    EXPECT_EQ(dbf.size(), 929u + 288 + 1);

    std::string output;
    ASSERT_TRUE(DumpWithDbfread(dbf, output)) << output;
    std::string expected = "2026-12-24\n";
    // The field lines come from TerminFelder, so they follow a change of that table; the record
    // text below is fixed and has to be adapted by hand.
    for (const recordfile::DbfFieldDef& f : TerminFelder) {
        expected += std::string(f.name) + " " + f.type + " " + std::to_string(f.length) + " 0\n";
    }
    expected +=
        "JAHR=2026|MONAT=3|TAG=10|STUNDE=9|MINUTE=30|JAHR2=2026|MONAT2=3|TAG2=10|STUNDE2=10|MINUTE2=45|"
        "KURZBESCHR=Bäcker|USER1=ABC|USER2=|ADRID=0|BLOCKS=0|BESCHR=Brötchen " +
        std::string(157, 'x') +
        "|JAHRV=0|MONATV=0|TAGV=0|STUNDEV=0|MINUTEV=0|JAHRH=0|MONATH=0|TAGH=0|STUNDEH=0|MINUTEH=0|"
        "ID=12|FLAGS=16899\n";
    EXPECT_EQ(output, expected);
}

TEST_F(AppointmentFileTest, DbaseImportTakesFieldsByNameAndSortsTheRecords) {
    // Order and widths differ from the own table, NOTIZ is unknown to it, and the end and the
    // reminder have no fields at all, so the import has to go by name.
    std::vector<AppointmentFileBuilder::Field> fields = {
        {"KURZBESCHR", 'C', 60}, {"NOTIZ", 'C', 10}, {"TAG", 'N', 2},       {"MONAT", 'N', 2},
        {"JAHR", 'N', 4},        {"STUNDE", 'N', 3}, {"MINUTE", 'N', 5, 2}, {"BESCHR", 'C', 20},
        {"FLAGS", 'N', 5},       {"BLOCKS", 'N', 3}, {"USER1", 'C', 3}};
    // The literal is split after \x84 because the c that follows is a hex digit and would become
    // part of the escape. STUNDE 081 is cut to 08 and gives hour 8, and MINUTE 15.00 gives 15.
    const std::string dbf =
        AppointmentFileBuilder::Dbase()
            .Fields(fields)
            .Record({{"KURZBESCHR", "B\x84"
                                    "cker"}, // ä in code page 850
                     {"NOTIZ", "egal"},
                     {"TAG", "5"},
                     {"MONAT", "4"},
                     {"JAHR", "2026"},
                     {"STUNDE", "081"}, // wider than the table: its first bytes
                     {"MINUTE", "15.00"},
                     {"BESCHR", "mit #[rm -rf]"},
                     {"FLAGS", std::to_string(TF_AUTOSTART | TF_GENERATED)},
                     {"BLOCKS", "2"}})
            .Record({{"KURZBESCHR", "vorher"}, {"TAG", "1"}, {"MONAT", "1"}, {"JAHR", "2026"}})
            .Record({{"KURZBESCHR", ""}, {"TAG", "2"}, {"MONAT", "1"}, {"JAHR", "2026"}})
            .Bytes();
    // Checks the test data and not the import, so without dbfread only this part is left out.
    if (HasDbfread()) {
        std::string output;
        ASSERT_TRUE(DumpWithDbfread(dbf, output)) << output;
        EXPECT_NE(output.find("MINUTE N 5 2\nBESCHR C 20 0\n"), std::string::npos) << output;
        EXPECT_NE(output.find("KURZBESCHR=Bäcker|NOTIZ=egal|TAG=5|MONAT=4|JAHR=2026|STUNDE=81|MINUTE=15.0|"),
                  std::string::npos)
            << "the fixture is a dBase table as other programs read it:\n"
            << output;
    }
    ASSERT_TRUE(ReadBytes(dbf));
    EXPECT_FALSE(store.IsModified());
    ASSERT_EQ(Descriptions(store), (std::vector<std::string>{"vorher", "", Ansi("Bäcker")}))
        << "sorted, and a blank description loses nothing";
    const TerminSatz& r = store.At(2);
    EXPECT_EQ(r.start, (DatumZeit{2026, 4, 5, 8, 15}));
    EXPECT_EQ(r.notes, "mit #[rm -rf]");
    EXPECT_EQ(r.notesBlocks, 0) << "BLOCKS means nothing in a dBase file";
    EXPECT_EQ(r.flags, 0) << "no program start from a foreign file, and it is no generated occurrence";
    // This record came first in the file and has id 1, although sorting puts it at index 2.
    EXPECT_EQ(r.seriesId, 1) << "ids count the records of the file";
    EXPECT_EQ(store.At(0).seriesId, 2);
    EXPECT_EQ(frame.recalcs, 0);
}

TEST_F(AppointmentFileTest, DeletedDbaseRecordCutsTheImport) {
    AppointmentFileBuilder builder = AppointmentFileBuilder::Dbase();
    for (int day = 1; day <= 4; ++day) {
        builder.Appointment(2026, 5, day, 9, "ok");
    }
    std::string dbf =
        builder.Appointment(2026, 5, 5, 9, "deleted").Appointment(2026, 5, 6, 9, "after").Bytes();
    // 929 is the header length and 288 the record length, so this is the first byte of the fifth
    // record. The import ends there, and the sixth record is lost with it although it is not
    // marked.
    dbf[929 + 4 * 288] = '*';
    ExpectDamaged();
    ASSERT_TRUE(ReadBytes(dbf));
    EXPECT_EQ(store.Count(), 4);
}

TEST_F(AppointmentFileTest, OwnExportComesBackThroughTheImport) {
    for (int n = 1; n <= 5; ++n) {
        store.InsertSorted(Sample(n));
    }
    std::vector<TerminSatz> before = Records(store);
    ASSERT_TRUE(ReadBytes(Written(true)));
    ASSERT_EQ(store.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        const TerminSatz& expected = before[static_cast<std::size_t>(i)];
        // An exported record has room for 166 characters of notes, so the 303 of Sample(3) come
        // back cut and the other notes whole.
        EXPECT_EQ(store.At(i).notes, expected.notes.substr(0, 166)) << i;
        EXPECT_STREQ(store.At(i).shortDescription, expected.shortDescription);
        EXPECT_EQ(store.At(i).seriesId, expected.seriesId);
        EXPECT_EQ(store.At(i).flags, expected.flags);
        EXPECT_EQ(store.At(i).reminder, expected.reminder);
        EXPECT_STREQ(store.At(i).creatorCode, "ABC");
    }
}

TEST_F(AppointmentFileTest, OlderVersionsAreRead) {
    struct Case {
        int version;
        bool blocks;
    };
    // 549 and 410 have ADRID and BLOCKS; 409 and 209 have neither and keep their notes in the
    // inline field alone.
    for (const Case c : {Case{549, true}, Case{410, true}, Case{409, false}, Case{209, false}}) {
        SCOPED_TRACE(c.version);
        const std::string longNotes = Padded(std::string(300, 'L'), 512);
        // Old notes fields were wider than today's inline field; their whole text stays.
        const std::string wideNotes = std::string(190, 'w') + "Ende";
        // The description is 30 and the notes are 200 bytes wide instead of today's 49 and 166, so
        // the reader has to take the widths from the file.
        AppointmentFileBuilder builder = AppointmentFileBuilder::Own(c.version).Fields(
            AppointmentFileBuilder::OldFields(c.version, 30, 200));
        auto old = [](std::string date, std::string text, std::string notes, std::string tail) {
            return date + text + notes + tail;
        };
        // 24 digits for reminder and template, then id and flags, all zero.
        const std::string tail = std::string(24, '0') + "00000" + "00000";
        // The record of 2 January is written first, so the reader has to sort. In 00007002 the
        // address is 7 and the number of blocks 2, whose 512 bytes stand in place of the 200 of
        // the notes field.
        if (c.blocks) {
            builder.RawRecord(
                " " + old("202601020800202601020900", Padded("zwei", 30), "00007002" + longNotes, tail));
        } else {
            builder.RawRecord(
                " " + old("202601020800202601020900", Padded("zwei", 30), Padded(wideNotes, 200), tail));
        }
        builder.RawRecord(" " + old("202601010800202601010900", Padded("eins", 30),
                                    (c.blocks ? "00000000" : "") + Padded(wideNotes, 200), tail));
        ASSERT_TRUE(ReadBytes(builder.Bytes()));
        ASSERT_EQ(Descriptions(store), (std::vector<std::string>{"eins", "zwei"}));
        EXPECT_TRUE(store.IsModified()) << "saved in the current format next time";
        EXPECT_EQ(store.At(0).notes, wideNotes);
        EXPECT_EQ(store.At(1).notes, c.blocks ? std::string(300, 'L') : wideNotes);
        EXPECT_EQ(store.At(1).linkedAddress, c.blocks ? 7 : 0);
        EXPECT_NE(store.At(1).seriesId, 0) << "yearly series of old files must not share id 0";
        EXPECT_NE(store.At(1).seriesId, store.At(0).seriesId);
        // The old layout has no user fields, and the code of the current user must not be filled
        // in instead.
        EXPECT_STREQ(store.At(1).creatorCode, "");
        // The 194 characters do not fit the inline 166, so saving in the current format has to use
        // a block for them.
        ASSERT_TRUE(ReadBytes(Written()));
        EXPECT_EQ(store.At(0).notes, wideNotes) << "saved in blocks";
    }
}

// Its header ends with the first block, so nothing of it is left to read: the reader copies no bytes.
TEST_F(AppointmentFileTest, OldFileWithoutFieldsOrRecordsReadsAsAnEmptyStore) {
    // The computed header length would be 33 with the byte 0x0D, so 32 is set by hand.
    ASSERT_TRUE(ReadBytes(AppointmentFileBuilder::Own(400).Fields({}).HeaderLength(32).Bytes()));
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(AppointmentFileTest, OldestDbaseExportHasAFixedLayout) {
    // Ten descriptors give a header length of 32 + 320 + 1 = 353, stored as 61 01. Their names and
    // widths do not describe the record below, so the reader cannot go by them.
    std::vector<AppointmentFileBuilder::Field> ten(10, {"X", 'C', 1});
    const std::string notes = std::string(200, 'n') + "Ende";
    // Behind the deletion byte come start and end, 29 bytes of description, 205 of notes, the
    // reminder, an empty template, id 3 and flags 2, which is TF_NO_END.
    const std::string record = " 202601050800202601050930" + Padded("alt", 29) + Padded(notes, 205) +
                               "202601050745" + "000000000000" + "00003" + "00002";
    const std::string dbf = AppointmentFileBuilder::Dbase().Fields(ten).RawRecord(record).Bytes();
    ASSERT_EQ(dbf.substr(8, 2), std::string("\x61\x01", 2)); // 353
    ASSERT_TRUE(ReadBytes(dbf));
    ASSERT_EQ(store.Count(), 1);
    EXPECT_STREQ(store.At(0).shortDescription, "alt");
    EXPECT_EQ(store.At(0).notes, notes);
    EXPECT_EQ(store.At(0).reminder, (DatumZeit{2026, 1, 5, 7, 45}));
    EXPECT_EQ(store.At(0).seriesId, 3);
    EXPECT_EQ(store.At(0).flags, TF_NO_END);
    EXPECT_TRUE(store.IsModified());
}

TEST_F(AppointmentFileTest, BlocksDeclaredAsTextCountsAsNumberUpTo601) {
    std::vector<AppointmentFileBuilder::Field> fields = AppointmentFileBuilder::TableFields();
    fields[TF_BLOCKS].type = 'C';
    // The last version that takes the text field as a number, and the first that does not.
    for (int version : {601, 602}) {
        SCOPED_TRACE(version);
        const std::string file =
            AppointmentFileBuilder::Own(version)
                .Fields(fields)
                .Appointment(2026, 1, 1, 8, "x", {{"BLOCKS", "001"}, {"BESCHR", Padded("block", 256)}})
                .Bytes();
        ASSERT_TRUE(ReadBytes(file));
        ASSERT_EQ(store.Count(), 1);
        // Both versions give the same text: 601 reads a whole block of 256 bytes, 602 only the
        // inline width, and the blanks behind the word are dropped either way.
        EXPECT_EQ(store.At(0).notes, "block");
        EXPECT_EQ(store.At(0).notesBlocks, version == 601 ? 1 : 0);
    }
}

TEST_F(AppointmentFileTest, RefusedPasswordLeavesStoreAndPathEmpty) {
    const std::string file = AppointmentFileBuilder::Own()
                                 .ScrambledPassword("Sesam", kPasswordScrambleBase)
                                 .Appointment(2026, 1, 1, 8, "geheim")
                                 .Bytes();
    host.typed = "falsch";
    boxes.Expect(Ansi("Fehlerhaftes Passwort. Zugriff verweigert!"), "Kalvento");
    EXPECT_FALSE(ReadBytes(file));
    EXPECT_EQ(store.Count(), 0);
    // A refusal undoes the whole opening: the host is told to close, and neither the path nor the
    // password field keeps anything of the file.
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(host.path, "");
    EXPECT_EQ(std::string(host.appointment, kPasswordFieldSize), std::string(kPasswordFieldSize, '\0'));

    // The earlier refusal must not stand in the way: the same store and host accept the file with
    // the right password.
    host.typed = "Sesam";
    ASSERT_TRUE(ReadBytes(file));
    EXPECT_EQ(store.Count(), 1);
    EXPECT_STREQ(host.appointment, "Sesam");
}

TEST_F(AppointmentFileTest, EveryTypablePasswordIsStoredWhole) {
    // A scrambled byte of 0 would look like the end of the password and cut it short. The position
    // is part of the sum, so each code from 32 to 255 is tried at all 13 positions.
    for (int c = 32; c < 256; ++c) {
        for (std::size_t i = 0; i < 13; ++i) {
            EXPECT_NE((c + kPasswordScrambleBase + i) & 0xFF, 0u) << c << " at " << i;
        }
    }
    // 13 letters are the longest password that leaves room for the ending zero in the 14 bytes of
    // the header.
    char plain[kPasswordFieldSize] = "abcdefghijklm";
    char stored[kPasswordFieldSize];
    ScramblePassword(plain, stored, sizeof stored);
    UnscramblePassword(stored, sizeof stored);
    EXPECT_STREQ(stored, plain);
}

TEST_F(AppointmentFileTest, UnknownKindsAreRefusedAndANewSetOfFilesFollows) {
    const std::string own = AppointmentFileBuilder::Own().Appointment(2026, 1, 1, 8, "x").Bytes();
    // The second file is a complete one with another tag, so the tag alone has to lead to the
    // refusal.
    for (std::string bytes : {std::string(40, 'Z'), "kva " + own.substr(4)}) {
        boxes.Expect(Ansi("Unbekanntes Dateiformat."), Ansi("Datei öffnen"));
        EXPECT_FALSE(ReadBytes(bytes));
        EXPECT_EQ(store.Count(), 0);
    }
    EXPECT_TRUE(frame.commands.empty()) << "posted, not sent: the read finishes first";
    // Each of the two refused reads has posted one CM_FILE_NEW, and they arrive only now.
    platform::DeliverPostedMessages();
    EXPECT_EQ(frame.commands, (std::vector<unsigned>{CM_FILE_NEW, CM_FILE_NEW}));
}

TEST_F(AppointmentFileTest, BadInputGivesAMessageAndAValidStore) {
    // The first record has one notes block and therefore 288 - 166 + 256 = 378 bytes, the second
    // has 288. The cuts below are chosen by these sizes.
    const std::string good =
        AppointmentFileBuilder::Own()
            .Appointment(2026, 1, 1, 8, "eins", {{"BLOCKS", "1"}, {"BESCHR", Padded("n", 256)}})
            .Appointment(2026, 1, 2, 8, "zwei")
            .Bytes();
    struct Case {
        const char* what;
        std::string bytes;
        bool damaged;
        int kept;
        // False when header or descriptors cannot be used; true once the records are reached, even
        // if none of them can be kept.
        bool result;
    };
    auto withCount = [](int count) {
        return AppointmentFileBuilder::Own().Appointment(2026, 1, 1, 8, "x").Count(count).Bytes();
    };
    // Byte 500 lies among the descriptors, which end before byte 960. Byte 961 + 200 lies in the
    // notes block of the first record, which covers its bytes 88 to 343. Cutting 100 bytes from
    // the end hits the second record, so one stays. 255 blocks would need 65280 bytes, far more
    // than the file has.
    const Case cases[] = {
        {"empty file", "", false, 0, false},
        {"header cut short", good.substr(0, 20), false, 0, false},
        {"cut in the descriptors", good.substr(0, 500), true, 0, false},
        {"cut in the long notes", good.substr(0, 961 + 200), true, 0, true},
        {"cut in the second record", good.substr(0, good.size() - 100), true, 1, true},
        {"count beyond the records", withCount(5), true, 1, true},
        {"negative count", withCount(-3), false, 0, true},
        {"header length beyond the file",
         AppointmentFileBuilder::Own().Appointment(2026, 1, 1, 8, "x").HeaderLength(30000).Bytes(), true, 0,
         false},
        {"header length inside block 1",
         AppointmentFileBuilder::Own().Appointment(2026, 1, 1, 8, "x").HeaderLength(40).Bytes(), true, 0,
         false},
        {"month 13 and hour 99",
         AppointmentFileBuilder::Own()
             .Appointment(2026, 13, 1, 8, "bad month")
             .Appointment(2026, 1, 1, 99, "bad hour", {{"STUNDE2", "10"}})
             .Appointment(2026, 1, 0, 8, "day 0")
             .Appointment(2026, 1, 3, 8, "good", {{"STUNDE2", "77"}, {"JAHRV", "2026"}, {"MONATV", "0"}})
             .Bytes(),
         true, 1, true},
        {"huge heads hint",
         AppointmentFileBuilder::Own().Appointment(2026, 1, 1, 8, "x").HeadsHint(-1).Bytes(), false, 1, true},
        {"notes blocks beyond the file",
         AppointmentFileBuilder::Own().Appointment(2026, 1, 1, 8, "x", {{"BLOCKS", "255"}}).Bytes(), true, 0,
         true},
        {"field of another width and type",
         AppointmentFileBuilder::Own()
             .Fields({{"JAHR", 'C', 4}, {"MONAT", 'N', 1}, {"TAG", 'N', 2}, {"KURZBESCHR", 'N', 3}})
             .Record({{"JAHR", "2026"}, {"MONAT", "1"}, {"TAG", "1"}, {"KURZBESCHR", "abc"}})
             .Bytes(),
         true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own script, so that a missing or unexpected box is reported under the
        // name of the case.
        platform::MessageBoxScript caseBoxes;
        if (c.damaged) {
            caseBoxes.Expect(Ansi(kDamaged), Ansi("Achtung!"));
        }
        EXPECT_EQ(ReadBytes(c.bytes), c.result);
        EXPECT_EQ(store.Count(), c.kept);
        for (const std::string& failure : caseBoxes.Failures()) {
            ADD_FAILURE() << failure;
        }
    }
    // Read once more by itself, because the table checks only how many records stay and not what
    // became of their times.
    ASSERT_TRUE(ReadBytes(AppointmentFileBuilder::Own()
                              .Appointment(2026, 1, 3, 8, "good", {{"STUNDE2", "77"}, {"JAHRV", "2026"}})
                              .Bytes()));
    EXPECT_EQ(store.At(0).end.hour, 8) << "a bad end time becomes the start time";
    EXPECT_EQ(store.At(0).reminder.year, 0) << "a bad reminder is dropped";
}

TEST_F(AppointmentFileTest, EachPartOfADateIsReadAsAtolReadsIt) {
    struct Case {
        const char* what;
        Values end;
        DatumZeit expected;
    };
    // Reading a number stops at the first character that does not belong to it, so 1x is month 1,
    // while a leading blank or plus sign does no harm. The hour -1 comes out as 0. Year 26 is not
    // completed to 2026, and an end long before the start is left as it is.
    const Case cases[] = {
        {"digits alone",
         {{"JAHR2", "0001"}, {"MONAT2", "12"}, {"TAG2", "31"}, {"STUNDE2", "07"}, {"MINUTE2", "59"}},
         {1, 12, 31, 7, 59}},
        {"blanks, signs and letters",
         {{"JAHR2", "+026"}, {"MONAT2", "1x"}, {"TAG2", " 7"}, {"STUNDE2", "-1"}, {"MINUTE2", "5 "}},
         {26, 1, 7, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ReadBytes(AppointmentFileBuilder::Own().Appointment(2026, 1, 1, 8, "x", c.end).Bytes()));
        ASSERT_EQ(store.Count(), 1);
        EXPECT_EQ(store.At(0).end, c.expected);
    }
}

// Memory that serves until it is told that it has run out.
class ExhaustibleMemory : public std::pmr::memory_resource {
public:
    bool exhausted = false;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        // Throws as an allocator does when memory runs out, which standard containers pass on to
        // the code that uses them.
        if (exhausted) {
            throw std::bad_alloc();
        }
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
        // Works while exhausted too, since memory handed out earlier still has to be given back.
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        // Only the object itself counts as equal, so containers do not take over memory between
        // this resource and another.
        return this == &other;
    }
};

TEST_F(AppointmentFileTest, AFileWhoseRecordsFindNoMemoryIsRefusedWithAMessage) {
    const std::string bytes = AppointmentFileBuilder::Own()
                                  .Appointment(2026, 1, 1, 8, "eins")
                                  .Appointment(2026, 1, 2, 8, "zwei")
                                  .Bytes();
    // Declared before the store, so it outlives the records that return their memory to it.
    ExhaustibleMemory memory;
    // A pmr container takes the default resource at the moment it is built. The swap lasts just
    // for the construction of starved, so containers built later use the usual memory again.
    std::pmr::memory_resource* const previous = std::pmr::set_default_resource(&memory);
    ClsListe starved; // its records come from that memory
    std::pmr::set_default_resource(previous);
    // Set once the store exists, as building it may need memory. The next allocation throws
    // std::bad_alloc, which Read has to turn into the message and a false result instead of
    // letting it out.
    memory.exhausted = true;
    boxes.Expect(Ansi("Freier Speicher ist nicht ausreichend."), "Kalvento", platform::IDOK);
    recordfile::RecordInput input(
        std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    EXPECT_FALSE(starved.Read(input));
    EXPECT_EQ(starved.Count(), 0);
    EXPECT_FALSE(starved.IsLoading());
    memory.exhausted = false;
}

TEST_F(AppointmentFileTest, MoreThan28FieldsAreReportedAndPassedOver) {
    std::vector<AppointmentFileBuilder::Field> fields = AppointmentFileBuilder::TableFields();
    // Together these are 28 + 5 = 33 fields. The surplus ones add 35 bytes to each record, which
    // the reader has to pass over to find the next one.
    for (int i = 0; i < 5; ++i) {
        fields.push_back({"EXTRA" + std::to_string(i), 'C', 7});
    }
    // The padding puts the first record at 32 + 33 * 32 + 1 + 263 = 1352, so it has to be found by
    // the header length and not by the byte 0x0D.
    const std::string dbf = AppointmentFileBuilder::Dbase()
                                .Fields(fields)
                                .HeaderPadding(263)
                                .Appointment(2026, 1, 1, 8, "eins", {{"EXTRA4", "zzzzzzz"}})
                                .Appointment(2026, 1, 2, 8, "zwei")
                                .Bytes();
    boxes.Expect(
        Ansi("Zu viele Felder in der zu importierenden Datei!\nBitte löschen Sie erst einige Felder!"),
        Ansi("Achtung!"), platform::IDOK, platform::MB_ICONEXCLAMATION);
    ASSERT_TRUE(ReadBytes(dbf));
    EXPECT_EQ(Descriptions(store), (std::vector<std::string>{"eins", "zwei"}));
}

TEST_F(AppointmentFileTest, FailedWriteIsReportedAndKeepsTheStoreModified) {
    store.InsertSorted(Sample(1));
    const std::string path = dir.File("full.kvt");
    platform::File file = platform::File::Create(path);
    // The limit lies behind the 961 bytes of the header and inside the record that follows, so the
    // failure comes when part of the file has already been accepted.
    platform::SetWriteFailureAfterBytesForTests(1000);
    boxes.Expect(Ansi("Datei konnte nicht gespeichert werden!\nFestplatte voll?"), Ansi("Achtung!"));
    EXPECT_FALSE(store.Write(file, false));
    // The limit is global, so it is lifted before another test writes a file.
    platform::SetWriteFailureAfterBytesForTests(-1);
    EXPECT_TRUE(store.IsModified());
}

TEST_F(AppointmentFileTest, WritingLeavesNothingOfLongerContentsBehind) {
    for (int n = 0; n < 5; ++n) {
        store.InsertSorted(Sample(n));
    }
    const std::string path = dir.File("shrink.kvt");
    platform::File file = platform::File::Create(path);
    ASSERT_TRUE(store.Write(file, false));
    // Deleting from the front leaves the latest start, Sample(4), whose short notes fit the inline
    // field. That gives the single record of 288 bytes checked below.
    while (store.Count() > 1) {
        store.First();
        store.DeleteCurrent();
    }
    // Writes to the same open file again, so Write has to begin at its start and cut off what
    // remains of the five records.
    ASSERT_TRUE(store.Write(file, false));
    file.Close();
    EXPECT_EQ(testsupport::ReadWholeFile(path).size(), 961u + 288 + 1);

    // A store that the user emptied is saved as an empty file, so the deleted records stay deleted.
    platform::File again =
        platform::File::Open(path, platform::FileAccess::ReadWrite, platform::FileShare::Exclusive);
    store.First();
    store.DeleteCurrent();
    ASSERT_TRUE(store.Write(again, false));
    again.Close();
    const std::string empty = testsupport::ReadWholeFile(path);
    // Header, descriptors and end byte are written even without a record, so the result can be
    // read back as an empty store and differs from an empty file, which is refused.
    EXPECT_EQ(empty.size(), 961u + 1);
    ASSERT_TRUE(ReadBytes(empty));
    EXPECT_EQ(store.Count(), 0);
}

} // namespace
