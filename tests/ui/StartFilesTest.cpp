/*
 * Checks which data files a program start loads through DateienFiles, using real files in a
 * temporary directory. A test has MakeFiles or MakeCombinedFile write its input through the global
 * Dateien, names the start files in the settings or in the list passed to OpenStartFiles, and
 * queues the message boxes it expects before making that call. The outcome is read back from
 * TerminListe, AdressListe, the paths and the settings. These stores are shared by the whole
 * process, so the fixture empties them before and after each test.
 */
#include "ui/DateienFiles.h"

#include "calendar/ClsAdrListe.h"
#include "calendar/ClsDateien.h"
#include "calendar/ClsListe.h"
#include "calendar/Optionen.h"
#include "calendar/Settings.h"
#include "platform/Charset.h"
#include "platform/File.h"
#include "platform/MessageBoxScript.h"
#include "tests/calendar/AppointmentTestSupport.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const std::string kGeneral = std::string(SETTINGS_ROOT) + "General";

class StartFilesTest : public testing::Test {
protected:
    // The members exist before this body runs, so New already works with the directory guard and
    // the box script in place.
    StartFilesTest() {
        Optionen.AutoBackup = 0;
        Dateien.New();
    }
    // The body runs before the members are destroyed, so the box script can still be asked for its
    // failures and the temporary directory still exists during New.
    ~StartFilesTest() override {
        for (const std::string& failure : boxes_.Failures()) {
            ADD_FAILURE() << failure;
        }
        Dateien.New();
    }

    // A file of each kind, written through the file set as Save-as does; the stores are emptied after.
    void MakeFiles(const std::string& appointments, const std::string& addresses) {
        // One record of each kind, so that a count of 1 after a start proves the file was loaded.
        TerminListe.InsertSorted(Termin(2024, 5, 1, 9, 0, "Termin"));
        AdressSatz address{};
        std::strcpy(address.Name1, "Meier");
        AdressListe.InsertSorted(address);
        // OpenFiles and Save are not told the kind, so the current kind has to be switched before
        // each of the two saves.
        Dateien.kind = FK_APPOINTMENTS;
        Dateien.SetPath(appointments, FK_APPOINTMENTS);
        // Save is not tried when opening failed. A failed ASSERT leaves only this helper; the
        // calling test goes on.
        ASSERT_TRUE(Dateien.OpenFiles(FM_SAVE, true, false, false) && Dateien.Save(false));
        Dateien.kind = FK_ADDRESSES;
        Dateien.SetPath(addresses, FK_ADDRESSES);
        ASSERT_TRUE(Dateien.OpenFiles(FM_SAVE, true, false, false) && Dateien.Save(false));
        // Without this the records inserted above would still be counted after a start that loaded
        // nothing.
        Dateien.New();
    }

    // An old combined file: an appointment file tagged "kvd" with an address file behind it. The two
    // halves stay beside it as <base>.kvt and <base>.kva.
    std::string MakeCombinedFile(const std::string& base, const std::string& name) {
        MakeFiles(data_.File(base + ".kvt"), data_.File(base + ".kva"));
        std::string combined = testsupport::ReadWholeFile(data_.File(base + ".kvt"));
        // Index 2 is the last letter of the three-letter tag at the head of the file; the rest of
        // the appointment half stays as saved.
        combined[2] = 'd';
        combined += testsupport::ReadWholeFile(data_.File(base + ".kva"));
        testsupport::WriteWholeFile(data_.File(name), combined);
        // The bytes are returned so that a test can compare the file with them after the start.
        return combined;
    }

    // The path is part of the expected text, which ties the box to one particular file. Call this
    // before the start that shows the box.
    void ExpectNotFound(const std::string& path) {
        boxes_.Expect("Datei\n  " + path + "\nnicht gefunden.", "Vorgaben");
    }

    // Members are destroyed in reverse order: files_ and boxes_ go first, the temporary directory
    // and the directory guard last.
    testsupport::WindowsDirectoryGuard windows_;
    testsupport::TempDir data_;
    uitests::LanguageLibrary language_;
    platform::MessageBoxScript boxes_;
    DateienFiles files_;
};

// The empty list stands for a command line without file names, which is when the two settings
// decide.
TEST_F(StartFilesTest, DefaultFilesOfTheOptionsAreLoaded) {
    MakeFiles(data_.File("a.kvt"), data_.File("a.kva"));
    WriteSetting(kGeneral, "DefaultFile", data_.File("a.kvt"));
    WriteSetting(kGeneral, "AddressFile", data_.File("a.kva"));
    files_.OpenStartFiles({});
    EXPECT_EQ(TerminListe.Count(), 1);
    EXPECT_EQ(AdressListe.Count(), 1);
    EXPECT_EQ(files_.Path(FrameDataFiles::Kind::Appointments), data_.File("a.kvt"));
    EXPECT_EQ(files_.Path(FrameDataFiles::Kind::Addresses), data_.File("a.kva"));
}

