/*
 * Runs the whole setup against temporary directories: a disk with SETUP.INF and its files, a home
 * to install into and a Windows directory. A typical test writes the description, queues the
 * folder dialog's answers and the expected message boxes, and calls Run last, since the scripts
 * must be filled before setup asks them. Setup reads the description, shows the dialog, copies the
 * files and sends group commands to RecordingGroups. The tests then look at files, times, modes
 * and recorded commands. Loops that reuse one fixture clear or reset what the previous round left
 * behind.
 */
#include "platform/Charset.h"
#include "platform/DesktopEntries.h"
#include "platform/InstallerScreen.h"
#include "platform/MessageBox.h"
#include "setup/SetupProgram.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::IDNO;
using platform::IDYES;
using platform::MB_DEFBUTTON2;
using platform::MB_OK;
using platform::MB_YESNO;

// Box texts are compared as Windows-1252 bytes, while the literals here are UTF-8: an ü is two
// bytes in the source and the single byte FC after conversion. Pure ASCII text passes unchanged,
// which is why some expectations do without it.
std::string Ansi(std::string_view utf8) {
    return platform::Utf8ToCp1252(utf8);
}

// Fatal errors share this second line, so the cases need to name only the first.
std::string Abort(std::string_view utf8) {
    return Ansi(utf8) + "\nDie Installation wird abgebrochen.";
}

// Stands in for the program manager. Commands are recorded even when they are refused, and the
// list is not cleared between runs, so an empty list after a loop covers its earlier rounds too.
class RecordingGroups : public platform::ProgramGroupService {
public:
    bool Initiate() override { return answers; }
    bool Execute(std::string_view command) override {
        commands.emplace_back(command);
        return accepts;
    }
    void Terminate() override { terminated = true; }

    bool answers = true;
    bool accepts = true;
    bool terminated = false;
    std::vector<std::string> commands;
};

