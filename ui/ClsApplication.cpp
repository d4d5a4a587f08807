/*
 * Builds the calendar's main window and takes it down again. InitMainWindow sets the dates and the
 * view mode, creates the view, wraps it in the frame and then adds menu, tool bar and status bar.
 * The application owns both windows, while the globals TheView and TheFrame merely borrow them.
 */
#include "ui/ClsApplication.h"

#include "calendar/Benutzer.h"
#include "calendar/CommandIds.h"
#include "calendar/CurrentDate.h"
#include "calendar/LangText.h"
#include "calendar/ProductCaption.h"
#include "language/ResourceIds.h"
#include "platform/Paths.h"
#include "ui/ClsDecoratedFrame.h"
#include "ui/ClsMainWindow.h"
#include "ui/Options.h"
#include "ui/ProgramResources.h"
#include "ui/StartupGlobals.h"

#include <cstring>

namespace {

struct ToolButton {
    unsigned bitmap;
    unsigned command;
};

// Zero in both fields marks a gap; BuildToolBar passes it on in the same way as a button.
constexpr ToolButton kSeparator{0, 0};

constexpr ToolButton kToolBar[] = {
    {701, CM_GOTO_PREVIOUS_FAR},
    {702, CM_GOTO_PREVIOUS},
    {703, CM_GOTO_NEXT},
    {704, CM_GOTO_NEXT_FAR},
    kSeparator,
    {717, CM_OPEN_APPOINTMENTS},
    {716, CM_SAVE_ALL},
    {705, CM_PRINT},
    kSeparator,
    {720, CM_EDIT_ADDRESSES},
    kSeparator,
    {706, CM_EDIT_APPOINTMENTS},
    {719, CM_SEARCH},
    kSeparator,
    {721, CM_GOTO_TODAY},
    {710, CM_GOTO_DATE},
    kSeparator,
    {718, CM_VIEW_DAY},
    {711, CM_VIEW_WEEK},
    {712, CM_VIEW_MONTH},
    {713, CM_VIEW_YEAR},
    {728, CM_SHOW_MENU},
    kSeparator,
    {708, CM_HELP_CONTENTS},
    kSeparator,
    {709, CM_EXIT},
};

constexpr int kToolBarFontPoints = 10;
// The clock reads "dd.mm.yyyy  hh:mm:ss".
constexpr int kClockCharacters = 20;

// A text longer than noTimeText is cut so that the terminator still fits.
void CopyNoTimeText() {
    const char* text = LoadLangText(IDS_NOT_GIVEN);
    const std::size_t length = std::min(std::strlen(text), sizeof CurrentUser.noTimeText - 1);
    std::memcpy(CurrentUser.noTimeText, text, length);
    CurrentUser.noTimeText[length] = '\0';
}

} // namespace

ClsApplication::ClsApplication(FrameDataFiles& files) : Application(kProductCaption), files_(files) {}

ClsApplication::~ClsApplication() {
    // The frame goes first: its destructor writes the position, and the view is its client.
    frame_.reset();
    view_.reset();
    // Cleared so that the globals do not go on pointing to destroyed windows.
    TheFrame = nullptr;
    TheView = nullptr;
}

void ClsApplication::InitMainWindow() {
    CopyNoTimeText();
    UpdateNowAndToday();
    // Today must be up to date before it is copied, hence the call above.
    SelectedDate = Today;
    LoadViewMode();
    // The view comes before the frame, which takes it as a constructor argument.
    view_ = std::make_unique<ClsMainWindow>();
    TheView = view_.get();
    frame_ = std::make_unique<ClsDecoratedFrame>(Name(), view_.get(), files_);
    TheFrame = frame_.get();
    // The names are handed over here, so SetCommandLineFiles must have been called before this
    // method runs.
    frame_->SetCommandLineFiles(commandLineFiles_);
    frame_->AssignMenu(DummyMenu());
    BuildToolBar(*frame_);
    frame_->SetIcon(ProgramIcon());
    frame_->InsertStatusBar();
    frame_->InsertTextGadget(kClockGadgetId, kClockCharacters);
    ProgramDir = platform::ProgramDirectory();
    HelpFile = platform::JoinPath(ProgramDir, "kalvento.hlp");
    LoadOptions();
    SetMainWindow(frame_.get());
}

void ClsApplication::InitInstance() {
    Application::InitInstance();
    // A nonzero Status after the base class has run means no accelerators are set.
    if (Status == 0) {
        SetAccelerators(AccelCommands());
    }
}

void ClsApplication::BuildToolBar(ClsDecoratedFrame& frame) {
    std::vector<platform::ToolBarEntry> entries;
    for (const ToolButton& button : kToolBar) {
        entries.push_back({button.command, ToolBarPicture(button.bitmap), 6});
    }
    frame.InsertToolBar(entries, kToolBarFontPoints);
}
