#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"

// Defaults of new appointments (done mode, carrying forward, reminder lead time) and the first day of the
// week; in memory until the options are saved.
class ClsVorgabenTerminDlg : public platform::Dialog {
public:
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
