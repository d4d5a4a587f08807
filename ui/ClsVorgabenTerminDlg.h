#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"

// Defaults of new appointments (done mode, carrying forward, reminder lead time) and the first day of the
// week; in memory until the options are saved.
class ClsVorgabenTerminDlg : public platform::Dialog {
public:
    static constexpr int kAutoFinished = 180;
    static constexpr int kByHand = 181;
    static constexpr int kMoveYes = 182;
    static constexpr int kMoveNo = 183;
    static constexpr int kLeadTime = 129;
    static constexpr int kDays = 114; // hours and minutes follow
    static constexpr int kMonday = 184;
    static constexpr int kSunday = 185;
    static constexpr int kHelp = 199;

    ClsVorgabenTerminDlg(platform::Window* parent, const platform::Module& module);

    void SetupWindow() override;
    void CmOk() override;

private:
    void EnableLeadTimeFields();
    void ShowLeadTime();
    void ReadLeadTime();
};

// The frame's command: runs the dialog and repaints the calendar whatever the answer.
void RunVorgabenTerminDialog(platform::Window* frame);
