/*
 * Sends option menu commands to a decorated frame as WM_COMMAND and checks that each opens the
 * dialog paired with it. A ModalDriver expects one dialog id, closes that dialog with Escape and
 * collects failures, which are reported with the command's number.
 */
#include "calendar/CommandIds.h"
#include "calendar/Optionen.h"
#include "platform/Messages.h"
#include "platform/ModalDriver.h"
#include "platform/Timer.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/ClsAlarmDlg.h"
#include "ui/ClsDecoratedFrame.h"
#include "ui/ClsLayerDlg.h"
#include "ui/ClsSchriftHoeheDlg.h"
#include "ui/ClsTagesDlg.h"
#include "ui/ClsVorgabenDlg.h"
#include "ui/ClsVorgabenTerminDlg.h"
#include "ui/DateienFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(OptionCommands, EachMenuCommandRunsItsDialog) {
    uitests::LanguageLibrary language;
    // Timers are held before the frame exists and released after it is destroyed, so the hold
    // covers the frame's whole life.
    platform::HoldTimersForTests(true);
    DateienFiles files;
    platform::Window view;
    auto frame = std::make_unique<ClsDecoratedFrame>("Kalvento", &view, files);
    frame->Create();
    platform::DeliverPostedMessages();
    const std::pair<unsigned, unsigned> commands[] = {
        {CM_CATEGORIES, IDD_LAYER},         {CM_DAY_VIEW_OPTIONS, IDD_TAGESANSICHT},
        {CM_FONT_HEIGHT, IDD_SCHRIFTHOEHE}, {CM_ALARM_SOUND, IDD_ALARM},
        {CM_FILE_DEFAULTS, IDD_VORGABEN},   {CM_APPOINTMENT_DEFAULTS, IDD_VORGABEN_TERMINE},
    };
    for (const auto& [command, dialog] : commands) {
        // The driver lives for one pass, so failures of one command are not reported again under
        // the next.
        platform::ModalDriver driver;
        driver.Expect(dialog, [](platform::Dialog& shown) { shown.PressEscape(); });
        platform::SendMessage(frame->Handle(), platform::WM_COMMAND, command, 0);
        platform::DeliverPostedMessages();
        for (const std::string& failure : driver.Failures()) {
            ADD_FAILURE() << command << ": " << failure;
        }
    }
    frame.reset();
    platform::HoldTimersForTests(false);
}

} // namespace
