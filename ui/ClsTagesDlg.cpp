/*
 * Edits the start and step of the morning and afternoon columns, 24 slots each, directly in
 * StartAM, StepAM, StartPM and StepPM. SetupWindow fills the fields under the protection of
 * filling_; from then on each change runs ReadGrid without checks, and CmOk runs it with checks.
 * RunTagesDialog repaints the main view when the dialog has ended.
 */
#include "ui/ClsTagesDlg.h"

#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"
#include "ui/MainViewRepaint.h"
#include "ui/Options.h"
#include "ui/StartupGlobals.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

using namespace idc::Tagesansicht;

namespace {

constexpr int kMaxTimeText = 19;
constexpr int kSlots = 24;
constexpr int kMaxStep = 30;
constexpr int kNoon = 720;
constexpr int kMidnight = 1440;
constexpr unsigned kErrorStyle = platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL;

std::string ClockText(int minutes) {
    char text[24];
    std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
    return text;
}

} // namespace

// The digits are read as hmm and split at the hundreds. "8:30" becomes 830 and 8 * 60 + 30 = 510;
// a start of "8" becomes "800" and 480; a step of "15" stays 15.
int TimeFieldMinutes(std::string_view text, bool isStart) {
    std::string digits(text.substr(0, kMaxTimeText));
    const std::size_t colon = digits.find(':');
    if (colon != std::string::npos) {
        digits.erase(colon, 1);
    } else if (isStart) {
        digits += "00";
    }
    // A number beyond 16 bits saturates, so that it fails the range tests instead of wrapping into them.
    const long long value =
        std::clamp<long long>(LeadingDecimal(digits), std::numeric_limits<std::int16_t>::min(),
                              std::numeric_limits<std::int16_t>::max());
    // The largest result is 327 * 60 + 67 = 19687, which still fits the 16-bit globals.
    const int v = static_cast<int>(value);
    return v / 100 * 60 + v % 100;
}

ClsTagesDlg::ClsTagesDlg(platform::Window* parent, const platform::Module& module)
    : Dialog(parent, module, IDD_TAGESANSICHT) {
    for (const int id : {kStartAM, kStepAM, kStartPM, kStepPM}) {
        OnNotify(id, platform::EN_CHANGE, [this] { EvFieldChanged(); });
    }
}

void ClsTagesDlg::SetupWindow() {
    Dialog::SetupWindow();
    SetItemText(kStartAM, ClockText(StartAM));
    SetItemText(kStepAM, std::to_string(StepAM));
    WriteEndLabel(kEndAM, StartAM, StepAM);
    SetItemText(kStartPM, ClockText(StartPM));
    SetItemText(kStepPM, std::to_string(StepPM));
    WriteEndLabel(kEndPM, StartPM, StepPM);
    // Setting a field's text raises EN_CHANGE too. Had the flag been cleared earlier, ReadGrid
    // would store values from fields not yet filled.
    filling_ = false;
}

void ClsTagesDlg::EvFieldChanged() {
    if (!filling_) {
        ReadGrid(false);
    }
}

void ClsTagesDlg::CmOk() {
    if (ReadGrid(true)) {
        EndDialog(platform::IDOK);
    }
}

int ClsTagesDlg::ReadMinutes(int id, bool isStart) const {
    return TimeFieldMinutes(GetItemText(id, kMaxTimeText), isStart);
}

void ClsTagesDlg::WriteEndLabel(int id, int start, int step) {
    // The former state is restored instead of false, because SetupWindow calls this while it is
    // still filling.
    const bool wasFilling = filling_;
    filling_ = true;
    // The label shows when the last slot begins, 23 steps after the first: a start of 480 with
    // step 15 gives 825, "13:45".
    SetItemText(id, ClockText(start + (kSlots - 1) * step));
    filling_ = wasFilling;
}

bool ClsTagesDlg::Fails(bool checked, bool bad, unsigned textNumber) {
    // Without checks nothing counts as failed, so ReadGrid runs through to the store.
    if (!checked || !bad) {
        return false;
    }
    platform::ShowMessageBox(Handle(), LoadLangText(textNumber), LoadLangText(IDS_DAY_VIEW_CAPTION),
                             kErrorStyle);
    return true;
}

bool ClsTagesDlg::ReadGrid(bool checked) {
    const int startAM = ReadMinutes(kStartAM, true);
    if (Fails(checked, startAM < 0 || startAM >= kNoon, 1125)) {
        return false;
    }
    const int stepAM = ReadMinutes(kStepAM, false);
    if (Fails(checked, stepAM < 1 || stepAM > kMaxStep, 1127)) {
        return false;
    }
    WriteEndLabel(kEndAM, startAM, stepAM);
    const int startPM = ReadMinutes(kStartPM, true);
    // The afternoon may begin no earlier than the morning's 24 slots end: 7:00 with step 15 ends
    // at 420 + 360 = 780, so 13:00 is the first start allowed.
    if (Fails(checked, startPM < startAM + kSlots * stepAM, 1129) ||
        Fails(checked, startPM >= kMidnight, 1130)) {
        return false;
    }
    const int stepPM = ReadMinutes(kStepPM, false);
    // The last slot must end by midnight. From 13:00, step 27 ends at 780 + 648 = 1428 and passes;
    // step 28 ends at 1452 and is refused.
    if (Fails(checked, stepPM < 1 || stepPM > kMaxStep || startPM + kSlots * stepPM > kMidnight, 1128)) {
        return false;
    }
    WriteEndLabel(kEndPM, startPM, stepPM);
    StartAM = static_cast<std::int16_t>(startAM);
    StartPM = static_cast<std::int16_t>(startPM);
    StepAM = static_cast<std::int16_t>(stepAM);
    StepPM = static_cast<std::int16_t>(stepPM);
    return true;
}

void RunTagesDialog(platform::Window* frame) {
    if (LangModule != nullptr) {
        ClsTagesDlg(frame, *LangModule).Execute();
    }
    // Typed values are stored at once, so the view is repainted however the dialog ended.
    RepaintMainView(false);
}
