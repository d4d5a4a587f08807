/*
 * Tests how ClsDateien opens, locks, loads and saves the appointment and address stores, using
 * real files in a temporary directory. The fixture hands it a ScriptedUi for dialogs and passwords
 * and a MessageBoxScript for messages, so a test queues its answers and expected boxes before the
 * call that uses them. A save goes from SetPath or SaveAsDialog through OpenFiles to Save, a load
 * from SetPath or OpenDialog through OpenFiles to Load, with kind choosing the store. Stores,
 * options and write-failure switches are global state. Forked children act as the other program
 * that wants the same file.
 */
#include "calendar/ClsDateien.h"
#include "calendar/AppointmentFile.h"
#include "calendar/AppointmentReadAhead.h"
#include "calendar/Benutzer.h"
#include "calendar/ClsAdrListe.h"
#include "calendar/ClsListe.h"
#include "calendar/CommandIds.h"
#include "calendar/Optionen.h"
#include "calendar/YearlySeries.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"

#include "AppointmentTestSupport.h"
#include "LanguageGuard.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kNotSaved = "Datei konnte nicht gespeichert werden!\nFestplatte voll?";
const std::string kAttention = "Achtung!";
// The literal is split after \xdc because a hex escape takes in as many hex digits as follow:
// joined up, the b and e of the next word would become part of the number. The other texts here
// are split before d, e or f for the same reason. The escapes are single bytes, so the texts do
// not depend on the encoding of this source.
const std::string kOverwrite = "Eine Datei unter diesem Namen besteht bereits!\n\xdc"
                               "berschreiben?";
const std::string kWrongPassword = "Fehlerhaftes Passwort. Zugriff verweigert!";
const char kDamaged[] = "Die Termin-Datei ist besch\xe4"
                        "digt. Es wird versucht den Fehler zu beheben.\nPr\xfc"
                        "fen Sie anschlie\xdf"
                        "end bitte die Korrektheit Ihrer Daten oder verwenden Sie eine Sicherheitskopie.";
const std::string kOpenCaption = "Datei \xf6"
                                 "ffnen";

std::string InUse(const std::string& path) {
    // No split is needed after \xf6 here, since g is not a hex digit and ends the escape by
    // itself.
    return "Die Datei\n  " + path +
           "\nwird gerade von einem anderen Programm benutzt.\nZugriff nicht m\xf6glich!";
}
std::string NoBackup(const std::string& path) {
    return "Die Sicherheitskopie\n  " + path + "\nkonnte nicht angelegt werden!\nTrotzdem speichern?";
}

// Answers the file set's dialogs from a queue and its password prompts with one typed text.
class ScriptedUi : public FileSetUi {
public:
    // Open and save dialogs draw on the same queue, so a test that uses both must queue its
    // choices in the order in which the dialogs will come up.
    std::optional<FileDialogChoice> OpenFileDialog(const FileDialogRequest& request) override {
        return Answer(request);
    }
    std::optional<FileDialogChoice> SaveFileDialog(const FileDialogRequest& request) override {
        return Answer(request);
    }
    // Records the password that the file set wants, not the one typed, so a test can check which
    // password was read from the file. The comparison is of the text, because typed is a
    // std::string.
    bool AskPassword(const char* expected) override {
        asked.emplace_back(expected);
        return typed == expected;
    }
    void RepaintView() override { ++repaints; }

    // Queues one choice for the next dialog. The filter index matters for dBase files, where the
    // tests choose 1 for appointments and 2 for addresses.
    void Choose(const std::string& path, int filterIndex = 1) {
        answers.push_back(FileDialogChoice{path, filterIndex});
    }

