/*
 * Drives a ClsDecoratedFrame between a fake file store and a fake view, and checks its menu,
 * status bar, clock, stored position and closing questions. Most tests first set what the frame
 * reads while it is created (options, settings, ViewMode, file paths) and then build it through
 * MakeFrame. The frame passes file work to FakeFiles and messages or save-as commands to
 * AnsweringView; both record what arrives for the expectations. Message boxes are answered by a
 * script, and timers are held so that a test fires each tick itself.
 */
#include "ui/ClsDecoratedFrame.h"

#include "calendar/Benutzer.h"
#include "calendar/CommandIds.h"
#include "calendar/FrameLink.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "calendar/Settings.h"
#include "platform/Charset.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"
#include "platform/Profile.h"
#include "platform/Timer.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/ClsApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QStatusBar>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kind = FrameDataFiles::Kind;

// The state and the behaviour of one fake file. The constants for the closing cases fill the
// fields by position, so a new or moved field must be matched there: two swapped bools would still
// compile.
struct FakeStore {
    bool modified = false;
    bool empty = true;
    bool named = false;
    bool saveWorks = true;
    std::string path;
    int saves = 0;
};

class FakeFiles : public FrameDataFiles {
public:
    FakeStore appointments;
    FakeStore addresses;
    std::vector<std::string> startFiles;

    // Every kind other than Appointments lands in the address store.
    FakeStore& Of(Kind kind) { return kind == Kind::Appointments ? appointments : addresses; }
    const FakeStore& Of(Kind kind) const { return kind == Kind::Appointments ? appointments : addresses; }

    bool IsModified(Kind kind) const override { return Of(kind).modified; }
    bool IsEmpty(Kind kind) const override { return Of(kind).empty; }
    bool IsNamed(Kind kind) override { return Of(kind).named; }
    // Counts the attempt even when it fails, and clears the modified mark only on success. With
    // modified and saveWorks both true the mark becomes false; with saveWorks false it stays true,
    // so the frame still sees unsaved data.
    bool Save(Kind kind) override {
        FakeStore& store = Of(kind);
        ++store.saves;
        store.modified = store.modified && !store.saveWorks;
        return store.saveWorks;
    }
    std::string Path(Kind kind) const override { return Of(kind).path; }
    // Replaces the list instead of adding to it, so the expectation sees the last call only.
    void OpenStartFiles(const std::vector<std::string>& names) override { startFiles = names; }
};

// A view that answers the address check and records the save-as commands the frame sends itself.
class AnsweringView : public platform::Window {
public:
    AnsweringView() {
        // The 42 is an arbitrary answer that the test can recognise when it comes back through the
        // frame.
        OnMessage(UM_ADDRESS_DELETE_CHECK, [this](platform::WParam id, platform::LParam) {
            asked = id;
            return platform::LResult{42};
        });
        // Both commands go into one list, so a test can check their order as well as their number.
        OnCommand(CM_SAVE_APPOINTMENTS_AS, [this] { saveAs.push_back(CM_SAVE_APPOINTMENTS_AS); });
        OnCommand(CM_SAVE_ADDRESSES_AS, [this] { saveAs.push_back(CM_SAVE_ADDRESSES_AS); });
    }
    platform::WParam asked = 0;
    std::vector<unsigned> saveAs;
};

std::string Text(unsigned number) {
    return LoadLangText(number);
}

class FrameTest : public testing::Test {
protected:
    // Runs before a test builds its frame, so that setup starts from default options and finds the
    // timers already held.
    FrameTest() {
        Optionen = OptionenSatz{};
        LanguageCode = 407;
        platform::HoldTimersForTests(true);
    }
    // The refusal is lifted here for every test, so the one that switches it on cannot spoil the
    // next. frame_ is destroyed after this body, when the timers are already released.
    ~FrameTest() override {
        platform::HoldTimersForTests(false);
        platform::RefuseTimersForTests(false);
    }

    // The status bar and the clock gadget are added before Create. Assigning to frame_ destroys an
    // older frame only after the new one is constructed, so tests that need two frames one after
    // the other reset frame_ first.
    ClsDecoratedFrame& MakeFrame() {
        frame_ = std::make_unique<ClsDecoratedFrame>("Kalvento", &view_, files_);
        frame_->InsertStatusBar();
        frame_->InsertTextGadget(kClockGadgetId, 20);
        frame_->Create();
        return *frame_;
    }

