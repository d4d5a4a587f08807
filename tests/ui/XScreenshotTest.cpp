#include "calendar/ClsListe.h"
#include "platform/File.h"
#include "platform/Profile.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "tests/ui/ProgramRunner.h"
#include "tests/ui/XSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// The real program on an X display with a window manager, worked by mouse and keys as a user does.
namespace {

constexpr int kFrameWidth = 1000;
constexpr int kFrameHeight = 700;
// The editor's template is 289 x 222 dialog units; its list's first row starts 4 units below the top.
constexpr int kEditorWidthUnits = 289;
constexpr int kEditorHeightUnits = 222;
constexpr int kListTopUnits = 4;

class XScreenshot : public testing::Test {
protected:
    XScreenshot() {
        for (const auto& [key, value] : {std::pair{"X", 0}, std::pair{"Y", 0}, std::pair{"W", kFrameWidth},
                                         std::pair{"H", kFrameHeight}}) {
            EXPECT_TRUE(platform::WriteProfileString("KALVENTO.INI", "Kalvento", key, std::to_string(value)));
        }
    }

    // Starts the program on the file and waits for its frame; false when it does not show.
    bool StartProgram(const std::vector<std::string>& arguments) {
        if (!x_.Error().empty()) {
            ADD_FAILURE() << x_.Error();
            return false;
        }
        std::vector<std::string> words = {uitests::BinaryDirectory() + "/kalvento"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        x_.Start(words, {"QT_QPA_PLATFORM=xcb", "KALVENTO_WINDIR=" + windows_.Path()});
        frame_ = x_.WaitForWindow("^Kalvento - ");
        return !frame_.empty() && WaitUntilActive(frame_);
    }

    // The window manager has given the window the keyboard, and it has painted meanwhile.
    bool WaitUntilActive(const std::string& window) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string active = x_.XDoTool({"getactivewindow"});
            if (active.substr(0, active.find('\n')) == window) {
                Settle();
                return true;
            }
            Settle();
        }
        ADD_FAILURE() << "window " << window << " never became active";
        return false;
    }

    void Keys(const std::vector<std::string>& keys) {
        std::vector<std::string> arguments = {"key", "--delay", "80"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        x_.XDoTool(arguments);
        Settle();
    }

    void ClickIn(const std::string& window, int x, int y) {
        x_.XDoTool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
        Settle();
    }

    // The size of a window's client area.
    std::pair<int, int> SizeOf(const std::string& window) {
        const std::string shell = x_.XDoTool({"getwindowgeometry", "--shell", window});
        const auto number = [&shell](const std::string& name) {
            const std::size_t at = shell.find(name + "=");
            return at == std::string::npos ? 0 : std::stoi(shell.substr(at + name.size() + 1));
        };
        return {number("WIDTH"), number("HEIGHT")};
    }

    std::string Picture(const std::string& name) {
        const std::string path = uitests::ScreenshotDirectory() + "/" + name;
        std::filesystem::remove(path);
        EXPECT_TRUE(x_.Screenshot(path)) << path;
        return path;
    }

    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

    testsupport::WindowsDirectoryGuard windows_;
    uitests::LanguageLibrary language_;
    uitests::XSession x_;
    std::string frame_;
};

TEST_F(XScreenshot, AClickOnTheEditorsFirstEntryLoadsItAndAltLettersStillOpenMenus) {
    TerminListe.InitEmpty();
    for (const auto& [hour, text] : {std::pair{9, "Zahnarzt"}, std::pair{11, "Post holen"}}) {
        TerminSatz record;
        record.start = DatumZeit{2031, 5, 12, static_cast<std::uint8_t>(hour), 0};
        record.end = record.start;
        record.end.hour = static_cast<std::uint8_t>(hour + 1);
        record.SetShortDescription(text);
        ASSERT_TRUE(TerminListe.InsertSorted(record));
    }
    const std::string sample = windows_.File("Zwei.kvt");
    platform::File file = platform::File::Create(sample);
    ASSERT_TRUE(file.IsOpen() && TerminListe.Write(file, false));
    file.Close();
    TerminListe.Clear();
    ASSERT_TRUE(StartProgram({sample}));

    Keys({"alt+t", "b"});
    const std::string editor = x_.WaitForWindow("^Termine bearbeiten$");
    ASSERT_FALSE(editor.empty()) << "Alt+T, B opens the appointment editor";
    ASSERT_TRUE(WaitUntilActive(editor));
    const auto [width, height] = SizeOf(editor);
    ASSERT_GT(width, 0);
    ClickIn(editor, width * 30 / kEditorWidthUnits, height * kListTopUnits / kEditorHeightUnits + 6);
    Picture("x-editor-first-entry.png");

    // Remove opens its dialog only for a loaded entry.
    Keys({"alt+e"});
    EXPECT_FALSE(x_.WaitForWindow("^L.*schen$").empty()) << "the first entry was not loaded";
    Keys({"Escape"});
    ASSERT_TRUE(x_.WaitForNoWindow("^L.*schen$") && WaitUntilActive(editor));
    Keys({"Escape"});
    ASSERT_TRUE(x_.WaitForNoWindow("^Termine bearbeiten$") && WaitUntilActive(frame_));

    // After the modal dialogs the menu still answers its letters.
    Keys({"alt+t", "b"});
    EXPECT_FALSE(x_.WaitForWindow("^Termine bearbeiten$").empty()) << "Alt+T after a dialog opened nothing";
}

TEST_F(XScreenshot, TheCalendarTakesKeysAfterAnInPlaceEntry) {
    ASSERT_TRUE(StartProgram({}));
    // A free line in the third week of the month view.
    const auto [width, height] = SizeOf(frame_);
    ClickIn(frame_, width * 37 / 100, height * 49 / 100);
    x_.XDoTool({"type", "--delay", "40", "9:00 Probe"});
    Keys({"Return"});
    Keys({"Right", "Right"});
    Picture("x-calendar-keys-after-entry.png");
    // Enter on the calendar opens the editor of the selected day.
    Keys({"Return"});
    EXPECT_FALSE(x_.WaitForWindow("^Termine vom .* bearbeiten$").empty())
        << "the keys did not reach the calendar after the in-place entry";
}

} // namespace