// A missing appointment default must not keep the address default from loading, and its name must
// not stick to the empty store.
TEST_F(StartFilesTest, MissingDefaultFileIsReportedAndLeavesAnEmptyUnnamedStore) {
    MakeFiles(data_.File("a.kvt"), data_.File("a.kva"));
    WriteSetting(kGeneral, "DefaultFile", data_.File("gone.kvt"));
    WriteSetting(kGeneral, "AddressFile", data_.File("a.kva"));
    ExpectNotFound(data_.File("gone.kvt"));
    files_.OpenStartFiles({});
    EXPECT_EQ(TerminListe.Count(), 0);
    EXPECT_TRUE(files_.Path(FrameDataFiles::Kind::Appointments).empty());
    EXPECT_EQ(AdressListe.Count(), 1);
    // The empty store still takes records.
    TerminListe.InsertSorted(Termin(2024, 6, 1, 9, 0, "Neu"));
    EXPECT_EQ(TerminListe.Count(), 1);
}

TEST_F(StartFilesTest, CommandLineFilesLoadInOrderAndKeepTheDefaultsAside) {
    MakeFiles(data_.File("b.kvt"), data_.File("b.kva"));
    // A name ending in a letter that names no kind is an appointment file.
    testsupport::WriteWholeFile(data_.File("b.dat"), testsupport::ReadWholeFile(data_.File("b.kvt")));
    WriteSetting(kGeneral, "DefaultFile", data_.File("gone.kvt"));
    // The missing name in the middle is passed over: no box is queued for it, and b.dat after it
    // still loads. DefaultFile points to a file that does not exist, and no box is queued for that
    // either, as the defaults are not tried.
    files_.OpenStartFiles({data_.File("b.kva"), data_.File("missing.xyz"), data_.File("b.dat")});
    EXPECT_EQ(AdressListe.Count(), 1);
    EXPECT_EQ(TerminListe.Count(), 1);
    // The file loaded last decides which kind is current.
    EXPECT_EQ(Dateien.kind, FK_APPOINTMENTS);
    EXPECT_EQ(files_.Path(FrameDataFiles::Kind::Appointments), data_.File("b.dat"));
}

TEST_F(StartFilesTest, AddressFileOnTheCommandLineLeavesTheAppointmentDefault) {
    MakeFiles(data_.File("c.kvt"), data_.File("c.kva"));
    WriteSetting(kGeneral, "DefaultFile", data_.File("c.kvt"));
    files_.OpenStartFiles({data_.File("c.kva")});
    // The current kind (addresses) has a name, so the defaults stay aside.
    EXPECT_EQ(AdressListe.Count(), 1);
    // c.kvt exists and holds one appointment, so 0 means that the default was left alone, not that
    // it could not be found.
    EXPECT_EQ(TerminListe.Count(), 0);
}

// The halves are written under the base "half" so that the names the split needs, ALT.KVT and
// ALT.KVA, are still free. The new extensions take over the capitals of KVD.
TEST_F(StartFilesTest, OldCombinedDefaultFileIsSplitIntoTwoFilesOfItsOwn) {
    const std::string combined = MakeCombinedFile("half", "ALT.KVD");
    WriteSetting(kGeneral, "DefaultFile", data_.File("ALT.KVD"));

    files_.OpenStartFiles({});
    EXPECT_EQ(TerminListe.Count(), 1);
    EXPECT_EQ(AdressListe.Count(), 1);
    // Both settings now name the split files, so a later start no longer goes through the combined
    // one.
    EXPECT_EQ(ReadSetting(kGeneral, "DefaultFile", ""), data_.File("ALT.KVT"));
    EXPECT_EQ(ReadSetting(kGeneral, "AddressFile", ""), data_.File("ALT.KVA"));
    EXPECT_EQ(files_.Path(FrameDataFiles::Kind::Appointments), data_.File("ALT.KVT"));
    EXPECT_EQ(files_.Path(FrameDataFiles::Kind::Addresses), data_.File("ALT.KVA"));
    EXPECT_TRUE(platform::FileExists(data_.File("ALT.KVT")));
    EXPECT_TRUE(platform::FileExists(data_.File("ALT.KVA")));
    // The split only reads its source; the old file must remain byte for byte.
    EXPECT_EQ(testsupport::ReadWholeFile(data_.File("ALT.KVD")), combined);
}

