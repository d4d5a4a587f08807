#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"
#include "ui/Options.h"

// Per priority: whether a reminder sounds and which WAV file it plays. A browsed file takes effect at once;
// switches and typed names only with OK.
class ClsAlarmDlg : public platform::Dialog {
public:
    ClsAlarmDlg(platform::Window* parent, const platform::Module& module, AlarmSounds& sounds);

    void SetupWindow() override;
    void CmOk() override;

private:
    void CmBrowse(int priority);

    AlarmSounds& sounds_;
};

void RunAlarmDialog(platform::Window* frame, AlarmSounds& sounds);
