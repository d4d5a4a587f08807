#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"

class ClsMainWindow;

// The prompt for any date from 1800 to 3999. OK with a good date moves the calendar window there and
// ends the dialog; a wrong date is reported and the dialog stays open.
class ClsGotoDlg : public platform::Dialog {
public:
    static constexpr int kMaxDateLength = 11;

    ClsGotoDlg(platform::Window* parent, const platform::Module& module, ClsMainWindow& view);

    void CmOk() override;

private:
    ClsMainWindow& view_;
};