    // Answers still to be given, oldest first. An entry may itself be nullopt, which has the same
    // effect as an empty queue: the dialog returns no choice.
    std::deque<std::optional<FileDialogChoice>> answers;
    std::vector<FileDialogRequest> requests;
    std::string typed;
    // Expected passwords in the order of the prompts. It stays empty if no prompt came up, which
    // some tests rely on, and it grows until a test clears it.
    std::vector<std::string> asked;
    int repaints = 0;

private:
    // Stores the request before looking for an answer, so a dialog that comes up without a queued
    // choice still leaves a trace in requests. An empty queue gives nullopt, so an unplanned
    // dialog ends without a choice instead of blocking the test run.
    std::optional<FileDialogChoice> Answer(const FileDialogRequest& request) {
        requests.push_back(request);
        if (answers.empty()) {
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The record starts zeroed and strncpy copies at most one byte less than the field holds, so Name1
// keeps a terminating zero even when the name is too long and gets cut.
AdressSatz Adresse(const char* name) {
    AdressSatz record{};
    std::strncpy(record.Name1, name, sizeof record.Name1 - 1);
    return record;
}

// Asks for write access while denying it to others, so it fails as long as the file set holds the
// file. The File is a temporary that ends with the return statement; the caller gets just the
// answer. False says only that the open failed, so probe a path that is known to exist, as the
// tests do after a save.
bool CanOpenForWriting(const std::string& path) {
    return platform::File::Open(path, platform::FileAccess::ReadWrite, platform::FileShare::DenyWrite)
        .IsOpen();
}

// Waits for the child, so it blocks until that process ends. The status is looked at only after
// waitpid has returned this very child, and a child killed by a signal counts as a failure because
// WIFEXITED is then false.
bool ExitedWithZero(pid_t child) {
    int status = -1;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Hidden files beside the data files are the temporaries of saves.
std::vector<std::string> HiddenFilesIn(const std::string& directory) {
    std::vector<std::string> hidden;
    // directory_iterator leaves out the entries "." and "..", so a name starting with a dot is a
    // real file and a clean directory gives an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.') {
            hidden.push_back(name);
        }
    }
    return hidden;
}

// Exits 1 as soon as it can open the file for writing, 0 once the other end of the pipe closes.
[[noreturn]] void TakeTheFileUntilToldToStop(const std::string& path, int stop) {
    // Without O_NONBLOCK the first read would sleep until the pipe closes and the file would never
    // be tried. With it, read gives -1 and EAGAIN while the writing end is open and idle, which
    // keeps the loop going, and 0 once the last writing end is closed, which ends it.
    fcntl(stop, F_SETFL, O_NONBLOCK);
    char byte = 0;
    while (read(stop, &byte, 1) < 0 && errno == EAGAIN) {
        if (CanOpenForWriting(path)) {
            // _exit leaves the forked copy of the test program at once. A normal return would run
            // the fixture's destructors and the rest of the test run a second time in the child.
            _exit(1);
        }
    }
    _exit(0);
}

// Gives a test one file set wired to scripted answers, with both global stores empty at the start.
// A test that needs a second program instance builds another ClsDateien beside files_.
class FileSet : public testing::Test {
protected:
    // Backups are off by default, so a save makes no extra file and asks no question about one.
    // Tests about backups switch the option on themselves before their first save.
    FileSet() {
        files_.SetUi(&ui_);
        Optionen.AutoBackup = 0;
        ResetStores();
    }
    // The body runs while the members still exist, so boxes_ can be asked whether messages came as
    // expected. The two failure switches are global: a test that leaves early through a failed
    // ASSERT could otherwise hand its simulated full disk to the next test. -1 and 0 are their off
    // values.
    ~FileSet() override {
        EXPECT_TRUE(boxes_.Failures().empty()) << testing::PrintToString(boxes_.Failures());
        platform::SetWriteFailureAfterBytesForTests(-1);
        platform::FailWriteCallForTests(0);
        ResetStores();
    }

    // The stores are shared by the whole test program, so what one test leaves in them would be
    // counted by the next.
    static void ResetStores() {
        TerminListe.InitEmpty();
        AdressListe.InitEmpty();
    }

    // Spreads records by remainder: i = 0 gives 1 January at 8:00, i = 13 gives 14 February at
    // 11:00. Days stop at 28, so the date exists in every month. Month, day and hour repeat
    // together only after 420 records, so the counts used here give distinct times.
    static void FillAppointments(int count) {
        for (int i = 0; i < count; ++i) {
            TerminListe.InsertSorted(Termin(2024, 1 + i % 12, 1 + i % 28, 8 + i % 10, 0, "Termin"));
        }
    }

    // Saves the appointment store under a new name, as Save-as does.
    bool SaveAppointmentsTo(const std::string& path) {
        // The kind must be set before Save, which uses it to pick the store, and OpenFiles must
        // come before Save, since a named store whose file is not open is refused with a message.
        // The && skips the save when the open has failed.
        files_.kind = FK_APPOINTMENTS;
        files_.SetPath(path, FK_APPOINTMENTS);
        return files_.OpenFiles(FM_SAVE, true, false, false) && files_.Save(false);
    }
    bool SaveAddressesTo(const std::string& path) {
        files_.kind = FK_ADDRESSES;
        // Passing the kind keeps the extension from deciding it. The test that stores addresses in
        // a file ending in .kvt depends on this; with 0 the name would make them appointments.
        files_.SetPath(path, FK_ADDRESSES);
        return files_.OpenFiles(FM_SAVE, true, false, false) && files_.Save(false);
    }
    // Opens a named file as the command line does.
    bool OpenAndLoad(const std::string& path) {
        // Kind 0 lets the extension choose. An extension that is not known, such as .dbf, leaves
        // files_.kind as it was, so a caller opening such a file has to set the kind first.
        files_.SetPath(path, 0);
        return files_.OpenFiles(FM_OPEN, false, false, false) && files_.Load(false);
    }

    testsupport::TempDir dir_;
    LanguageGuard language_;
    FrameRecorder frame_;
    platform::MessageBoxScript boxes_;
    ScriptedUi ui_;
    ClsDateien files_;

private:
};

// Follows both stores through a save, a release by New and a load. The probes for writing fail
// while the files are open and succeed after New, so they show that the lock belongs to the open
// file set and not to the file's contents.
TEST_F(FileSet, SavedFilesLoadBackAndStayLockedWhileOpen) {
    FillAppointments(3);
    AdressListe.InsertSorted(Adresse("Meier"));
    const std::string appointments = dir_.File("TERMINE.KVT");
    const std::string addresses = dir_.File("ADRESSEN.KVA");
    ASSERT_TRUE(SaveAppointmentsTo(appointments));
    ASSERT_TRUE(SaveAddressesTo(addresses));
    EXPECT_FALSE(TerminListe.IsModified());
    // The lock moved to the new file that replaced the old one.
    EXPECT_FALSE(CanOpenForWriting(appointments));
    EXPECT_FALSE(CanOpenForWriting(addresses));
    // A second file set in the same process is turned away as well, so the lock holds between two
    // objects and not only between two processes. It has no FileSetUi, because this refusal is
    // reported in a message box.
    ClsDateien second;
    second.SetPath(appointments, 0);
    boxes_.Expect(InUse(appointments), kOpenCaption);
    EXPECT_FALSE(second.OpenFiles(FM_OPEN, false, false, false));

    files_.New();
    EXPECT_EQ(TerminListe.Count(), 0);
    EXPECT_TRUE(CanOpenForWriting(appointments));
    ASSERT_TRUE(OpenAndLoad(appointments));
    ASSERT_TRUE(OpenAndLoad(addresses));
    EXPECT_EQ(TerminListe.Count(), 3);
    EXPECT_EQ(AdressListe.Count(), 1);
    EXPECT_EQ(files_.AppointmentPath(), appointments);
    EXPECT_EQ(files_.AddressPath(), addresses);
}

// Repeats the lock check from a real second process. The child reports through its exit code, 1 if
// it got the file, because a failed EXPECT inside it would not reach the parent's results.
TEST_F(FileSet, AnotherProgramCannotWriteAnOpenFile) {
    FillAppointments(1);
    const std::string path = dir_.File("TERMINE.KVT");
    ASSERT_TRUE(SaveAppointmentsTo(path));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(CanOpenForWriting(path) ? 1 : 0);
    }
    EXPECT_TRUE(ExitedWithZero(child)) << "the other process could open the file";
}

// InitEmpty means that nothing has been loaded or entered, so Save reports success without
// touching the file. Writing the empty store would wipe out three good appointments. The next test
// covers a store that the user has emptied.
TEST_F(FileSet, EmptyStoreLeavesTheFileAsItWas) {
    FillAppointments(3);
    const std::string path = dir_.File("TERMINE.KVT");
    ASSERT_TRUE(SaveAppointmentsTo(path));
    const std::string saved = testsupport::ReadWholeFile(path);
    TerminListe.InitEmpty();
    EXPECT_TRUE(files_.Save(false));
    EXPECT_EQ(testsupport::ReadWholeFile(path), saved);
}

TEST_F(FileSet, StoreEmptiedByTheUserIsSavedEmpty) {
    FillAppointments(2);
    AdressListe.InsertSorted(Adresse("Meier"));
    const std::string appointments = dir_.File("TERMINE.KVT");
    const std::string addresses = dir_.File("ADRESSEN.KVA");
    ASSERT_TRUE(SaveAppointmentsTo(appointments));
    ASSERT_TRUE(SaveAddressesTo(addresses));
    TerminListe.First();
    // Deleting record by record is what sets this case apart from InitEmpty: the count is 0 in
    // both, but here the emptiness is the user's change and has to reach the file.
    while (TerminListe.Count() > 0) {
        TerminListe.DeleteCurrent();
    }
    AdressListe.First();
    AdressListe.DeleteCurrent();
    files_.kind = FK_APPOINTMENTS;
    ASSERT_TRUE(files_.Save(false));
    files_.kind = FK_ADDRESSES;
    ASSERT_TRUE(files_.Save(false));
    files_.New();
    // Puts a record into the store before the load, so that a count of 0 afterwards proves that
    // reading the empty file replaced the contents. Without it, a load that did nothing would pass
    // too.
    FillAppointments(1);
    ASSERT_TRUE(OpenAndLoad(appointments));
    ASSERT_TRUE(OpenAndLoad(addresses));
    EXPECT_EQ(TerminListe.Count(), 0);
    EXPECT_EQ(AdressListe.Count(), 0);
}

TEST_F(FileSet, FailedWriteKeepsTheLastGoodFile) {
    FillAppointments(50);
    const std::string path = dir_.File("TERMINE.KVT");
    ASSERT_TRUE(SaveAppointmentsTo(path));
    const std::string good = testsupport::ReadWholeFile(path);
    // The limits make the disk fail at the first byte, after 100 bytes and after 5000 bytes. A
    // fresh record goes in before each try, so the store differs from the file and must still
    // count as modified after the failure. The last probe shows that the lock on the old file
    // survives a failed save.
    for (const long long failAfter : {0LL, 100LL, 5000LL}) {
        TerminListe.InsertSorted(Termin(2025, 5, 5, 10, 0, "Neu"));
        boxes_.Expect(kNotSaved, kAttention, platform::IDOK);
        platform::SetWriteFailureAfterBytesForTests(failAfter);
        EXPECT_FALSE(files_.Save(false)) << failAfter;
        platform::SetWriteFailureAfterBytesForTests(-1);
        EXPECT_EQ(testsupport::ReadWholeFile(path), good) << failAfter;
        EXPECT_TRUE(TerminListe.IsModified()) << failAfter;
        EXPECT_FALSE(CanOpenForWriting(path)) << failAfter;
    }
    // With the failure switched off the same store saves at once, so the failed tries left nothing
    // behind that blocks a later save. The contents now differ because the three added records are
    // in the file.
    EXPECT_TRUE(files_.Save(false));
    EXPECT_NE(testsupport::ReadWholeFile(path), good);
}

// Only the name is changed to one in a missing directory, and no OpenFiles follows, so the error
// has to come from Save itself. The earlier file must keep its contents.
TEST_F(FileSet, UnwritableDirectoryGivesTheMessage) {
    FillAppointments(1);
    const std::string path = dir_.File("TERMINE.KVT");
    ASSERT_TRUE(SaveAppointmentsTo(path));
    const std::string good = testsupport::ReadWholeFile(path);
    // The file set writes its new file beside the old one; a directory that vanished cannot take it.
    files_.SetPath(dir_.File("gone/TERMINE.KVT"), FK_APPOINTMENTS);
    boxes_.Expect(kNotSaved, kAttention, platform::IDOK);
    EXPECT_FALSE(files_.Save(false));
    EXPECT_EQ(testsupport::ReadWholeFile(path), good);
}

TEST_F(FileSet, BackupsOfBothKindsLiveSideBySide) {
    Optionen.AutoBackup = 1;
    FillAppointments(2);
    AdressListe.InsertSorted(Adresse("Meier"));
    const std::string appointments = dir_.File("TERMINE.KVT");
    // Both files share the stem TERMINE on purpose. If both kinds used .BAK, the second backup
    // would overwrite the first; appointments therefore go to .BAK and addresses to .BKA.
    const std::string addresses = dir_.File("TERMINE.KVA");
    ASSERT_TRUE(SaveAppointmentsTo(appointments));
    ASSERT_TRUE(SaveAddressesTo(addresses));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("TERMINE.BAK"))) << "a new file has nothing to back up";
    const std::string oldAppointments = testsupport::ReadWholeFile(appointments);
    const std::string oldAddresses = testsupport::ReadWholeFile(addresses);
    TerminListe.InsertSorted(Termin(2025, 1, 1, 9, 0, "Neu"));
    AdressListe.InsertSorted(Adresse("Schulze"));
    files_.kind = FK_APPOINTMENTS;
    ASSERT_TRUE(files_.Save(false));
    files_.kind = FK_ADDRESSES;
    ASSERT_TRUE(files_.Save(false));
    EXPECT_EQ(testsupport::ReadWholeFile(dir_.File("TERMINE.BAK")), oldAppointments);
    EXPECT_EQ(testsupport::ReadWholeFile(dir_.File("TERMINE.BKA")), oldAddresses);
}