std::time_t LocalTime(int year, int month, int day, int hour) {
    std::tm local{};
    // struct tm counts years from 1900 and months from zero: May 2026 becomes 126 and 4.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    // A negative value lets mktime work out whether summer time applies, so the hour holds in
    // whichever time zone the test runs.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

void SetTime(const std::string& path, std::time_t time) {
    // Sets access and modification time alike, with no fraction of a second, so TimeOf can be
    // compared for equality.
    const timespec times[2] = {{time, 0}, {time, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::time_t TimeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mtime;
}

// Every file below the directory, as paths relative to it.
std::set<std::string> FilesBelow(const std::string& directory) {
    std::set<std::string> files;
    std::error_code error;
    // With the error code, a directory that does not exist gives an empty set instead of an
    // exception. Folders are listed as well as files, and links are listed but not followed; the
    // tests below rely on both.
    for (const auto& entry : fs::recursive_directory_iterator(directory, error)) {
        files.insert(entry.path().lexically_relative(directory).string());
    }
    return files;
}

// "ABCABCABC" compressed: three literals and a reference back to them that overlaps itself.
const std::string kCompressed = std::string("SZDD\x88\xF0\x27\x33"
                                            "A\0\x09\0\0\0"
                                            "\x07"
                                            "ABC"
                                            "\xF0\xF3",
                                            20);

class InstallerRun : public ::testing::Test {
protected:
    // Gives the one uncompressed source file a fixed time, because its date appears in the
    // overwrite question.
    void SetUp() override { SetTime(SourceOf("NEW.TXT"), sourceTime); }

    std::string SourceOf(const std::string& diskName) {
        // Files on the disk carry an underscore as their last character: NEW.TXT is stored as
        // NEW.TX_ and AB as A_.
        const std::string path = disk.File(diskName.substr(0, diskName.size() - 1) + "_");
        // An existing file is left untouched, so later calls serve just to get the path and do not
        // undo a time or mode set earlier.
        if (!fs::exists(path)) {
            testsupport::WriteWholeFile(path,
                                        diskName == "NEW.TXT" ? std::string("new content") : kCompressed);
        }
        return path;
    }
    void WriteInf(const std::string& lines, const std::string& program = "KALVENTO.EXE") {
        // The extra lines follow directly after DefaultGroup, so numbered file entries still
        // belong to the [Setup] section. Each call replaces the previous description.
        testsupport::WriteWholeFile(disk.File("SETUP.INF"), "[Setup]\r\nProgram=" + program +
                                                                "\r\nTitle=Kalvento\r\nDefaultDir=/opt/kv\r\n"
                                                                "DefaultGroup=kv-Anwendungen\r\n" +
                                                                lines);
    }
    int Run() { return RunSetup(disk.Path(), windows.Path(), groups); }
    // Queues one box under the title that WriteInf puts into the description. Boxes must be queued
    // in the order in which setup shows them.
    void ExpectBox(std::string text, int answer = 1, unsigned style = MB_OK) {
        boxes.Expect(std::move(text), "Kalvento", answer, style);
    }
    // Comparing with an empty list, rather than asking whether it is empty, prints the dialog's
    // failures when there are some.
    void TearDown() override { EXPECT_EQ(dialog.Failures(), std::vector<std::string>{}); }

    testsupport::TempDir disk;
    testsupport::TempDir home;
    testsupport::WindowsDirectoryGuard windows;
    RecordingGroups groups;
    testsupport::StrictMessageBoxScript boxes;
    platform::FolderDialogScript dialog;
    // Built from home, so it must stay declared after it. The folder itself does not exist until
    // setup or a test makes it.
    const std::string target = home.File("Kalvento");
    const std::time_t sourceTime = LocalTime(2026, 5, 10, 12);
};

TEST_F(InstallerRun, InstallsEveryListedFileAndMakesTheGroup) {
    fs::permissions(SourceOf("KALVENTO.EXE"), fs::perms(0755));
    SourceOf("CTL3DV2.DLL");
    // The target words appear in three spellings to show that their case does not matter. The
    // unknown section with its 5000-character line must be passed over without harm to the entries
    // before it.
    WriteInf("1=NEW.TXT,%DestDir%\r\n2=KALVENTO.EXE,%destdir%\r\n3=CTL3DV2.DLL,%SYSTEM%\r\n\r\n"
             "[Unknown]\r\nKey=" +
             std::string(5000, 'x') + "\r\n");
    // The trailing slash must not survive: the commands expected below join folder and file with a
    // single one.
    dialog.Start(target + "/", "kv-Anwendungen");
    ExpectBox(Ansi("Die Installation wurde erfolgreich beendet."));

    EXPECT_EQ(Run(), 0);

    EXPECT_EQ(dialog.Proposals().at(0).folder, "/opt/kv");
    EXPECT_EQ(dialog.Proposals().at(0).group, "kv-Anwendungen");
    EXPECT_EQ(FilesBelow(target), (std::set<std::string>{"NEW.TXT", "KALVENTO.EXE"}));
    EXPECT_EQ(testsupport::ReadWholeFile(target + "/NEW.TXT"), "new content");
    EXPECT_EQ(testsupport::ReadWholeFile(target + "/KALVENTO.EXE"), "ABCABCABC");
    EXPECT_EQ(testsupport::ReadWholeFile(windows.File("System/CTL3DV2.DLL")), "ABCABCABC");
    // The copy keeps the time of its source instead of the moment of installation.
    EXPECT_EQ(TimeOf(target + "/NEW.TXT"), sourceTime);
    EXPECT_EQ(fs::status(target + "/KALVENTO.EXE").permissions(), fs::perms(0755));
    // The group is made first, then the program's item, then the ReadMe item, which is sent
    // although this description lists no such file.
    const std::vector<std::string> commands{
        "[CreateGroup(kv-Anwendungen," + windows.Path() + ")]",
        "[AddItem(" + target + "/KALVENTO.EXE,KALVENTO.EXE)]",
        "[AddItem(" + windows.Path() + "/NotePad.EXE " + target + "/ReadMe.TXT, ReadMe)]",
    };
    EXPECT_EQ(groups.commands, commands);
    EXPECT_TRUE(groups.terminated);
}

TEST_F(InstallerRun, TheDialogStaysUntilTheChoiceIsSoundOrTheUserQuits) {
    WriteInf("1=NEW.TXT,%DestDir%\r\n");
    // Each unsound choice leads to one box and then back to the dialog, so the dialog answers and
    // the boxes below alternate in exactly this order. Answering No to the first question
    // continues the loop; Yes to the last one ends it.
    dialog.Quit();
    boxes.Expect(Ansi("Setup wirklich beenden?"), "Kalvento", IDNO, MB_YESNO | MB_DEFBUTTON2);
    dialog.Start("C:\\KVDIR", "kv");
    ExpectBox(Ansi("Das Ziellaufwerk muß angegeben werden! (z.B.: \"/\")"));
    // These characters delimit the group commands. Put into one, the second name would close it
    // and begin a DeleteGroup command of its own.
    for (const char* group : {"kv,x", "kv)][DeleteGroup(Main)", "\"kv\""}) {
        dialog.Start(target, group);
        ExpectBox(Ansi("Verzeichnis und Programmgruppe dürfen keines der Zeichen ( ) [ ] , \" enthalten!"));
    }
    dialog.Start(home.File("a,b"), "kv");
    ExpectBox(Ansi("Verzeichnis und Programmgruppe dürfen keines der Zeichen ( ) [ ] , \" enthalten!"));
    dialog.Quit();
    boxes.Expect(Ansi("Setup wirklich beenden?"), "Kalvento", IDYES, MB_YESNO | MB_DEFBUTTON2);

    // Quitting counts as a normal end and returns zero as well.
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(FilesBelow(home.Path()).empty());
    EXPECT_TRUE(groups.commands.empty());
}

TEST_F(InstallerRun, WithoutSetupInfItSaysWhereItLookedAndEnds) {
    // The box title comes from SETUP.INF, which was never written here, so ExpectBox with its
    // fixed title does not fit.
    boxes.Expect(disk.File("SETUP.INF") + " nicht gefunden!\nDie Installation wird abgebrochen.", "");
    EXPECT_EQ(Run(), 0);
}

// One faulty description: what labels a failed check, lines and program go to WriteInf, and
// message is the first line of the expected box.
struct BadInf {
    const char* what;
    std::string lines;
    std::string program;
    std::string message;
};

TEST_F(InstallerRun, ABadDescriptionOrDiskFileStopsWithItsMessageAndWritesNothingOutside) {
    // Gives the absolute name below a source that really exists, so its refusal must come from
    // checking the name and not from a missing file.
    testsupport::WriteWholeFile(home.File("ESCAPE.TX_"), "escaped");
    // Keeps 17 of the 20 bytes, which ends after the literals A and B, before C and the back
    // reference.
    testsupport::WriteWholeFile(disk.File("BROKEN.TX_"), kCompressed.substr(0, 17));
    const std::string infError = "Fehler in SETUP.INF!";
    // Entries are read from number 1 upwards, so a list starting at 2 holds no file. The long line
    // counts 2 + 34 + 1 + 9 = 46 characters, over the limit of 39.
    const BadInf cases[] = {
        {"blank after the comma", "1=NEW.TXT, %DestDir%\r\n", "KALVENTO.EXE", infError},
        {"no comma", "1=NEW.TXT\r\n", "KALVENTO.EXE", infError},
        {"unknown target word", "1=NEW.TXT,%Windows%\r\n", "KALVENTO.EXE", infError},
        {"name climbing out", "1=../ESCAPE.TXT,%DestDir%\r\n", "KALVENTO.EXE", infError},
        {"absolute name", "1=" + home.File("ESCAPE.TXT") + ",%DestDir%\r\n", "KALVENTO.EXE", infError},
        {"backslash in the name", "1=..\\ESCAPE.TXT,%DestDir%\r\n", "KALVENTO.EXE", infError},
        {"dot dot as the name", "1=..,%DestDir%\r\n", "KALVENTO.EXE", infError},
        {"line over 39 characters", "1=" + std::string(30, 'N') + ".TXT,%DestDir%\r\n", "KALVENTO.EXE",
         infError},
        {"no file listed", "2=NEW.TXT,%DestDir%\r\n", "KALVENTO.EXE", infError},
        {"program name that ends the command", "1=NEW.TXT,%DestDir%\r\n", "K.EXE)][DeleteGroup(Main)",
         infError},
        {"program name with a path", "1=NEW.TXT,%DestDir%\r\n", "../K.EXE", infError},
        {"disk file missing", "1=MISSING.TXT,%DestDir%\r\n", "KALVENTO.EXE", "Quelldatei nicht gefunden!"},
        {"disk file cut short", "1=BROKEN.TXT,%DestDir%\r\n", "KALVENTO.EXE", "Fehler beim Kopieren!"},
    };
    for (const BadInf& c : cases) {
        WriteInf(c.lines, c.program);
        dialog.Start(target, "kv");
        ExpectBox(Abort(c.message));
        Run();
        EXPECT_EQ(boxes.Shown().back().text, Abort(c.message)) << c.what;
        // Some faults show up before the target folder is made and some after, so both states
        // pass. A half-written file inside it would appear in the set and fail the check.
        const std::set<std::string> outside = FilesBelow(home.Path());
        EXPECT_TRUE(outside == std::set<std::string>{"ESCAPE.TX_"} ||
                    outside == (std::set<std::string>{"ESCAPE.TX_", "Kalvento"}))
            << c.what;
        EXPECT_TRUE(groups.commands.empty()) << c.what;
        fs::remove_all(target);
    }
}

TEST_F(InstallerRun, OnlyOneMissingFolderLevelIsMade) {
    WriteInf("1=NEW.TXT,%DestDir%\r\n");
    // Neither A nor B exists, so two levels would be needed. The empty home afterwards shows that
    // A was not made either.
    dialog.Start(home.File("A/B"), "kv");
    ExpectBox(Abort("Das Ziel-Verzeichnis konnte nicht gefunden bzw. erzeugt werden!"));
    Run();
    EXPECT_TRUE(FilesBelow(home.Path()).empty());
}

struct Overwrite {
    const char* what;
    std::time_t existingTime;
    unsigned style;
    int answer;
    const char* content;
};

TEST_F(InstallerRun, AnExistingFileIsReplacedOnlyWhenTheUserSaysYesWithNewerAsTheDefault) {
    // The source dates from 10 May, 12:00, and just the day counts: a file from 8:00 that day
    // still gets No as the default, while one from 23:00 the day before gets Yes.
    const Overwrite cases[] = {
        {"existing later, kept", LocalTime(2026, 5, 11, 0), MB_YESNO | MB_DEFBUTTON2, IDNO, "old"},
        {"same day, earlier hour", LocalTime(2026, 5, 10, 8), MB_YESNO | MB_DEFBUTTON2, IDYES, "new content"},
        {"existing earlier", LocalTime(2026, 5, 9, 23), MB_YESNO, IDYES, "new content"},
    };
    WriteInf("1=NEW.TXT,%DestDir%\r\n");
    fs::create_directory(target);
    const std::string path = target + "/NEW.TXT";
    for (const Overwrite& c : cases) {
        testsupport::WriteWholeFile(path, "old");
        SetTime(path, c.existingTime);
        char oldDay[16];
        std::strftime(oldDay, sizeof oldDay, "%d.%m.%Y", std::localtime(&c.existingTime));
        dialog.Start(target, "kv");
        // The question names day and size of both files: "old" has 3 bytes and "new content" has
        // 11.
        ExpectBox("Eine Version der Datei \"" + path + "\" existiert bereits!\n\tDatei vom " + oldDay +
                      "  3 Bytes  mit der\n\tDatei vom 10.05.2026  11 Bytes \n" + Ansi("Überschreiben?"),
                  c.answer, c.style);
        // Keeping the old file is no error; the installation still ends with success.
        ExpectBox(Ansi("Die Installation wurde erfolgreich beendet."));
        Run();
        EXPECT_EQ(testsupport::ReadWholeFile(path), c.content) << c.what;
        // No backup or temporary file may remain beside it.
        EXPECT_EQ(FilesBelow(target), std::set<std::string>{"NEW.TXT"}) << c.what;
    }
}

TEST_F(InstallerRun, AnythingButARegularFileInTheFolderIsRefusedAndLeftAlone) {
    const std::string victim = home.File("victim");
    testsupport::WriteWholeFile(victim, "keep");
    // An unusual mode, so that a change of permissions made through the link would show.
    fs::permissions(victim, fs::perms(0600));
    WriteInf("1=KALVLANG.DLL,%DestDir%\r\n");
    SourceOf("KALVLANG.DLL");
    const std::string path = target + "/KALVLANG.DLL";
    // Stored as functions because the link or folder can be made only once the loop has created
    // the target. For the link to nothing, a test that follows links would report no file at all,
    // and writing through it would create one outside the target.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"link to a file", [&] { fs::create_symlink(victim, path); }},
        {"link to nothing", [&] { fs::create_symlink(home.File("nothing"), path); }},
        {"folder", [&] { fs::create_directory(path); }},
    };
    for (const auto& [what, make] : cases) {
        fs::create_directory(target);
        make();
        dialog.Start(target, "kv");
        ExpectBox(Abort("\"" + path + "\" ist keine gewöhnliche Datei und wird nicht ersetzt!"));
        Run();
        EXPECT_EQ(testsupport::ReadWholeFile(victim), "keep") << what;
        EXPECT_EQ(fs::status(victim).permissions(), fs::perms(0600)) << what;
        // The link or folder itself must still be there, with nothing added next to it.
        EXPECT_EQ(FilesBelow(target), std::set<std::string>{"KALVLANG.DLL"}) << what;
        EXPECT_FALSE(fs::exists(home.File("nothing"))) << what;
        EXPECT_TRUE(groups.commands.empty()) << what;
        fs::remove_all(target);
    }
}

TEST_F(InstallerRun, FilesGetFixedModesUnderTheUmaskWhateverTheDiskAllows) {
    for (const char* name : {"kalvento", "KALVLANG.DLL", "NEW.TXT"}) {
        // All sources are executable, so a copied source mode would be noticed on the two data
        // files.
        fs::permissions(SourceOf(name), fs::perms(0777));
    }
    // The program has no .EXE ending here; it gets its execute bits because the Program line names
    // it.
    WriteInf("1=kalvento,%DestDir%\r\n2=KALVLANG.DLL,%DestDir%\r\n3=NEW.TXT,%DestDir%\r\n", "kalvento");
    // The mask belongs to the whole process and can be read only by setting it, so it is saved
    // here and put back after the loop.
    const mode_t saved = ::umask(0);
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        ::umask(mask);
        dialog.Start(target, "kv");
        ExpectBox(Ansi("Die Installation wurde erfolgreich beendet."));
        Run();
        // With mask 077 the program ends up as 0700 and the data files as 0600; with 022 they keep
        // 0755 and 0644.
        EXPECT_EQ(fs::status(target + "/kalvento").permissions(), fs::perms(0755 & ~mask)) << mask;
        for (const char* data : {"KALVLANG.DLL", "NEW.TXT"}) {
            EXPECT_EQ(fs::status(target + "/" + data).permissions(), fs::perms(0644 & ~mask)) << data;
        }
        fs::remove_all(target);
    }
    ::umask(saved);
}

TEST_F(InstallerRun, ReplacedSystemFilesAreKeptUnderNumberedNames) {
    SourceOf("CTL3DV2.DLL");
    WriteInf("1=CTL3DV2.DLL,%System%\r\n");
    const std::string system = windows.File("System");
    fs::create_directory(system);
    testsupport::WriteWholeFile(system + "/CTL3DV2.DLL", "first");
    SetTime(system + "/CTL3DV2.DLL", LocalTime(2020, 1, 1, 0));
    const struct {
        const char* backup;
        const char* existing;
    } rounds[] = {{"CTL3DV2.001", "01.01.2020  5"}, {"CTL3DV2.002", "10.05.2026  9"}};
    // The second round meets the file installed by the first, hence the source's day and 9 bytes
    // instead of 5. Its backup must take the next number, or the first backup would be lost.
    for (const auto& [backup, existing] : rounds) {
        dialog.Start(target, "kv");
        boxes.Expect("Eine Version der Datei \"" + system +
                         "/CTL3DV2.DLL\" existiert bereits!\n\tDatei vom " + existing +
                         " Bytes  mit der\n\tDatei vom 10.05.2026  9 Bytes \n" + Ansi("Überschreiben?"),
                     "Kalvento", IDYES);
        ExpectBox("Hinweis: Die bereits vorhandene Datei wurde unbenannt in:\n\"" + system + "/" + backup +
                  "\"");
        ExpectBox(Ansi("Die Installation wurde erfolgreich beendet."));
        // A freshly written source would carry the current time, and the box would then show
        // another day.
        SetTime(SourceOf("CTL3DV2.DLL"), sourceTime);
        Run();
    }
    EXPECT_EQ(testsupport::ReadWholeFile(system + "/CTL3DV2.001"), "first");
    EXPECT_EQ(testsupport::ReadWholeFile(system + "/CTL3DV2.002"), "ABCABCABC");
    EXPECT_EQ(testsupport::ReadWholeFile(system + "/CTL3DV2.DLL"), "ABCABCABC");
}

TEST_F(InstallerRun, TheNumberOfAShortSystemFileNameStaysInItsFolder) {
    // Numbering replaces the last three characters, as CTL3DV2.DLL becomes CTL3DV2.001. A
    // two-letter name has fewer than three, so the result is just 001, and the slash before it
    // must not be eaten.
    SourceOf("AB");
    WriteInf("1=AB,%System%\r\n");
    const std::string system = windows.File("System");
    fs::create_directory(system);
    testsupport::WriteWholeFile(system + "/AB", "first");
    dialog.Start(target, "kv");
    ExpectBox("Eine Version der Datei \"" + system +
                  "/AB\" existiert bereits!\n\tDatei vom 10.05.2026  5 Bytes  mit der\n\tDatei vom "
                  "10.05.2026  9 Bytes \n" +
                  Ansi("Überschreiben?"),
              IDYES, MB_YESNO | MB_DEFBUTTON2);
    ExpectBox("Hinweis: Die bereits vorhandene Datei wurde unbenannt in:\n\"" + system + "/001\"");
    ExpectBox(Ansi("Die Installation wurde erfolgreich beendet."));
    // Both files get the same time, and an equal day makes No the default button.
    SetTime(system + "/AB", sourceTime);
    SetTime(SourceOf("AB"), sourceTime);
    Run();
    EXPECT_EQ(FilesBelow(system), (std::set<std::string>{"001", "AB"}));
}

TEST_F(InstallerRun, AGroupThatCouldNotBeMadeIsReportedNotCalledSuccess) {
    WriteInf("1=NEW.TXT,%DestDir%\r\n");
    // First the service does not answer at all, then it answers but refuses the command. Both end
    // in the same box, which takes the place of the success message, and the copied files stay.
    for (const bool answers : {false, true}) {
        groups.answers = answers;
        groups.accepts = false;
        dialog.Start(target, "kv");
        ExpectBox("Die Programmgruppe konnte nicht erzeugt werden.");
        Run();
        EXPECT_EQ(testsupport::ReadWholeFile(target + "/NEW.TXT"), "new content");
        // Without this, the second round would find the file and ask about overwriting it.
        fs::remove_all(target);
    }
}

TEST(InstallerScreen, TheBackdropRunsFromYellowToDarkBlue) {
    EXPECT_EQ(platform::InstallerRowColour(0, 512), (platform::RowColour{255, 255, 0}));
    EXPECT_EQ(platform::InstallerRowColour(511, 512), (platform::RowColour{1, 0, 127}));
    // Halfway down, red is still full, green has halved and blue has not begun; by the last row,
    // 511, red is down to 1.
    EXPECT_EQ(platform::InstallerRowColour(256, 512), (platform::RowColour{255, 128, 0}));
}

} // namespace
