/*
 * Turns the typed date into a jump of the calendar window.
 */
#include "ui/ClsGotoDlg.h"

#include "calendar/Benutzer.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "platform/MessageBox.h"
#include "ui/StartupGlobals.h"

#include <string>

using namespace idc::Goto;

ClsGotoDlg::ClsGotoDlg(platform::Window* parent, const platform::Module& module, CalendarView& view)
    : Dialog(parent, module, IDD_GOTO), view_(view) {}

void ClsGotoDlg::CmOk() {
    const std::string typed = GetItemText(kDateEdit, kMaxDateLength);
    const Datum date = ParseDate(typed, CurrentUser.dateSeparator, true);
    // A negative year marks text that ParseDate did not accept; returning without EndDialog keeps
    // the prompt open for another try.
    if (date.year < 0) {
        return;
    }
    SelectedDate = date;
    view_.ShowDate(date);
    EndDialog(platform::IDOK);
}