// The backup holds the same private data as the file it copies. It starts here readable and
// writable for everybody, and after the save it must have the data file's owner-only rights, so
// the mode of the old backup is not kept.
TEST_F(FileSet, ABackupIsNoMoreOpenThanItsDataFile) {
    Optionen.AutoBackup = 1;
    FillAppointments(2);
    const std::string appointments = dir_.File("TERMINE.KVT");
    const std::string backup = dir_.File("TERMINE.BAK");
    ASSERT_TRUE(SaveAppointmentsTo(appointments));
    testsupport::WriteWholeFile(backup, "old backup");
    std::filesystem::permissions(backup, std::filesystem::perms::all);
    std::filesystem::permissions(appointments,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    TerminListe.InsertSorted(Termin(2025, 1, 1, 9, 0, "Neu"));
    files_.kind = FK_APPOINTMENTS;
    ASSERT_TRUE(files_.Save(false));
    EXPECT_EQ(std::filesystem::status(backup).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(FileSetBackupPath, CutsOnlyTheFileNamesExtension) {
    struct Case {
        const char* path;
        const char* extension;
        const char* backup;
    };
    // Only a dot in the last path component counts. The second path has its dot in a directory
    // name, so .BAK is appended instead of cutting the path at .local. In the last one only .kvt
    // goes and .2024 stays.
    for (const Case& c : {Case{"C:/DATA/TERMINE.KVT", ".BAK", "C:/DATA/TERMINE.BAK"},
                          {"/home/u/.local/share/termine", ".BAK", "/home/u/.local/share/termine.BAK"},
                          {"/home/u/a.b/adressen.kva", ".BKA", "/home/u/a.b/adressen.BKA"},
                          {"termine.2024.kvt", ".BAK", "termine.2024.BAK"}}) {
        EXPECT_EQ(ClsDateien::BackupPath(c.path, c.extension), c.backup);
    }
}

// The data file itself ends in .BAK, so its backup name would be its own name. The save has to get
// by without a backup onto itself: two records are saved, one is added, and the load must find
// three.
TEST_F(FileSet, NoBackupOntoADataFile) {
    Optionen.AutoBackup = 1;
    FillAppointments(2);
    const std::string path = dir_.File("TERMINE.BAK");
    ASSERT_TRUE(SaveAppointmentsTo(path));
    TerminListe.InsertSorted(Termin(2025, 1, 1, 9, 0, "Neu"));
    ASSERT_TRUE(files_.Save(false));
    files_.New();
    ASSERT_TRUE(OpenAndLoad(path));
    EXPECT_EQ(TerminListe.Count(), 3);
}

// An old combined file: an appointment file with the tag "kvd" and an address file behind it.
TEST_F(FileSet, CombinedFileFillsBothStoresAndIsNeverWritten) {
    FillAppointments(2);
    AdressListe.InsertSorted(Adresse("Meier"));
    ASSERT_TRUE(SaveAppointmentsTo(dir_.File("half.kvt")));
    // Only the address half gets a password, so loading the combined file has to prompt exactly
    // once, for that half.
    std::strcpy(files_.addressPassword, "Adressen");
    ASSERT_TRUE(SaveAddressesTo(dir_.File("half.kva")));
    files_.New();
    std::string combined = testsupport::ReadWholeFile(dir_.File("half.kvt"));
    // Turns the tag at the start from "kvt" into "kvd". The address half is appended with its own
    // header, just as it was saved.
    combined[2] = 'd';
    combined += testsupport::ReadWholeFile(dir_.File("half.kva"));
    const std::string path = dir_.File("ALT.KVD");
    testsupport::WriteWholeFile(path, combined);

    ui_.typed = "Adressen";
    ASSERT_EQ(files_.FileKind(path), FK_COMBINED);
    files_.SetPath(path, 0);
    ASSERT_TRUE(files_.OpenFiles(FM_OPEN, false, false, false));
    ASSERT_TRUE(files_.Load(false));
    EXPECT_EQ(TerminListe.Count(), 2);
    EXPECT_EQ(AdressListe.Count(), 1);
    EXPECT_EQ(ui_.asked, std::vector<std::string>{"Adressen"});
    EXPECT_TRUE(files_.IsAppointmentFileOpen());
    EXPECT_TRUE(files_.IsAddressFileOpen());
    EXPECT_FALSE(CanOpenForWriting(path));
    // Both halves stay unnamed, so a later save has to ask for a name and cannot write either
    // store over the combined file.
    for (const std::int16_t kind : {FK_APPOINTMENTS, FK_ADDRESSES}) {
        files_.kind = kind;
        EXPECT_EQ(files_.CurrentPath(), "Unbenannt");
        EXPECT_FALSE(files_.IsNamed());
    }
    // Closing either half closes the one file for both.
    files_.kind = FK_APPOINTMENTS;
    files_.Close(false, false);
    EXPECT_FALSE(files_.IsAddressFileOpen());
    EXPECT_TRUE(CanOpenForWriting(path));
    EXPECT_EQ(testsupport::ReadWholeFile(path), combined);
}

TEST_F(FileSet, KindFromTheFirstBytes) {
    struct Case {
        const char* bytes;
        const char* name;
        int result;
        int storedKind; // the kind afterwards, which starts at 0
    };
    // The tag decides, except that "kvd" also looks at the name: with .KVA it means addresses,
    // with .kvd both. An unfamiliar name or a "kvx" tag still returns appointments but leaves the
    // stored kind at FK_NONE. Other contents, and files too short for a tag, give -1. So the
    // return value and files_.kind can differ and are checked separately.
    const Case cases[] = {
        {"kvt 0000", "a.xyz", FK_APPOINTMENTS, FK_APPOINTMENTS},
        {"kva 0000", "a.kvt", FK_ADDRESSES, FK_ADDRESSES},
        {"kvd 0000", "a.kvd", FK_COMBINED, FK_COMBINED},
        {"kvd 0000", "a.KVA", FK_ADDRESSES, FK_ADDRESSES},
        {"kvd 0000", "a.bin", FK_APPOINTMENTS, FK_NONE},
        {"kvx 0000", "a.kva", FK_APPOINTMENTS, FK_NONE},
        {"\x03xxxxxxx", "a.dbf", -1, FK_NONE},
        {"kv", "short.kvt", -1, FK_NONE},
        {"", "empty.kvt", -1, FK_NONE},
    };
    for (const Case& c : cases) {
        const std::string path = dir_.File(c.name);
        testsupport::WriteWholeFile(path, c.bytes);
        // FileKind changes the stored kind only for some files, so it is put back before each
        // case; otherwise the kind of the previous case would show up in the next.
        files_.kind = FK_NONE;
        EXPECT_EQ(files_.FileKind(path), c.result) << c.bytes << ' ' << c.name;
        EXPECT_EQ(files_.kind, c.storedKind) << c.bytes << ' ' << c.name;
    }
    EXPECT_EQ(files_.FileKind(dir_.File("missing.kvt")), -1);
}

TEST_F(FileSet, OpenDialogLoadsAnAddressFilePickedAsAppointments) {
    AdressListe.InsertSorted(Adresse("Meier"));
    const std::string path = dir_.File("liste.kvt");
    ASSERT_TRUE(SaveAddressesTo(path));
    files_.New();
    // The dialog is opened for appointments and the name ends in .kvt, but the file holds
    // addresses. The contents must win: kind changes to FK_ADDRESSES, and the load fills the
    // address store and leaves the appointments empty.
    files_.kind = FK_APPOINTMENTS;
    ui_.Choose(path);
    ASSERT_TRUE(files_.OpenDialog(false));
    const FileDialogRequest& request = ui_.requests.back();
    ASSERT_EQ(request.filters.size(), 3u);
    EXPECT_EQ(request.filters[1].name, "Adressen (*.kva)");
    EXPECT_EQ(request.filters[1].pattern, "*.kva");
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.defaultExtension, "kvt");
    EXPECT_TRUE(request.fileMustExist);
    EXPECT_EQ(files_.kind, FK_ADDRESSES);
    files_.Close(false, true);
    ASSERT_TRUE(files_.OpenFiles(FM_OPEN, false, false, true));
    ASSERT_TRUE(files_.Load(false));
    EXPECT_EQ(AdressListe.Count(), 1);
    EXPECT_EQ(TerminListe.Count(), 0);
}

// The file is judged before the current one is given up, so picking a foreign file costs the user
// nothing: the old file stays open under its old name.
TEST_F(FileSet, UnknownFileInTheOpenDialogKeepsTheCurrentFile) {
    FillAppointments(1);
    const std::string current = dir_.File("TERMINE.KVT");
    ASSERT_TRUE(SaveAppointmentsTo(current));
    const std::string foreign = dir_.File("brief.kvt");
    testsupport::WriteWholeFile(foreign, "Lieber Hans, ...");
    ui_.Choose(foreign);
    boxes_.Expect("Unbekanntes Dateiformat.",
                  "Datei \xf6"
                  "ffnen",
                  platform::IDOK);
    EXPECT_FALSE(files_.OpenDialog(false));
    EXPECT_TRUE(files_.IsAppointmentFileOpen());
    EXPECT_EQ(files_.AppointmentPath(), current);
}

TEST_F(FileSet, OverwritingAProtectedFileNeedsItsPassword) {
    FillAppointments(2);
    const std::string protectedFile = dir_.File("GEHEIM.KVT");
    std::strcpy(files_.appointmentPassword, "Sesam");
    ASSERT_TRUE(SaveAppointmentsTo(protectedFile));
    files_.New();
    const std::string before = testsupport::ReadWholeFile(protectedFile);
    FillAppointments(1);
    files_.kind = FK_APPOINTMENTS;

    ui_.typed = "falsch";
    ui_.Choose(protectedFile);
    boxes_.Expect(kOverwrite, "Warnung", platform::IDYES);
    boxes_.Expect(kWrongPassword, "Kalvento", platform::IDOK);
    EXPECT_FALSE(files_.SaveAsDialog(false));
    // The prompt was given the password stored in the target file, although New had cleared the
    // file set's own. The refusal must also not leave that password behind in the file set, or the
    // user's next file would be protected with it.
    EXPECT_EQ(ui_.asked, std::vector<std::string>{"Sesam"});
    EXPECT_EQ(testsupport::ReadWholeFile(protectedFile), before);
    EXPECT_STREQ(files_.appointmentPassword, "");

    ui_.typed = "Sesam";
    ui_.Choose(protectedFile);
    boxes_.Expect(kOverwrite, "Warnung", platform::IDYES);
    ASSERT_TRUE(files_.SaveAsDialog(false));
    EXPECT_EQ(files_.AppointmentPath(), protectedFile);
    // SaveAsDialog only settles the name and the permission to overwrite. The file is written by
    // the OpenFiles and Save that follow.
    ASSERT_TRUE(files_.OpenFiles(FM_SAVE, true, false, false));
    ASSERT_TRUE(files_.Save(false));
    EXPECT_NE(testsupport::ReadWholeFile(protectedFile), before);
}

TEST_F(FileSet, ProtectedFileOpensWithItsPasswordOnly) {
    FillAppointments(2);
    const std::string path = dir_.File("GEHEIM.KVT");
    std::strcpy(files_.appointmentPassword, "Sesam");
    ASSERT_TRUE(SaveAppointmentsTo(path));
    files_.New();
    ui_.typed = "Sesam";
    ASSERT_TRUE(OpenAndLoad(path));
    EXPECT_EQ(TerminListe.Count(), 2);
    EXPECT_STREQ(files_.appointmentPassword, "Sesam");
    // The view was redrawn once for this load with its prompt.
    EXPECT_EQ(ui_.repaints, 1);

    files_.New();
    EXPECT_STREQ(files_.appointmentPassword, "");
    ui_.typed = "falsch";
    boxes_.Expect(kWrongPassword, "Kalvento", platform::IDOK);
    // A wrong password fails the whole load and also closes the file, so the empty store is not
    // tied to a file that a later save could overwrite.
    EXPECT_FALSE(OpenAndLoad(path));
    EXPECT_EQ(TerminListe.Count(), 0);
    EXPECT_FALSE(files_.IsAppointmentFileOpen());
    // The store can still take new appointments.
    EXPECT_TRUE(TerminListe.InsertSorted(Termin(2025, 1, 1, 9, 0, "Neu")));
}

TEST_F(FileSet, PasswordOfAnEarlierFileIsNotCarriedOver) {
    FillAppointments(1);
    std::strcpy(files_.appointmentPassword, "Sesam");
    ASSERT_TRUE(SaveAppointmentsTo(dir_.File("GEHEIM.KVT")));
    files_.Close(false, true);
    // The password field belongs to the file set and is written into the next file saved, so it is
    // cleared here to get an unprotected second file. After the protected file is loaded, the
    // field is filled again, and loading the open file must empty it.
    std::memset(files_.appointmentPassword, 0, sizeof files_.appointmentPassword);
    ASSERT_TRUE(SaveAppointmentsTo(dir_.File("OFFEN.KVT")));
    files_.Close(false, true);
    ui_.typed = "Sesam";
    ASSERT_TRUE(OpenAndLoad(dir_.File("GEHEIM.KVT")));
    files_.Close(false, true);
    ASSERT_TRUE(OpenAndLoad(dir_.File("OFFEN.KVT")));
    EXPECT_STREQ(files_.appointmentPassword, "");
}

TEST_F(FileSet, RefusedOverwriteBringsBackTheDialogOfTheKind) {
    AdressListe.InsertSorted(Adresse("Meier"));
    const std::string path = dir_.File("ADRESSEN.KVA");
    testsupport::WriteWholeFile(path, "alt");
    files_.kind = FK_ADDRESSES;
    ui_.Choose(path);
    boxes_.Expect(kOverwrite, "Warnung", platform::IDNO);
    EXPECT_FALSE(files_.SaveAsDialog(false));
    // The dialog is asked for again by a posted command, not by a direct call, so nothing is in
    // frame_.commands until the messages are delivered. The command has to match the kind, here
    // the one for addresses.
    platform::DeliverPostedMessages();
    EXPECT_EQ(frame_.commands, std::vector<unsigned>{CM_SAVE_ADDRESSES_AS});
    EXPECT_EQ(testsupport::ReadWholeFile(path), "alt");
}

TEST_F(FileSet, SaveAsChoosesTheKindByExtension) {
    struct Case {
        std::int16_t kind;
        const char* name;
        std::int16_t kindAfter;
        bool appointmentPath; // else the address path holds the name
    };
    // A known extension overrides the current kind, whatever its case: addresses saved as x.KVT
    // turn into appointments. With .txt or .dat the kind stays. Each case gets a new file set, so
    // no path from an earlier one can satisfy the check.
    for (const Case& c : {Case{FK_ADDRESSES, "x.KVT", FK_APPOINTMENTS, true},
                          {FK_APPOINTMENTS, "x.kva", FK_ADDRESSES, false},
                          {FK_APPOINTMENTS, "x.txt", FK_APPOINTMENTS, true},
                          {FK_ADDRESSES, "x.dat", FK_ADDRESSES, false}}) {
        ClsDateien files;
        files.SetUi(&ui_);
        files.kind = c.kind;
        ui_.Choose(dir_.File(c.name));
        ASSERT_TRUE(files.SaveAsDialog(false)) << c.name;
        EXPECT_EQ(files.kind, c.kindAfter) << c.name;
        EXPECT_EQ(c.appointmentPath ? files.AppointmentPath() : files.AddressPath(), dir_.File(c.name));
    }
}

// The target is the file set's own open and locked file. Probing it like a foreign one would run
// into that lock or ask for a password the user has already given, so the list of prompts must
// stay empty.
TEST_F(FileSet, SaveAsOntoTheOpenFileNeedsNoProbe) {
    FillAppointments(2);
    const std::string path = dir_.File("TERMINE.KVT");
    std::strcpy(files_.appointmentPassword, "Sesam");
    ASSERT_TRUE(SaveAppointmentsTo(path));
    ui_.Choose(path);
    boxes_.Expect(kOverwrite, "Warnung", platform::IDYES);
    ASSERT_TRUE(files_.SaveAsDialog(false));
    ASSERT_TRUE(files_.OpenFiles(FM_SAVE, true, false, false));
    EXPECT_TRUE(files_.Save(false));
    EXPECT_TRUE(ui_.asked.empty());
}

TEST_F(FileSet, ImportNeverCreatesOrWritesItsSource) {
    const std::string source = dir_.File("import.dbf");
    files_.kind = FK_APPOINTMENTS;
    ui_.Choose(source, 1);
    ASSERT_TRUE(files_.OpenDialog(true));
    // The scripted dialog can return a file that does not exist. OpenFiles gets the same second
    // and third arguments as for an export, but in open mode it must fail and must not leave an
    // empty table behind.
    EXPECT_FALSE(files_.OpenFiles(FM_OPEN, true, true, false));
    EXPECT_FALSE(platform::FileExists(source));
}

TEST_F(FileSet, DbaseRoundTripAndEmptyExport) {
    const std::string path = dir_.File("export.dbf");
    files_.kind = FK_APPOINTMENTS;
    ui_.Choose(path, 1);
    ASSERT_TRUE(files_.SaveAsDialog(true));
    boxes_.Expect("Keine Termine zum Speichern vorhanden.", "Speichern", platform::IDOK);
    // An empty store is refused before anything is written. The chosen path is kept, so after the
    // four records are added the export continues without another dialog.
    EXPECT_FALSE(files_.OpenFiles(FM_SAVE, true, true, false));

    FillAppointments(4);
    ASSERT_TRUE(files_.OpenFiles(FM_SAVE, true, true, false));
    ASSERT_TRUE(files_.Save(true));
    files_.Close(true, true);
    TerminListe.InitEmpty();
    ui_.Choose(path, 1);
    ASSERT_TRUE(files_.OpenDialog(true));
    ASSERT_TRUE(files_.OpenFiles(FM_OPEN, true, true, false));
    ASSERT_TRUE(files_.Load(true));
    files_.Close(true, true);
    EXPECT_EQ(TerminListe.Count(), 4);
    // Closing the import forgets the table's path, so a later step cannot mistake the foreign
    // table for the user's own file.
    EXPECT_TRUE(files_.DbasePath().empty());
}

TEST_F(FileSet, ADbaseTableAnotherProgramHoldsIsReportedOnExportAndImport) {
    const std::string path = dir_.File("export.dbf");
    FillAppointments(2);
    files_.kind = FK_APPOINTMENTS;
    ui_.Choose(path, 1);
    ASSERT_TRUE(files_.SaveAsDialog(true));
    ASSERT_TRUE(files_.OpenFiles(FM_SAVE, true, true, false));
    ASSERT_TRUE(files_.Save(true));
    files_.Close(true, true);
    const std::string before = testsupport::ReadWholeFile(path);

    // The holder stays open through both attempts, so the comparison at the end covers the refused
    // export as well as the refused import. Choosing the name still succeeds in both dialogs; the
    // conflict shows up only in OpenFiles.
    platform::File holder =
        platform::File::Open(path, platform::FileAccess::ReadWrite, platform::FileShare::Exclusive);
    ASSERT_TRUE(holder.IsOpen());
    ui_.Choose(path, 1);
    boxes_.Expect(kOverwrite, "Warnung", platform::IDYES);
    ASSERT_TRUE(files_.SaveAsDialog(true));
    boxes_.Expect(InUse(path), "Speichern");
    EXPECT_FALSE(files_.OpenFiles(FM_SAVE, true, true, false));
    ui_.Choose(path, 1);
    ASSERT_TRUE(files_.OpenDialog(true));
    boxes_.Expect(InUse(path), kOpenCaption);
    EXPECT_FALSE(files_.OpenFiles(FM_OPEN, true, true, false));
    holder.Close();
    EXPECT_EQ(testsupport::ReadWholeFile(path), before);
}

TEST_F(FileSet, DbaseTableOpenedAsAnOwnFileIsTakenAsAnImport) {
    for (const std::int16_t kind : {FK_APPOINTMENTS, FK_ADDRESSES}) {
        SCOPED_TRACE(kind);
        ResetStores();
        FillAppointments(3);
        AdressListe.InsertSorted(Adresse("Meier"));
        const std::string path = dir_.File(kind == FK_ADDRESSES ? "adressen.dbf" : "termine.dbf");
        files_.kind = kind;
        ui_.Choose(path, kind == FK_ADDRESSES ? 2 : 1);
        ASSERT_TRUE(files_.SaveAsDialog(true) && files_.OpenFiles(FM_SAVE, true, true, false));
        ASSERT_TRUE(files_.Save(true));
        files_.Close(true, true);
        const std::string table = testsupport::ReadWholeFile(path);
        ResetStores();

        // The .dbf extension says nothing about the kind, so it has to be set before OpenAndLoad,
        // which passes 0. The stores were emptied just before, so the counts of 3 and 1 come from
        // the table.
        files_.kind = kind;
        ASSERT_TRUE(OpenAndLoad(path));
        EXPECT_EQ(kind == FK_ADDRESSES ? AdressListe.Count() : TerminListe.Count(),
                  kind == FK_ADDRESSES ? 1 : 3);
        EXPECT_FALSE(files_.IsNamed()) << "saving asks for a name of our own";
        EXPECT_EQ(files_.CurrentPath(), "Unbenannt");
        // The records now exist only in the store and have no file of our own, so the store must
        // count as changed; otherwise it could be closed without a question and the import lost.
        EXPECT_TRUE(kind == FK_ADDRESSES ? AdressListe.IsModified() : TerminListe.IsModified());
        EXPECT_TRUE(CanOpenForWriting(path)) << "the other program's table is not held";
        EXPECT_EQ(testsupport::ReadWholeFile(path), table);
    }
}

TEST_F(FileSet, PathsAndNames) {
    struct Case {
        const char* path;
        int kind;
        std::int16_t kindAfter;
    };
    // The kind starts as addresses each time, so "a.xyz" with kind 0 shows that an unknown
    // extension keeps it. In the last case the kind passed in wins over .kva.
    for (const Case& c : {Case{"a.kva", 0, FK_ADDRESSES},
                          {"a.KVD", 0, FK_COMBINED},
                          {"a.kvt", 0, FK_APPOINTMENTS},
                          {"a.xyz", 0, FK_ADDRESSES},
                          {"a.kva", FK_APPOINTMENTS, FK_APPOINTMENTS}}) {
        files_.kind = FK_ADDRESSES;
        files_.SetPath(c.path, c.kind);
        EXPECT_EQ(files_.kind, c.kindAfter) << c.path;
        EXPECT_EQ(files_.CurrentPath(), c.path) << c.path;
    }
    files_.kind = FK_APPOINTMENTS;
    // The placeholder name counts as no name in either case of its letters, just like an empty
    // path.
    for (const char* unnamed : {"", "Unbenannt", "UNBENANNT"}) {
        files_.SetPath(unnamed, FK_APPOINTMENTS);
        EXPECT_FALSE(files_.IsNamed()) << unnamed;
    }
    files_.SetPath("Termine.kvt", FK_APPOINTMENTS);
    EXPECT_TRUE(files_.IsNamed());
}

// Another program tries to take the file all the while the saves run: the lock passes from each file to
// the one replacing it without a moment in which the other program could get it.
TEST_F(FileSet, ASecondProgramRacingTheSavesNeverGetsTheFile) {
    FillAppointments(20);
    const std::string path = dir_.File("TERMINE.KVT");
    ASSERT_TRUE(SaveAppointmentsTo(path));
    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child has inherited both ends of the pipe. If it kept its own writing end open, it
        // would never see the end of the pipe and would go on trying for ever.
        close(stop[1]);
        TakeTheFileUntilToldToStop(path, stop[0]);
    }
    close(stop[0]);
    constexpr int kSaves = 300;
    int saves = 0;
    // Stops at the first failed save, and the count is checked only after the child has been told
    // to stop, so a failure here does not leave the child running.
    while (saves < kSaves && files_.Save(false)) {
        ++saves;
    }
    // This must come before the wait in ExitedWithZero: closing the last writing end is what lets
    // the child finish.
    close(stop[1]);
    EXPECT_EQ(saves, kSaves);
    EXPECT_TRUE(ExitedWithZero(child)) << "the other program got the file";
}

TEST_F(FileSet, AFileAnotherProgramHoldsIsReportedAndNeverBecomesTheStoresName) {
    FillAppointments(2);
    const std::string held = dir_.File("TERMINE.KVT");
    ASSERT_TRUE(SaveAppointmentsTo(held));
    const std::string before = testsupport::ReadWholeFile(held);

    ClsDateien second;
    second.SetUi(&ui_);
    second.SetPath(held, 0);
    boxes_.Expect(InUse(held), kOpenCaption);
    EXPECT_FALSE(second.OpenFiles(FM_OPEN, false, false, false));
    EXPECT_TRUE(second.LastOpenInUse());
    // Its saves ask for a name instead of failing without a word.
    EXPECT_FALSE(second.IsNamed());

    // The user now picks the held file as the target of Save-as and agrees to overwrite it. The
    // attempt must be refused as in use, and the file set must stay without a name, so its next
    // save asks again.
    ui_.Choose(held);
    boxes_.Expect(kOverwrite, "Warnung", platform::IDYES);
    boxes_.Expect(InUse(held), "Speichern");
    EXPECT_FALSE(second.SaveAsDialog(false));
    EXPECT_FALSE(second.IsNamed());
    EXPECT_EQ(testsupport::ReadWholeFile(held), before);

    // A named store whose file is not open says so too.
    files_.Close(false, false);
    boxes_.Expect(kNotSaved, kAttention);
    EXPECT_FALSE(files_.Save(false));
}

TEST_F(FileSet, ABackupThatCannotBeMadeStopsTheSaveUnlessTheUserSaysYes) {
    Optionen.AutoBackup = 1;
    FillAppointments(3);
    const std::string path = dir_.File("TERMINE.KVT");
    const std::string backup = dir_.File("TERMINE.BAK");
    ASSERT_TRUE(SaveAppointmentsTo(path));
    const std::string good = testsupport::ReadWholeFile(path);
    // Nothing can be written under the backup's name.
    std::filesystem::create_directory(backup);
    TerminListe.InsertSorted(Termin(2025, 5, 5, 10, 0, "Neu"));
    // No comes first because it must leave everything as it was: the old file, and a store still
    // marked as changed. The second round then saves the same record after Yes. The expected flags
    // make the second button, No, the default, so a hasty Enter does not save without a backup.
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        boxes_.Expect(NoBackup(backup), "Warnung", answer,
                      platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION | platform::MB_YESNO |
                          platform::MB_DEFBUTTON2);
        EXPECT_EQ(files_.Save(false), answer == platform::IDYES);
        EXPECT_EQ(testsupport::ReadWholeFile(path) == good, answer == platform::IDNO);
        EXPECT_EQ(TerminListe.IsModified(), answer == platform::IDNO);
    }
}