    // Needs boxes_ to be set, so it cannot be used once a test has dropped the fixture's script.
    void ExpectNoFailures() {
        for (const std::string& failure : boxes_->Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Members are destroyed in reverse order: frame_ goes first, while the view, the files, the
    // language texts and the guarded Windows directory still exist. The frame writes its position
    // when it goes, so it must stay last.
    testsupport::WindowsDirectoryGuard windows_;
    uitests::LanguageLibrary language_;
    // Held by pointer so that ClosingQuestions can drop it and use a fresh script for each case.
    std::unique_ptr<platform::MessageBoxScript> boxes_ = std::make_unique<platform::MessageBoxScript>();
    FakeFiles files_;
    AnsweringView view_;
    std::unique_ptr<ClsDecoratedFrame> frame_;
};

TEST_F(FrameTest, SetupInstallsTheMenuWithItsChecksAndTheCaption) {
    Optionen.AutoSave = 1;
    ASSERT_EQ(WriteSetting(std::string(SETTINGS_ROOT) + "General", "AutoSave", "1"), 0);
    ViewMode = VIEW_WEEK;
    files_.appointments.path = "/data/termine.kvt";
    ClsDecoratedFrame& frame = MakeFrame();
    // Changing the mode after creation shows that the check marks keep the value the frame found
    // while it was set up.
    ViewMode = VIEW_MONTH;

    EXPECT_EQ(FrameHwnd, frame.Handle());
    EXPECT_EQ(frame.IsMenuItemChecked(CM_VIEW_WEEK), true);
    EXPECT_EQ(frame.IsMenuItemChecked(CM_VIEW_MONTH), false);
    EXPECT_EQ(frame.IsMenuItemChecked(CM_SHOW_MENU), true);
    // Only the appointments have a path here; text 1228 stands in the place of the address file's
    // path.
    EXPECT_EQ(frame.Caption(), "Kalvento - [/data/termine.kvt/" + Text(1228) + "]");
    // Label01 is written while FirstStart reads 1.
    EXPECT_EQ(ReadSetting(std::string(SETTINGS_ROOT) + "Address\\Label01", "Cols", ""), "3");
    ExpectNoFailures();
}

TEST_F(FrameTest, MenuSwitchedOffAtStartGoesAwayAndTheButtonBringsItBack) {
    ASSERT_EQ(WriteSetting(std::string(SETTINGS_ROOT) + "General", "ShowMenu", "0"), 0);
    ClsDecoratedFrame& frame = MakeFrame();
    // The menu is looked at only after the posted messages have been delivered, so setup may
    // finish its work through the queue.
    platform::DeliverPostedMessages();
    EXPECT_FALSE(frame.HasMenu());
    EXPECT_EQ(Optionen.ShowMenu, 0);

    ClsApplication application(files_);
    application.BuildToolBar(frame);
    frame.EnableToolBar();
    ASSERT_TRUE(frame.ClickToolButton(CM_SHOW_MENU));
    EXPECT_TRUE(frame.HasMenu());
    EXPECT_EQ(frame.IsMenuItemChecked(CM_SHOW_MENU), true);
    EXPECT_EQ(Optionen.ShowMenu, 1);
}

TEST_F(FrameTest, ToolTipsAndEnablingFollowTheLanguageTextsAndHandlers) {
    ClsDecoratedFrame& frame = MakeFrame();
    ClsApplication application(files_);
    application.BuildToolBar(frame);
    frame.EnableToolBar();
    EXPECT_EQ(frame.ToolTip(CM_EXIT), "Beenden");
    // The literal is UTF-8 while the frame returns its texts in code page 1252, so the umlaut must
    // be converted before comparing.
    EXPECT_EQ(frame.ToolTip(CM_GOTO_NEXT), platform::Utf8ToCp1252("Nächste"));
    EXPECT_EQ(frame.IsToolButtonEnabled(CM_EXIT), true);
    // The frame handles printing, so its button is on.
    EXPECT_EQ(frame.IsToolButtonEnabled(CM_PRINT), true);
    // The hint is the part of the command's text before the first line break. Without a break,
    // find returns npos and substr keeps the whole text.
    EXPECT_EQ(frame.CommandHint(CM_EXIT), Text(CM_EXIT).substr(0, Text(CM_EXIT).find('\n')));
}

TEST_F(FrameTest, StatusTextMessages) {
    ClsDecoratedFrame& frame = MakeFrame();
    platform::DeliverPostedMessages();
    EXPECT_EQ(frame.StatusText(), Text(1115));
    const std::string opening = "Öffnen von 'x'";
    // The rows run in order on one frame, and a row can depend on the text the row before it left.
    // A text is shown whatever wParam is; without one, wParam 0 brings back the line of text 1115
    // and wParam 1 leaves the bar alone.
    struct Case {
        platform::WParam wParam;
        const char* text; // nullptr: lParam 0
        std::string expected;
    };
    // Long enough to show that the status text is not cut at 255 characters.
    const std::string longText(400, 'y');
    const Case cases[] = {
        {0, opening.c_str(), opening},
        {1, nullptr, opening}, // changes nothing
        {0, nullptr, Text(1115)},
        {1, longText.c_str(), longText},
    };
    for (const Case& c : cases) {
        // The message carries a bare pointer, so the strings behind it must outlive the
        // SendMessage call; both are locals of the test.
        const auto lParam = reinterpret_cast<platform::LParam>(c.text);
        EXPECT_EQ(platform::SendMessage(frame.Handle(), UM_STATUS_TEXT, c.wParam, lParam), 0);
        EXPECT_EQ(frame.StatusText(), c.expected) << c.wParam;
    }
}

// What the eye sees in the status bar: a message of the bar itself would cover its fields.
std::string ShownStatus(ClsDecoratedFrame& frame) {
    // A temporary message of the Qt bar is UTF-8 and is converted, so that it compares with the
    // language texts. With no bar or no such message, the frame's own field is what shows.
    const auto* bar = frame.Widget()->findChild<QStatusBar*>();
    if (bar != nullptr && !bar->currentMessage().isEmpty()) {
        return platform::Utf8ToCp1252(bar->currentMessage().toStdString());
    }
    return frame.StatusText();
}

TEST_F(FrameTest, AHintGivesWayToTheReminderLineWhenThePointerLeavesOrTheMenuCloses) {
    ClsDecoratedFrame& frame = MakeFrame();
    ClsApplication application(files_);
    application.BuildToolBar(frame);
    platform::DeliverPostedMessages();
    const std::string line = Text(1115);
    ASSERT_EQ(ShownStatus(frame), line);

    // Tool buttons are found by object name, "command-" followed by the command number.
    auto* button = frame.Widget()->findChild<QWidget*>(QString("command-%1").arg(CM_EXIT));
    ASSERT_NE(button, nullptr);
    // The event is sent straight to the button, so the test does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(ShownStatus(frame), frame.CommandHint(CM_EXIT));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(ShownStatus(frame), line);

    auto* popup = frame.Widget()->findChild<QMenu*>();
    ASSERT_NE(popup, nullptr);
    popup->popup(QPoint(0, 0));
    // Which entry comes first is not fixed here, so the test only asks that the line changes.
    popup->actions().front()->hover();
    EXPECT_NE(ShownStatus(frame), line);
    popup->hide();
    EXPECT_EQ(ShownStatus(frame), line);
}

TEST_F(FrameTest, AddressDeleteCheckReturnsTheViewsAnswer) {
    ClsDecoratedFrame& frame = MakeFrame();
    // The frame has to pass 17 on to the view and hand the view's 42 back as its own result.
    EXPECT_EQ(platform::SendMessage(frame.Handle(), UM_ADDRESS_DELETE_CHECK, 17, 0), 42);
    EXPECT_EQ(view_.asked, 17u);
}

TEST_F(FrameTest, ClockTicksShowDateAndTimeInTheLanguagesOrder) {
    // The single-digit hour, minute and second show that the clock pads them with zeros.
    testsupport::ClockGuard clock(1997, 12, 24, 9, 5, 7);
    ClsDecoratedFrame& frame = MakeFrame();
    CurrentUser.dateSeparator = '.';
    std::strcpy(CurrentUser.shortDateFormat, "dd.MM.yy");
    ASSERT_TRUE(platform::FireTimerForTests(frame.Handle(), kFrameTimerId));
    EXPECT_EQ(frame.GadgetText(kClockGadgetId), "24.12.1997  09:05:07");
    CurrentUser.dateSeparator = '/';
    // Only the order of day and month is taken from the format. The separator comes from
    // dateSeparator, so the dots here still give slashes, and the year has four digits in spite of
    // "yy".
    std::strcpy(CurrentUser.shortDateFormat, "MM.dd.yy");
    ASSERT_TRUE(platform::FireTimerForTests(frame.Handle(), kFrameTimerId));
    EXPECT_EQ(frame.GadgetText(kClockGadgetId), "12/24/1997  09:05:07");
}

TEST_F(FrameTest, RefusedTimerIsReportedAndTheSetupGoesOn) {
    // Must come before MakeFrame, because the frame asks for its timer while it is being set up.
    platform::RefuseTimersForTests(true);
    boxes_->Expect(Text(1102), "Kalvento", platform::IDOK);
    ClsDecoratedFrame& frame = MakeFrame();
    EXPECT_TRUE(frame.HasMenu());
    // False means that no such timer exists, so the refused one was not started some other way.
    EXPECT_FALSE(platform::FireTimerForTests(frame.Handle(), kFrameTimerId));
    ExpectNoFailures();
}

TEST_F(FrameTest, CommandLineFilesAreOpenedOnceTheWindowsExist) {
    // Builds the frame without MakeFrame, because the names must be set between construction and
    // Create.
    frame_ = std::make_unique<ClsDecoratedFrame>("Kalvento", &view_, files_);
    frame_->SetCommandLineFiles({"a.kva", "b.kvt"});
    EXPECT_TRUE(files_.startFiles.empty());
    frame_->Create();
    EXPECT_EQ(files_.startFiles, (std::vector<std::string>{"a.kva", "b.kvt"}));
}

TEST_F(FrameTest, PositionIsReadCheckedAndWrittenAtExit) {
    // A fixed screen size gives the bounds checked below; 800 is the limit for the top edge.
    platform::SetScreenSizeForTests(platform::Size{1000, 800});
    {
        MakeFrame();
        const platform::Rect position = frame_->LastNormalPosition();
        EXPECT_EQ(position.left, 0);
        EXPECT_EQ(position.top, 0);
        // Destroying the frame is what writes the position, so the profile is read only
        // afterwards.
        frame_.reset();
    }
    EXPECT_EQ(platform::ReadProfileString("KALVENTO.INI", "Kalvento", "X", ""), "0");
    // Off every screen: the window comes back onto the screen; garbage reads as 0.
    ASSERT_TRUE(platform::WriteProfileString("KALVENTO.INI", "Kalvento", "X", "-50000"));
    ASSERT_TRUE(platform::WriteProfileString("KALVENTO.INI", "Kalvento", "Y", "99999999999"));
    ASSERT_TRUE(platform::WriteProfileString("KALVENTO.INI", "Kalvento", "W", "abc"));
    ASSERT_TRUE(platform::WriteProfileString("KALVENTO.INI", "Kalvento", "H", "300"));
    MakeFrame();
    const platform::Rect position = frame_->LastNormalPosition();
    EXPECT_GE(position.left, 0);
    EXPECT_GE(position.top, 0);
    EXPECT_LT(position.top, 800);
    EXPECT_GT(position.Width(), 0);
    frame_.reset();
    // The corrected position must be written back, not the -50000 that was read.
    EXPECT_EQ(platform::ReadProfileString("KALVENTO.INI", "Kalvento", "X", ""),
              std::to_string(position.left));
    EXPECT_EQ(platform::ReadProfileString("KALVENTO.INI", "Kalvento", "H", ""),
              std::to_string(position.Height()));
    platform::SetScreenSizeForTests(std::nullopt);
}

TEST_F(FrameTest, DestroyQuitsTheHelpEngine) {
    ClsDecoratedFrame& frame = MakeFrame();
    // Emptied after setup, so that the single request counted below comes from Destroy.
    platform::ClearHelpRequestsForTests();
    frame.Destroy();
    ASSERT_EQ(platform::HelpRequestsForTests().size(), 1u);
    EXPECT_EQ(platform::HelpRequestsForTests()[0].command, platform::HELP_QUIT);
}

TEST_F(FrameTest, HelpWithoutAHelpFileSaysSo) {
    ClsDecoratedFrame& frame = MakeFrame();
    platform::SendMessage(frame.Handle(), platform::WM_COMMAND, CM_HELP_CONTENTS, 0);
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].caption, "Hilfe");
}

