/*
 * Opens what appears over the calendar window: the menu of an appointment, the window of one day
 * and the one for choosing a date. The menu is built anew for each tracking from the record found
 * by its id, so its marks fit the state at that moment. Both windows belong to the main window, in
 * DayPopup and GotoPopup: an open day window is closed by message before the next is made, an open
 * date window is just brought forward.
 */
#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "ui/AppointmentCommands.h"
#include "ui/ClsDayWindow.h"
#include "ui/ClsMainWindow.h"
#include "ui/ClsSelectDateWindow.h"

namespace {

// The menu of one appointment: its done mark checked once it is over or done, the lead time greyed once
// it has begun, everything greyed for an occurrence that a yearly series generates.
platform::PopupMenu AppointmentMenu(const TerminSatz& record) {
    const unsigned all = (record.flags & TF_GENERATED) != 0 ? platform::MF_GRAYED : platform::MF_STRING;
    const unsigned done = ClsListe::CompletionState(record) != CS_OPEN ? platform::MF_CHECKED : 0;
    // An appointment that starts exactly at Now has not begun, so this flag does not grey its lead
    // time.
    const unsigned begun = CompareDateTime(record.start, Now) < 0 ? platform::MF_GRAYED : 0;
    platform::PopupMenu menu;
    menu.Append(all | done, CM_APPT_DONE, LoadLangText(IDS_APPT_MENU_DONE));
    menu.Append(all, CM_APPT_NOTES, LoadLangText(IDS_APPT_MENU_NOTES));
    menu.Append(all, CM_APPT_LINKED_ADDRESS, LoadLangText(IDS_APPT_MENU_LINKED_ADDRESS));
    menu.Append(all | begun, CM_APPT_LEAD_TIME, LoadLangText(IDS_APPT_MENU_LEAD_TIME));
    menu.Append(all, CM_APPT_MOVE, LoadLangText(IDS_APPT_MENU_MOVE));
    menu.Append(all, CM_APPT_DELETE, LoadLangText(IDS_APPT_MENU_DELETE));
    return menu;
}

} // namespace

bool ClsMainWindow::TrackAppointmentMenu(platform::Point screenPoint, RecordId appointment) {
    const TerminSatz* record = TerminListe.Find(appointment);
    if (record == nullptr) {
        platform::MessageBeep(0);
        return false;
    }
    return AppointmentMenu(*record).Track(screenPoint, *this);
}

void ClsMainWindow::OpenAppointmentMenu(platform::Point screenPoint, RecordId appointment) {
    SetPressedAppointment(appointment);
    TrackAppointmentMenu(screenPoint, appointment);
}

void ClsMainWindow::OpenDayPopup(const Datum& day) {
    if (DayPopup) {
        // SendMessage returns after EvCloseDayPopup has run, so the old window is gone before the
        // new one is stored.
        platform::SendMessage(Handle(), UM_CLOSE_DAY_POPUP, 1, 0);
    }
    DayPopup = std::make_unique<ClsDayWindow>(*this, DatumZeit{day.year, day.month, day.day, 0, 0},
                                              layout_.CellFontHeight);
    DayPopup->Create();
}

// The popup's destructor says so with wParam 0 while the pointer is already being reset.
platform::LResult ClsMainWindow::EvCloseDayPopup(platform::WParam wParam) {
    if (wParam == 1) {
        DayPopup.reset();
    }
    return 0;
}

void ClsMainWindow::CmGotoDate() {
    EndInPlaceEdit(13, false);
    // A set pointer is not enough: the object can outlast its window, and then a new one takes its
    // place.
    if (GotoPopup && GotoPopup->IsWindow()) {
        GotoPopup->Activate();
        return;
    }
    GotoPopup = std::make_unique<ClsSelectDateWindow>(*this);
    GotoPopup->Create();
}