TEST_F(FileSet, ALinkPlantedAtTheBackupNameIsReplacedNotFollowed) {
    Optionen.AutoBackup = 1;
    FillAppointments(2);
    // The data file itself is a link the user made; saving keeps it a link to the saved file.
    const std::string real = dir_.File("daten/TERMINE.KVT");
    std::filesystem::create_directory(dir_.File("daten"));
    const std::string path = dir_.File("TERMINE.KVT");
    ASSERT_TRUE(SaveAppointmentsTo(real));
    files_.Close(false, true);
    ASSERT_EQ(symlink(real.c_str(), path.c_str()), 0);
    ASSERT_TRUE(OpenAndLoad(path));
    const std::string old = testsupport::ReadWholeFile(real);
    const std::string victim = dir_.File("victim.txt");
    testsupport::WriteWholeFile(victim, "not yours");
    const std::string backup = dir_.File("TERMINE.BAK");
    // A plain write to the backup's name would go through this link and end up in victim.txt.
    // Afterwards the name must be an ordinary file with the old data, while the data file's own
    // link must still be a link, with the new data in the file it points to.
    ASSERT_EQ(symlink(victim.c_str(), backup.c_str()), 0);

    TerminListe.InsertSorted(Termin(2025, 1, 1, 9, 0, "Neu"));
    ASSERT_TRUE(files_.Save(false));
    EXPECT_EQ(testsupport::ReadWholeFile(victim), "not yours");
    EXPECT_FALSE(std::filesystem::is_symlink(backup));
    EXPECT_EQ(testsupport::ReadWholeFile(backup), old);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_NE(testsupport::ReadWholeFile(real), old);
    EXPECT_FALSE(CanOpenForWriting(path));
}

