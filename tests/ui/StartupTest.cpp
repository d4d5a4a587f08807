/*
 * Runs the whole program through OwlMain, from the command line to the closed frame, in a program
 * directory of its own. InstallLibrary puts a language library there, Run queues a request that
 * closes the frame from inside the event loop, and the box script answers the questions that come
 * up on the way. Most tests pass a recorder for the data files and look at what start-up asked of
 * it. Those that pass DateienFiles load real files into the global stores, and the values they
 * check are taken while the loop runs.
 */
#include "ui/Startup.h"

#include "calendar/Benutzer.h"
#include "calendar/ClsAdrListe.h"
#include "calendar/ClsDateien.h"
#include "calendar/ClsListe.h"
#include "calendar/LangText.h"
#include "calendar/Settings.h"
#include "platform/Charset.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "tests/calendar/AppointmentTestSupport.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/ClsDecoratedFrame.h"
#include "ui/DateienFiles.h"

#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Takes the place of the data files and only notes what start-up asks for. It reports nothing as
// modified, so closing the frame finds no changes to save.
class RecordingFiles : public FrameDataFiles {
public:
    bool IsModified(Kind) const override { return false; }
    bool IsEmpty(Kind) const override { return true; }
    bool IsNamed(Kind) override { return false; }
    bool Save(Kind) override { return false; }
    std::string Path(Kind) const override { return {}; }
    void OpenStartFiles(const std::vector<std::string>& names) override {
        opened = true;
        startFiles = names;
    }
    // Kept apart from the names, because a start without arguments also hands over an empty list.
    bool opened = false;
    std::vector<std::string> startFiles;
};

// This source holds UTF-8, while the message boxes carry code page 1252.
std::string Ansi(const char* utf8) {
    return platform::Utf8ToCp1252(utf8);
}

TEST(LanguageTag, DecidesConventionsAndVersion) {
    struct Case {
        const char* tag;
        int code;
        char separator;
        const char* format;
        bool fits;
    };
    // Language and version are judged separately. "GERM607.0" gives German conventions but does
    // not fit, "XYZ608" fits but falls back to 409, and "germ608.0" shows that the language part
    // is case-sensitive while the version still fits.
    const Case cases[] = {
        {"GERM608.0", 407, '.', "dd.MM.yy", true}, {"germ608.0", 409, '/', "MM.dd.yy", true},
        {"XYZ608", 409, '/', "MM.dd.yy", true},    {"GERM607.0", 407, '.', "dd.MM.yy", false},
        {"", 409, '/', "MM.dd.yy", false},
    };
    for (const Case& c : cases) {
        ApplyLanguageTag(c.tag);
        EXPECT_EQ(LanguageCode, c.code) << c.tag;
        EXPECT_EQ(CurrentUser.dateSeparator, c.separator) << c.tag;
        EXPECT_STREQ(CurrentUser.shortDateFormat, c.format) << c.tag;
        EXPECT_EQ(IsRequiredLanguageVersion(c.tag), c.fits) << c.tag;
    }
}

// A program directory of its own, with or without a language library in it.
class StartupTest : public testing::Test {
protected:
    // The built library, its language tag replaced by one of the same length, and the holiday file.
    void InstallLibrary(const std::string& tag = "GERM608.0") {
        // Both files are copied from the build directory, so a test changes only its own copy. A
        // failed ASSERT in here ends the helper, not the test.
        const std::string holidays = testsupport::ReadWholeFile(uitests::BinaryDirectory() + "/KALVENTO.FTD");
        ASSERT_FALSE(holidays.empty()) << "KALVENTO.FTD is not built";
        testsupport::WriteWholeFile(program_.Path() + "/KALVENTO.FTD", holidays);
        std::string bytes = testsupport::ReadWholeFile(uitests::BinaryDirectory() + "/KALVLANG.DLL");
        const std::size_t at = bytes.find("GERM608.0");
        ASSERT_NE(at, std::string::npos);
        // "GERM608.0" has 9 characters. A tag of another length would shift all bytes behind it
        // and ruin the library.
        ASSERT_EQ(tag.size(), 9u);
        bytes.replace(at, tag.size(), tag);
        testsupport::WriteWholeFile(program_.Path() + "/KALVLANG.DLL", bytes);
    }

    // Runs the program with the given command line; the frame is closed once the loop runs.
    int Run(std::vector<std::string> arguments = {}) {
        return Run(std::move(arguments), files_, [] {});
    }

