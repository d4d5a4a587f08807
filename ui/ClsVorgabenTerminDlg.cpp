/*
 * Edits appointment defaults and the first weekday directly in the global Optionen. SetupWindow
 * turns the stored values into checks and texts, the lead time check box switches its three number
 * fields, and OK reads the controls back and marks the options as changed. A negative day part
 * stands for no lead time at all.
 */
#include "ui/ClsVorgabenTerminDlg.h"

#include "calendar/Optionen.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "ui/MainViewRepaint.h"
#include "ui/Options.h"
#include "ui/StartupGlobals.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

using namespace idc::VorgabenTermine;

namespace {

constexpr int kMaxNumberText = 9;
constexpr unsigned long kHelpContext = 3607;

// The order must follow the controls from kDays on, because callers use part both as index here
// and as offset there. It must be 0 to 2.
std::int16_t* LeadTimeOption(int part) {
    std::int16_t* const parts[] = {&Optionen.DefaultAlarmtimeDay, &Optionen.DefaultAlarmtimeHour,
                                   &Optionen.DefaultAlarmtimeMinute};
    return parts[part];
}

// Typed numbers beyond 16 bits saturate instead of wrapping.
std::int16_t ToInt16(long long value) {
    // 40000 becomes 32767, and -40000 becomes -32768.
    return static_cast<std::int16_t>(std::clamp<long long>(value, std::numeric_limits<std::int16_t>::min(),
                                                           std::numeric_limits<std::int16_t>::max()));
}

} // namespace

ClsVorgabenTerminDlg::ClsVorgabenTerminDlg(platform::Window* parent, const platform::Module& module)
    : Dialog(parent, module, IDD_VORGABEN_TERMINE) {
    OnCommand(kLeadTime, [this] { EnableLeadTimeFields(); });
    OnCommand(kHelp, [this] { platform::WinHelp(Handle(), HelpFile, platform::HELP_CONTEXT, kHelpContext); });
}

void ClsVorgabenTerminDlg::SetupWindow() {
    Dialog::SetupWindow();
    SetCheck(Optionen.AutoFinished != 0 ? kAutoFinished : kByHand, platform::BF_CHECKED);
    SetCheck(Optionen.MoveManuelTerm != 0 ? kMoveYes : kMoveNo, platform::BF_CHECKED);
    ShowLeadTime();
    if (Optionen.FirstDayOfWeek == 1) {
        SetCheck(kMonday, platform::BF_CHECKED);
    } else if (Optionen.FirstDayOfWeek == 7) {
        SetCheck(kSunday, platform::BF_CHECKED);
    }
}

void ClsVorgabenTerminDlg::ShowLeadTime() {
    // The day part alone decides; the fields then show 0 and not the stored -1.
    const bool none = Optionen.DefaultAlarmtimeDay < 0;
    SetCheck(kLeadTime, none ? platform::BF_UNCHECKED : platform::BF_CHECKED);
    for (int part = 0; part < 3; ++part) {
        SetItemText(kDays + part, none ? std::string("0") : std::to_string(*LeadTimeOption(part)));
    }
    EnableLeadTimeFields();
}

void ClsVorgabenTerminDlg::EnableLeadTimeFields() {
    const bool on = GetCheck(kLeadTime) == platform::BF_CHECKED;
    for (int part = 0; part < 3; ++part) {
        EnableItem(kDays + part, on);
    }
}

// An unchecked box writes -1 to all three parts, which ShowLeadTime takes as no lead time when the
// dialog is opened again.
void ClsVorgabenTerminDlg::ReadLeadTime() {
    const bool on = GetCheck(kLeadTime) == platform::BF_CHECKED;
    for (int part = 0; part < 3; ++part) {
        *LeadTimeOption(part) =
            on ? ToInt16(LeadingDecimal(GetItemText(kDays + part, kMaxNumberText))) : std::int16_t{-1};
    }
}

void ClsVorgabenTerminDlg::CmOk() {
    Optionen.AutoFinished = GetCheck(kAutoFinished) == platform::BF_CHECKED ? 1 : 0;
    Optionen.MoveManuelTerm = GetCheck(kMoveYes) == platform::BF_CHECKED ? 1 : 0;
    ReadLeadTime();
    // Whatever is not a checked Monday is stored as 7, also when neither day is checked.
    Optionen.FirstDayOfWeek = GetCheck(kMonday) == platform::BF_CHECKED ? 1 : 7;
    // Has to follow the assignment above, since the names are built for the new first day.
    BuildWeekdayNames(Optionen.FirstDayOfWeek);
    Optionen.OptionsChanged = 1;
    EndDialog(platform::IDOK);
}

void RunVorgabenTerminDialog(platform::Window* frame) {
    if (LangModule != nullptr) {
        ClsVorgabenTerminDlg(frame, *LangModule).Execute();
    }
    RepaintMainView(false);
}