// Every call that writes to disk during a full save fails in its turn, as a full disk would fail it: each
// time the file on disk stays the last good one, the store stays changed, the file stays ours, the user
// hears of it and no temporary stays behind.
TEST_F(FileSet, EachWriteCallOfASaveMayFailAndLeavesTheLastGoodFile) {
    Optionen.AutoBackup = 1;
    struct Case {
        const char* name;
        std::int16_t kind;
        bool dBase;
    };
    for (const Case& c : {Case{"TERMINE.KVT", FK_APPOINTMENTS, false},
                          {"ADRESSEN.KVA", FK_ADDRESSES, false},
                          {"TERMINE.DBF", FK_APPOINTMENTS, true},
                          {"ADRESSEN.DBF", FK_ADDRESSES, true}}) {
        SCOPED_TRACE(c.name);
        // Large enough that the writers' buffers go out several times.
        ResetStores();
        FillAppointments(400);
        for (int i = 0; i < 300; ++i) {
            AdressListe.InsertSorted(Adresse(("Name" + std::to_string(i)).c_str()));
        }
        const std::string path = dir_.File(c.name);
        files_.kind = c.kind;
        if (c.dBase) {
            ui_.Choose(path, c.kind == FK_APPOINTMENTS ? 1 : 2);
            ASSERT_TRUE(files_.SaveAsDialog(true));
            ASSERT_TRUE(files_.OpenFiles(FM_SAVE, true, true, false) && files_.Save(true));
        } else {
            ASSERT_TRUE(c.kind == FK_APPOINTMENTS ? SaveAppointmentsTo(path) : SaveAddressesTo(path));
            ASSERT_TRUE(files_.Save(false)) << "a save over an existing file makes a backup too";
        }
        const std::string good = testsupport::ReadWholeFile(path);
        TerminListe.InsertSorted(Termin(2025, 5, 5, 10, 0, "Neu"));
        AdressListe.InsertSorted(Adresse("Neu"));
        // Fails the first write call, then the second, and so on, until a save makes fewer than n
        // calls and goes through. If a save needs 12 calls, n = 1 to 12 fail and n = 13 ends the
        // loop. The limit of 200 stops the test if no save ever succeeds.
        for (long long n = 1;; ++n) {
            ASSERT_LT(n, 200) << "the save never got through";
            bool saved = false;
            {
                // The failure's message, or the question whether to save without a backup, is answered
                // as a cautious user would.
                platform::MessageBoxScript answers;
                platform::FailWriteCallForTests(n);
                saved = files_.Save(c.dBase);
                // The counter includes the call that was made to fail, so reaching n means the
                // failure did happen. It is read before the switch is turned off.
                const bool failed = platform::WriteCallsForTests() >= n;
                platform::FailWriteCallForTests(0);
                if (!failed) {
                    EXPECT_TRUE(saved);
                    EXPECT_TRUE(answers.Shown().empty());
                    break;
                }
                EXPECT_EQ(answers.Shown().size(), 1u) << "write call " << n;
            }
            EXPECT_FALSE(saved) << "write call " << n;
            // good was read before the extra records went into the stores, so even one new record
            // reaching the file would show up here.
            EXPECT_EQ(testsupport::ReadWholeFile(path), good) << "write call " << n;
            EXPECT_TRUE(HiddenFilesIn(dir_.Path()).empty()) << "write call " << n;
            if (!c.dBase) {
                EXPECT_TRUE(c.kind == FK_APPOINTMENTS ? TerminListe.IsModified() : AdressListe.IsModified())
                    << "write call " << n;
                EXPECT_FALSE(CanOpenForWriting(path)) << "write call " << n;
            }
        }
        // The save that ended the loop must have written the added record; without this check a
        // Save that did nothing and returned true would pass.
        EXPECT_NE(testsupport::ReadWholeFile(path), good);
        files_.Close(c.dBase, true);
    }
}