// Here the base equals the name of the combined file, so old.kvt and old.kva already occupy the
// names a split would write to.
TEST_F(StartFilesTest, CombinedFileBesideExistingSplitFilesKeepsThemUntouched) {
    MakeCombinedFile("old", "old.kvd");
    // A marker text in place of the real half shows up any write to the file.
    testsupport::WriteWholeFile(data_.File("old.kvt"), "do not touch");
    WriteSetting(kGeneral, "DefaultFile", data_.File("old.kvd"));

    files_.OpenStartFiles({});
    EXPECT_EQ(testsupport::ReadWholeFile(data_.File("old.kvt")), "do not touch");
    EXPECT_EQ(files_.Path(FrameDataFiles::Kind::Appointments), "Unbenannt");
    EXPECT_EQ(ReadSetting(kGeneral, "DefaultFile", "<none>"), "");
    EXPECT_EQ(TerminListe.Count(), 1);
}

TEST_F(StartFilesTest, UnusableDefaultFileIsReportedAndTheStartGoesOn) {
    MakeFiles(data_.File("held.kvt"), data_.File("held.kva"));
    testsupport::WriteWholeFile(data_.File("junk.kvt"), "this is no data file at all, just text");
    // The exclusive handle has to stay open until the loop below is done, or held.kvt would simply
    // load.
    const platform::File holder = platform::File::Open(
        data_.File("held.kvt"), platform::FileAccess::ReadWrite, platform::FileShare::Exclusive);
    ASSERT_TRUE(holder.IsOpen());
    struct Case {
        const char* name;
        std::string box;
        bool notFound; // the box that a default file which does not open brings
    };
    const std::string held = data_.File("held.kvt");
    // Box texts are in code page 1252, so the o umlaut is written as the byte f6. The escape ends
    // there because the g after it is no hex digit.
    const Case cases[] = {
        {"junk.kvt", "Unbekanntes Dateiformat.", true},
        // In use is no "not found": the file set says why.
        {"held.kvt",
         "Die Datei\n  " + held +
             "\nwird gerade von einem anderen Programm benutzt.\nZugriff nicht m\xf6glich!",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dateien.New();
        WriteSetting(kGeneral, "DefaultFile", data_.File(c.name));
        // For junk.kvt two boxes come in this order: first the reason, then "nicht gefunden".
        boxes_.Expect(c.box, platform::Utf8ToCp1252("Datei öffnen"));
        if (c.notFound) {
            ExpectNotFound(data_.File(c.name));
        }
        files_.OpenStartFiles({});
        EXPECT_EQ(TerminListe.Count(), 0);
        EXPECT_TRUE(files_.Path(FrameDataFiles::Kind::Appointments).empty());
    }
}

TEST_F(StartFilesTest, ADefaultFileReadAheadLoadsAndReportsAsReadingItDoes) {
    MakeFiles(data_.File("a.kvt"), data_.File("a.kva"));
    const std::string whole = testsupport::ReadWholeFile(data_.File("a.kvt"));
    // The file must be longer than 100 bytes, as the unsigned subtraction would wrap otherwise.
    testsupport::WriteWholeFile(data_.File("cut.kvt"), whole.substr(0, whole.size() - 100));
    testsupport::WriteWholeFile(data_.File("junk.kvt"), "this is no data file at all, just text");
    // The table below keeps a pointer into this string, so it has to outlive the loop.
    const std::string damaged = platform::Utf8ToCp1252(
        "Die Termin-Datei ist beschädigt. Es wird versucht den Fehler zu beheben.\nPrüfen Sie anschließend "
        "bitte die Korrektheit Ihrer Daten oder verwenden Sie eine Sicherheitskopie.");
    struct Case {
        const char* name;
        const char* box; // the one box the file brings, or none
        const char* caption;
        int appointments;
        bool notFound; // the box that a default file which does not load brings
    };
    // The cut file brings the damage box but no "nicht gefunden", although no appointment is left
    // of it; only the unknown format counts as not opened.
    const Case cases[] = {
        {"a.kvt", nullptr, nullptr, 1, false},
        {"cut.kvt", damaged.c_str(), "Achtung!", 0, false},
        {"junk.kvt", "Unbekanntes Dateiformat.", "Datei öffnen", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dateien.New();
        WriteSetting(kGeneral, "DefaultFile", data_.File(c.name));
        if (c.box != nullptr) {
            boxes_.Expect(c.box, platform::Utf8ToCp1252(c.caption));
        }
        if (c.notFound) {
            ExpectNotFound(data_.File(c.name));
        }
        // As the program starts: the file is read while the windows would be built.
        files_.ReadStartFilesAhead({});
        files_.OpenStartFiles({});
        EXPECT_EQ(TerminListe.Count(), c.appointments);
    }
    // None for a.kvt, one for cut.kvt and two for junk.kvt make 3. Reading ahead must not report a
    // fault a second time.
    EXPECT_EQ(boxes_.Shown().size(), 3u);
}

} // namespace