    // The same with other data files; atLoop looks at the program once what start-up posted has run.
    int Run(std::vector<std::string> arguments, FrameDataFiles& files, std::function<void()> atLoop) {
        // The first argument is the program's own path, as on a real command line; the file names
        // of the test follow it.
        arguments.insert(arguments.begin(), program_.Path() + "/kalvento");
        // The pointers lead into the strings of arguments, so the vector must not change any more
        // once they are taken, and it has to live until OwlMain returns.
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        // The first timer fires when the loop starts. The second is queued from there and so comes
        // behind the events that start-up had posted by then, which lets atLoop see their effect.
        QTimer::singleShot(0, &context_, [this, atLoop] {
            QTimer::singleShot(0, &context_, [this, atLoop] {
                // Without a frame nothing is done, and frameExisted_ stays false.
                if (TheFrame != nullptr) {
                    frameExisted_ = true;
                    atLoop();
                    TheFrame->CloseWindow();
                }
            });
        });
        // Returns only when the frame has been closed or start-up has given up, so whatever atLoop
        // captures by reference lives long enough in the caller.
        return OwlMain(static_cast<int>(argv.size()), argv.data(), files);
    }

    // Compares number, order and text of all boxes shown so far in the test, not just those of the
    // last Run; an empty list demands that none appeared. It suits only tests whose boxes all have
    // the caption "Kalvento".
    void ExpectBoxes(const std::vector<std::string>& texts) {
        std::vector<std::string> shown;
        for (const auto& box : boxes_.Shown()) {
            shown.push_back(box.text);
            EXPECT_EQ(box.caption, "Kalvento");
        }
        EXPECT_EQ(shown, texts);
        for (const std::string& failure : boxes_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    testsupport::WindowsDirectoryGuard windows_;
    testsupport::ProgramDirectoryGuard program_;
    platform::MessageBoxScript boxes_;
    RecordingFiles files_;
    // Noted inside the loop, because TheFrame is null again by the time Run returns.
    bool frameExisted_ = false;
    // Ends with the test, and with it a close request that never came to run.
    QObject context_;
};

// InstallLibrary is left out on purpose. The start ends with 0 all the same, before it opens files
// or writes a window position.
TEST_F(StartupTest, MissingLibraryGivesTheMessageAndEnds) {
    const std::string message =
        "Error on loading KALVLANG.DLL.\nIt has to be in the same directory as KALVENTO.EXE.";
    boxes_.Expect(message, "Kalvento", platform::IDOK, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(Run({"termine.kvt"}), 0);
    ExpectBoxes({message});
    EXPECT_FALSE(files_.opened);
    EXPECT_EQ(LangInstance, nullptr);
    EXPECT_EQ(platform::ReadProfileString("KALVENTO.INI", "Kalvento", "X", "<none>"), "<none>");
}

TEST_F(StartupTest, FirstStartRunsTheFrameAndWritesItsPosition) {
    InstallLibrary();
    EXPECT_EQ(Run({"adressen.kva", "termine.kvt"}), 0);
    ExpectBoxes({});
    EXPECT_TRUE(frameExisted_);
    // The names arrive in the order of the command line and without the program path.
    EXPECT_EQ(files_.startFiles, (std::vector<std::string>{"adressen.kva", "termine.kvt"}));
    EXPECT_EQ(LanguageCode, 407);
    EXPECT_EQ(TheFrame, nullptr);
    EXPECT_EQ(LangInstance, nullptr);
    // Any value but the fallback proves that closing the frame wrote the entry.
    EXPECT_NE(platform::ReadProfileString("KALVENTO.INI", "Kalvento", "W", "<none>"), "<none>");
}

// The tag is German but of version 607, so only the version check objects.
TEST_F(StartupTest, WrongVersionAnsweredYesEndsBeforeAnyWindow) {
    InstallLibrary("GERM607.0");
    const std::string question = Ansi("Falsche Version KALVLANG.DLL!\nProgramm abbrechen?");
    boxes_.Expect(question, "Kalvento", platform::IDYES);
    EXPECT_EQ(Run(), 0);
    ExpectBoxes({question});
    EXPECT_FALSE(frameExisted_);
    EXPECT_FALSE(files_.opened);
}

TEST_F(StartupTest, WrongVersionAnsweredNoRunsWithEnglishConventions) {
    InstallLibrary("engl607.0");
    // Only the tag in the library was replaced, so the question still comes in German, although
    // the unknown "engl" selects the conventions of 409.
    const std::string question = Ansi("Falsche Version KALVLANG.DLL!\nProgramm abbrechen?");
    boxes_.Expect(question, "Kalvento", platform::IDNO);
    EXPECT_EQ(Run(), 0);
    ExpectBoxes({question});
    EXPECT_TRUE(frameExisted_);
    EXPECT_EQ(LanguageCode, 409);
    EXPECT_EQ(CurrentUser.dateSeparator, '/');
}

TEST_F(StartupTest, SecondInstanceAsksAndEndsUnlessConfirmed) {
    InstallLibrary();
    // Holding the lock file plays the part of the other instance. It stays held for both runs
    // below.
    const platform::InstanceLock running(platform::JoinPath(platform::WindowsDirectory(), "kalvento.lock"));
    ASSERT_TRUE(running.Held());
    const std::string question = Ansi("Kalvento läuft bereits!\nNochmal starten?");
    boxes_.Expect(question, "Kalvento", platform::IDNO);
    EXPECT_EQ(Run({"termine.kvt"}), 0);
    EXPECT_FALSE(frameExisted_);
    EXPECT_FALSE(files_.opened);

    // frameExisted_ was still false after the refused start, so this second run alone can set it.
    boxes_.Expect(question, "Kalvento", platform::IDYES);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(frameExisted_);
    ExpectBoxes({question, question});
}

// bad.kvt comes first on purpose. The New it causes must be over before good.kva is opened; run
// later, it would wipe the address just loaded.
TEST_F(StartupTest, AFileOfUnknownFormatLeavesTheFilesAfterItLoaded) {
    InstallLibrary();
    testsupport::TempDir data;
    const std::string good = data.File("good.kva");
    AdressSatz address{};
    std::strcpy(address.Name1, "Meier");
    AdressListe.InsertSorted(address);
    Dateien.kind = FK_ADDRESSES;
    Dateien.SetPath(good, FK_ADDRESSES);
    ASSERT_TRUE(Dateien.OpenFiles(FM_SAVE, true, false, false) && Dateien.Save(false));
    Dateien.New();
    const std::string bad = data.File("bad.kvt");
    testsupport::WriteWholeFile(bad, std::string(64, '?'));

    boxes_.Expect(Ansi("Unbekanntes Dateiformat."), Ansi("Datei öffnen"));
    DateienFiles files;
    // No count can be -1, so a callback that never ran is not mistaken for an empty store.
    int addresses = -1;
    std::string addressPath;
    EXPECT_EQ(Run({bad, good}, files,
                  [&] {
                      addresses = AdressListe.Count();
                      addressPath = Dateien.AddressPath();
                  }),
              0);
    EXPECT_TRUE(frameExisted_);
    EXPECT_EQ(addresses, 1) << "the New asked for by bad.kvt ran before good.kva was opened";
    EXPECT_EQ(addressPath, good);
    // ExpectBoxes does not fit here, as the caption of this box is not "Kalvento".
    for (const std::string& failure : boxes_.Failures()) {
        ADD_FAILURE() << failure;
    }
    Dateien.New();
}

// A default file of appointments, written as the program saves it.
std::string SaveDefaultAppointments(const testsupport::TempDir& data, int count) {
    const std::string path = data.File("termine.kvt");
    // The count is also the last day in May 2024, so it must not exceed 31.
    for (int day = 1; day <= count; ++day) {
        TerminListe.InsertSorted(Termin(2024, 5, day, 9, 0, "Termin"));
    }
    Dateien.kind = FK_APPOINTMENTS;
    Dateien.SetPath(path, FK_APPOINTMENTS);
    // EXPECT instead of ASSERT, because ASSERT needs a function that returns nothing.
    EXPECT_TRUE(Dateien.OpenFiles(FM_SAVE, true, false, false) && Dateien.Save(false));
    // The store has to be empty again, or the count after the start would prove nothing.
    Dateien.New();
    WriteSetting(std::string(SETTINGS_ROOT) + "General", "DefaultFile", path);
    return path;
}

TEST_F(StartupTest, TheDefaultFileReadWhileStartingIsInTheStoreOnceTheLoopRuns) {
    InstallLibrary();
    testsupport::TempDir data;
    const std::string path = SaveDefaultAppointments(data, 12);
    DateienFiles files;
    // As main starts the program.
    files.ReadStartFilesAhead({});
    int appointments = -1;
    std::string shownPath;
    EXPECT_EQ(Run({}, files,
                  [&] {
                      appointments = TerminListe.Count();
                      shownPath = Dateien.AppointmentPath();
                  }),
              0);
    ExpectBoxes({});
    // All 12 saved records, neither lost nor doubled by reading ahead and opening.
    EXPECT_EQ(appointments, 12);
    EXPECT_EQ(shownPath, path);
    Dateien.New();
}

// What was read ahead reaches the store only through OpenStartFiles, and a start refused at the
// question never gets that far.
TEST_F(StartupTest, AStartEndedBeforeItsFilesDropsWhatWasReadAhead) {
    InstallLibrary();
    testsupport::TempDir data;
    SaveDefaultAppointments(data, 3);
    const platform::InstanceLock running(platform::JoinPath(platform::WindowsDirectory(), "kalvento.lock"));
    const std::string question = Ansi("Kalvento läuft bereits!\nNochmal starten?");
    boxes_.Expect(question, "Kalvento", platform::IDNO);
    {
        // The block destroys the file object before the checks, so they also cover giving up a
        // read that nobody fetched.
        DateienFiles files;
        files.ReadStartFilesAhead({});
        EXPECT_EQ(Run({}, files, [] {}), 0);
    }
    ExpectBoxes({question});
    EXPECT_FALSE(frameExisted_);
    EXPECT_EQ(TerminListe.Count(), 0);
    EXPECT_TRUE(Dateien.AppointmentPath().empty());
}

} // namespace