// A file of every kind of record the reader treats apart: yearly series with their occurrences, categories,
// notes in blocks, a creator left empty (which reading fills with the user's code), a linked address.
void FillEveryKindOfAppointment() {
    TerminSatz head = Termin(2020, 2, 29, 8, 0, "Geburtstag");
    // The shift binds tighter than the |, so this sets the yearly bit and category 3. The flags,
    // the series id and the step have to be in the record before InsertWithOccurrences takes it.
    // The start on 29 February adds a day that most years lack.
    head.flags = TF_YEARLY | 3 << TF_CATEGORY_SHIFT;
    head.seriesId = 7;
    SetSeriesStep(head, 1);
    InsertWithOccurrences(TerminListe, head, GeneratedPerSeries());
    for (int i = 0; i < 40; ++i) {
        TerminSatz record = Termin(2024, 1 + i % 12, 1 + i % 28, 8 + i % 10, i, "Termin");
        record.flags =
            static_cast<std::uint16_t>((i % 16) << TF_CATEGORY_SHIFT | (i % 4) << TF_PRIORITY_SHIFT);
        record.linkedAddress = static_cast<std::int16_t>(i);
        // Note lengths run from 0 to 1443 characters in steps of 37, so the records range from no
        // notes at all to long ones, and the letter changes with the record so that mixed-up notes
        // would be noticed.
        record.SetNotes(std::string(static_cast<std::size_t>(i * 37), static_cast<char>('a' + i % 26)));
        TerminListe.InsertSorted(record);
    }
}