// One row of the closing table: the state before, the scripted answers, and the outcome. Only
// saves of the appointments are counted.
struct CloseCase {
    const char* name;
    bool optionsChanged;
    int answer1192; // 0: not asked
    FakeStore appointments;
    FakeStore addresses;
    bool autoSave;
    int answer1103; // 0: not asked
    bool closes;
    int appointmentSaves;
    std::vector<unsigned> saveAs;
};

const FakeStore kClean{};
// Modified but without content: closing must neither ask about it nor save it.
const FakeStore kModifiedEmpty{true, true, false, true, "", 0};
const FakeStore kModifiedNamed{true, false, true, true, "t.kvt", 0};
const FakeStore kModifiedUnnamed{true, false, false, true, "", 0};
// Its save is tried and counted but leaves the mark set, so the question must follow in spite of
// auto-save.
const FakeStore kModifiedNamedFailing{true, false, true, false, "t.kvt", 0};

TEST_F(FrameTest, ClosingQuestions) {
    using platform::IDCANCEL;
    using platform::IDNO;
    using platform::IDYES;
    // In "auto-save then ask" the named appointments are saved once, while the unnamed addresses
    // stay modified and raise question 1103; No then lets the frame close. In "yes asks for a
    // name" the view only records the two commands, nothing gets saved, and the frame stays open.
    const CloseCase cases[] = {
        {"nothing changed", false, 0, kClean, kClean, false, 0, true, 0, {}},
        {"options, cancel", true, IDCANCEL, kClean, kClean, false, 0, false, 0, {}},
        {"options, no", true, IDNO, kClean, kClean, false, 0, true, 0, {}},
        {"options, yes", true, IDYES, kClean, kClean, false, 0, true, 0, {}},
        {"modified but empty", false, 0, kModifiedEmpty, kModifiedEmpty, false, 0, true, 0, {}},
        {"auto-save then ask", false, 0, kModifiedNamed, kModifiedUnnamed, true, IDNO, true, 1, {}},
        {"failed auto-save asks", false, 0, kModifiedNamedFailing, kClean, true, IDNO, true, 1, {}},
        {"yes saves named", false, 0, kModifiedNamed, kClean, false, IDYES, true, 1, {}},
        {"yes asks for a name",
         false,
         0,
         kModifiedUnnamed,
         kModifiedUnnamed,
         false,
         IDYES,
         false,
         0,
         {CM_SAVE_APPOINTMENTS_AS, CM_SAVE_ADDRESSES_AS}},
        {"cancel keeps running", false, 0, kModifiedNamed, kClean, false, IDCANCEL, false, 0, {}},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's script goes before the local one is made, so the two do not exist
        // together. On later passes this does nothing.
        boxes_.reset();
        platform::MessageBoxScript boxes;
        files_.appointments = c.appointments;
        files_.addresses = c.addresses;
        view_.saveAs.clear();
        MakeFrame();
        // Set after the frame is built, so that its setup cannot overwrite the case's values.
        Optionen.OptionsChanged = c.optionsChanged;
        Optionen.AutoSave = c.autoSave;
        if (c.answer1192 != 0) {
            boxes.Expect(Text(1192), "Kalvento", c.answer1192);
        }
        if (c.answer1103 != 0) {
            boxes.Expect(Text(1103), "Kalvento", c.answer1103);
        }
        EXPECT_EQ(frame_->CanClose(), c.closes);
        EXPECT_EQ(files_.appointments.saves, c.appointmentSaves);
        EXPECT_EQ(view_.saveAs, c.saveAs);
        // Yes to the options question saved them, and saving leaves the mark for the next question.
        const std::string mode = ReadSetting(std::string(SETTINGS_ROOT) + "View", "Mode", "<none>");
        // A stored mode shows that the options were written. This works only because the section
        // is deleted after every case.
        EXPECT_EQ(mode != "<none>", c.answer1192 == IDYES);
        EXPECT_EQ(Optionen.OptionsChanged, c.optionsChanged);
        for (const std::string& failure : boxes.Failures()) {
            ADD_FAILURE() << failure;
        }
        // Ends the frame while this case's script still exists; as a member it would otherwise
        // outlive it.
        frame_.reset();
        ASSERT_EQ(DeleteSettingSection(std::string(SETTINGS_ROOT) + "View"), 0);
    }
}

} // namespace
