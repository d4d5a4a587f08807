#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"
#include "ui/CalendarView.h"

// The prompt for any date from 1800 to 3999. OK with a good date moves the calendar window there and
// ends the dialog; a wrong date is reported and the dialog stays open.
class ClsGotoDlg : public platform::Dialog {
public:
    static constexpr int kMaxDateLength = 11;

    ClsGotoDlg(platform::Window* parent, const platform::Module& module, CalendarView& view);

    void CmOk() override;

private:
    CalendarView& view_;
};