// Numbers are not padded, so 1 May at 9:00 reads "2024-5-1 9:0". That is enough for comparing two
// states.
std::string DateText(const DatumZeit& d) {
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day) + " " +
           std::to_string(d.hour) + ":" + std::to_string(d.minute);
}

// The store's own state after a read, then every record with its identity counted from the first one's.
std::vector<std::string> StoreState(ClsListe& store) {
    std::vector<std::string> state = {
        "count " + std::to_string(store.Count()), "capacity " + std::to_string(store.Capacity()),
        "cursor " + std::to_string(store.Cursor()), "modified " + std::to_string(store.IsModified()),
        "next series " + std::to_string(store.NewSeriesId())};
    // Identities are compared as distances, because two reads may number their records from
    // different starting points: 101, 102, 104 and 201, 202, 204 both give 0, 1, 3. An empty store
    // has no first record, and the loop then adds nothing.
    const RecordId first = store.Count() > 0 ? store.At(0).Identity() : kNoRecordId;
    for (RecordPos i = 0; i < store.End(); ++i) {
        const TerminSatz& r = store.At(i);
        state.push_back(DateText(r.start) + " " + DateText(r.end) + " " + DateText(r.reminder) + " " +
                        DateText(r.reminderTemplate) + " id " + std::to_string(r.seriesId) + " flags " +
                        std::to_string(r.flags) + " " + r.shortDescription + "|" + r.creatorCode + "|" +
                        r.doneByCode + " address " + std::to_string(r.linkedAddress) + " blocks " +
                        std::to_string(r.notesBlocks) + " day " + std::to_string(r.seriesDay) + " notes " +
                        r.notes + " identity " + std::to_string(r.Identity() - first));
    }
    return state;
}

