#include "calendar/ClsListe.h"
#include "platform/File.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/CalendarSample.h"
#include "tests/ui/LanguageLibrary.h"
#include "tests/ui/ProgramRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A copy of the program with its language library and holiday file, so that a dialog that writes into the
// program's directory leaves the build alone.
std::string CopyOfTheProgram(const testsupport::TempDir& directory) {
    for (const char* name : {"kalvento", "KALVLANG.DLL", "KALVENTO.FTD"}) {
        std::filesystem::copy_file(uitests::BinaryDirectory() + "/" + name, directory.File(name));
    }
    return directory.File("kalvento");
}

// A file of one week of appointments for the dialogs that need some.
std::string SampleFile(const testsupport::TempDir& directory) {
    const std::string path = directory.File("Beispiel.kvt");
    TerminListe.InitEmpty();
    uitests::FillSampleAppointments(Datum{2026, 21, 12});
    platform::File file = platform::File::Create(path);
    EXPECT_TRUE(file.IsOpen() && TerminListe.Write(file, false));
    file.Close();
    TerminListe.Clear();
    return path;
}

struct MenuDialog {
    const char* menuItem;
    const char* picture;
    unsigned minimumWidth;
    bool withAppointments = false;
};

// Each dialog as the real program opens it from its menu.
TEST(DialogScreenshot, EachDialogOpensFromTheMenuOfTheRealProgram) {
    const MenuDialog dialogs[] = {
        {"Hilfe/Info", "dialog-about.png", 300},
        {"Ansicht/Kategorien", "dialog-categories.png", 250},
        {"Datei/Passwort", "dialog-new-password.png", 300},
        {"Termine/Suchen", "dialog-search.png", 250, true},
        {"Optionen/Farben", "dialog-colours.png", 300},
        {"Optionen/Feiertage", "dialog-holidays.png", 200},
    };
    testsupport::TempDir programDirectory;
    const std::string program = CopyOfTheProgram(programDirectory);
    const std::string sample = SampleFile(programDirectory);
    for (const MenuDialog& dialog : dialogs) {
        testsupport::TempDir windows;
        const std::string picture = uitests::ScreenshotDirectory() + "/" + dialog.picture;
        std::filesystem::remove(picture);
        EXPECT_EQ(
            uitests::RunProgram(program, windows.Path(), picture,
                                dialog.withAppointments ? std::vector{sample} : std::vector<std::string>{},
                                "offscreen", dialog.menuItem),
            0)
            << dialog.menuItem;
        const uitests::PngSize size = uitests::SizeOfPng(picture);
        EXPECT_GE(size.width, dialog.minimumWidth) << dialog.menuItem;
        // The dialog, not the main window, is in the picture.
        EXPECT_LT(size.width, 600u) << dialog.menuItem;
    }
}

} // namespace