// Notes the status texts of the reads it stands under.
class StatusHost : public AppointmentFileHost {
public:
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    std::vector<std::string> statuses;
};

struct ReadResult {
    // Empty means that nothing was taken from the read-ahead and a normal read was done. A value
    // is the result of the read that was taken over, which may itself be false.
    std::optional<bool> taken;
    bool read = false;
    long position = 0;
    std::vector<std::string> statuses;
    std::vector<std::string> state;
    std::string written;
};

TEST_F(FileSet, AFileReadAheadGivesTheStoreThatReadingItGives) {
    // Set before the records are made, so that making them, saving them and both reads run under
    // the same option.
    Optionen.EverYear = 4;
    FillEveryKindOfAppointment();
    const std::string path = dir_.File("termine.kvt");
    ASSERT_TRUE(SaveAppointmentsTo(path));
    files_.New();
    // Reading fills an empty creator with the user's code, so the code must be set before both the
    // normal read and the read-ahead, or the two stores would differ there.
    std::strcpy(CurrentUser.userCode, "ABC");
    auto readAs = [&](AppointmentReadAhead* ahead) {
        ReadResult result;
        StatusHost host;
        // As the file set does: the thread lets go of the file before it is opened.
        if (ahead != nullptr) {
            ahead->Wait();
        }
        platform::File file =
            platform::File::Open(path, platform::FileAccess::ReadWrite, platform::FileShare::DenyWrite);
        // Both ways start from the same open file. The position afterwards is compared too,
        // because whatever is read next from the file must begin at the same place whichever way
        // was used.
        result.taken = ahead != nullptr ? ahead->TakeInto(TerminListe, file) : std::nullopt;
        result.read = result.taken ? *result.taken : TerminListe.Read(file);
        result.position = file.Tell();
        result.statuses = host.statuses;
        // The state is taken before the store is written out and cleared, so neither step can
        // change what is compared. Clearing it then gives the next run an empty store.
        result.state = StoreState(TerminListe);
        platform::File copy = platform::File::Create(dir_.File("copy.kvt"));
        EXPECT_TRUE(TerminListe.Write(copy, false));
        result.written = testsupport::ReadWholeFile(dir_.File("copy.kvt"));
        TerminListe.Clear();
        return result;
    };
    const ReadResult normal = readAs(nullptr);
    AppointmentReadAhead ahead(path, CurrentUserCode());
    const ReadResult taken = readAs(&ahead);
    ASSERT_TRUE(taken.taken.has_value());
    EXPECT_TRUE(taken.read);
    EXPECT_EQ(taken.read, normal.read);
    EXPECT_EQ(taken.position, normal.position);
    EXPECT_EQ(taken.statuses, normal.statuses);
    EXPECT_EQ(taken.state, normal.state);
    EXPECT_EQ(taken.written, normal.written);
    // Five entries describe the store and 40 the single appointments, which makes 45. Anything
    // above that comes from the yearly series, so the comparison is known to have covered it.
    EXPECT_GT(normal.state.size(), 45u);
}

TEST_F(FileSet, AFileChangedAfterItWasReadAheadIsReadAgain) {
    TerminListe.InsertSorted(Termin(2024, 5, 1, 9, 0, "Alt 1"));
    TerminListe.InsertSorted(Termin(2024, 5, 2, 9, 0, "Alt 2"));
    ASSERT_TRUE(SaveAppointmentsTo(dir_.File("alt.kvt")));
    TerminListe.InsertSorted(Termin(2024, 5, 3, 9, 0, "Neu 3"));
    ASSERT_TRUE(SaveAppointmentsTo(dir_.File("neu.kvt")));
    // The password is set only now, so the first two files stay open and just the third is
    // protected. It holds the same three records as the second one.
    std::strcpy(files_.appointmentPassword, "Sesam");
    ASSERT_TRUE(SaveAppointmentsTo(dir_.File("geheim.kvt")));
    files_.New();
    const std::string old = testsupport::ReadWholeFile(dir_.File("alt.kvt"));
    const std::string path = dir_.File("termine.kvt");
    const std::vector<std::string> three = {"Alt 1", "Alt 2", "Neu 3"};
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> held;
        bool asked;
        bool damaged;
    };
    auto replaceBy = [&path](const std::string& file) {
        std::filesystem::copy_file(file, path, std::filesystem::copy_options::overwrite_existing);
    };
    auto renameOver = [&path](const std::string& file) {
        std::filesystem::copy_file(file, path + ".neu");
        std::filesystem::rename(path + ".neu", path);
    };
    // The changes differ in what happens to the file: new contents under the same name, another
    // file moved to the name, a shorter file, and one that now needs a password. Cutting 200 bytes
    // damages the second record, so only the first is held and the damage message is due, yet the
    // load still succeeds.
    const Case cases[] = {
        {"rewritten in place", [&] { replaceBy(dir_.File("neu.kvt")); }, three, false, false},
        {"replaced", [&] { renameOver(dir_.File("neu.kvt")); }, three, false, false},
        {"cut short", [&] { std::filesystem::resize_file(path, old.size() - 200); }, {"Alt 1"}, false, true},
        {"made protected", [&] { renameOver(dir_.File("geheim.kvt")); }, three, true, false},
    };
    ui_.typed = "Sesam";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteWholeFile(path, old);
        ui_.asked.clear();
        AppointmentReadAhead ahead(path, CurrentUserCode());
        // Waiting here makes sure that the old contents have been read completely before the file
        // changes; otherwise the thread might see the new ones and the test would prove nothing.
        ahead.Wait();
        c.change();
        if (c.damaged) {
            boxes_.Expect(kDamaged, kAttention);
        }
        files_.OfferReadAhead(&ahead);
        EXPECT_TRUE(OpenAndLoad(path));
        EXPECT_EQ(Descriptions(TerminListe), c.held);
        // The old file had no password, so a prompt can only come from reading the changed file
        // again.
        EXPECT_EQ(ui_.asked.size(), c.asked ? 1u : 0u);
        files_.New();
    }
}

} // namespace
