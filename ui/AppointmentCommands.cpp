#include "ui/AppointmentCommands.h"

#include "calendar/Benutzer.h"
#include "calendar/FrameLink.h"
#include "calendar/LangText.h"
#include "calendar/ProductCaption.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "ui/AppointmentLookup.h"
#include "ui/ClsAdressenDlg.h"
#include "ui/ClsAnmerkDlg.h"
#include "ui/ClsEntfernenDlg.h"
#include "ui/ClsMainWindow.h"
#include "ui/ClsVerschiebenDlg.h"
#include "ui/ClsVorwarnZeitDlg.h"
#include "ui/StartupGlobals.h"

#include <cstring>

namespace {

enum class Outcome { Unchanged, Changed, ChangedReminder };

// The question runs a loop of its own, so the appointment is looked up again for the change.
Outcome ToggleDone(ClsMainWindow& view, RecordId appointment) {
    TerminSatz* record = TerminListe.Find(appointment);
    switch (ClsListe::CompletionState(*record)) {
    case CS_OPEN:
        record->flags |= TF_DONE;
        std::memcpy(record->doneByCode, CurrentUser.userCode, kUserCodeSize);
        return Outcome::ChangedReminder;
    case CS_OVER:
        if (platform::ShowMessageBox(view.Handle(), LoadLangText(IDS_UNDO_DONE_OVER), kProductCaption,
                                     platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION) !=
                platform::IDOK ||
            (record = FindAppointmentOrReport(appointment)) == nullptr) {
            return Outcome::Unchanged;
        }
        record->flags = static_cast<std::uint16_t>((record->flags | TF_MANUAL_DONE) & ~TF_DONE);
        return Outcome::ChangedReminder;
    default:
        record->flags = static_cast<std::uint16_t>(record->flags & ~TF_DONE);
        return Outcome::ChangedReminder;
    }
}

bool CarriesNotes(RecordId appointment) {
    const TerminSatz* record = TerminListe.Find(appointment);
    return record != nullptr && !record->notes.empty();
}

Outcome EditNotes(ClsMainWindow& view, RecordId appointment) {
    const bool hadNotes = CarriesNotes(appointment);
    ClsAnmerkDlg dialog(&view, *LangModule, appointment);
    const bool changed = dialog.Execute() == 1;
    if (changed) {
        TerminListe.SetModified();
    }
    // The notes mark of the line comes or goes.
    if (hadNotes != CarriesNotes(appointment)) {
        view.RepaintView(true);
    }
    return Outcome::Unchanged;
}

// What a dialog's result says: 0 changes nothing, every other result counts as a change.
Outcome AfterDialog(int result) {
    return result != 0 ? Outcome::ChangedReminder : Outcome::Unchanged;
}

// The address book chooses the address; closed with none shown it asks whether to drop the link. Both
// loops may change the store, so the appointment is looked up again before it changes.
Outcome ChooseLinkedAddress(ClsMainWindow& view, RecordId appointment) {
    const int result = RunAddressBook(&view, TerminListe.Find(appointment)->linkedAddress);
    if (result == 0) {
        return Outcome::Unchanged;
    }
    std::int16_t link = static_cast<std::int16_t>(result);
    if (result == ClsAdressenDlg::kNoneShown) {
        const bool remove =
            platform::ShowMessageBox(view.Handle(), LoadLangText(IDS_REMOVE_LINK_QUESTION),
                                     LoadLangText(IDS_ATTENTION),
                                     platform::MB_YESNO | platform::MB_ICONEXCLAMATION) == platform::IDYES;
        link = remove ? 0 : -1;
    }
    TerminSatz* record = FindAppointmentOrReport(appointment);
    if (record == nullptr) {
        return Outcome::Unchanged;
    }
    if (link >= 0) {
        record->linkedAddress = link;
    }
    return Outcome::Changed;
}

Outcome RunOwnSteps(ClsMainWindow& view, unsigned command, RecordId appointment) {
    switch (command) {
    case CM_APPT_DONE:
        return ToggleDone(view, appointment);
    case CM_APPT_NOTES:
        return EditNotes(view, appointment);
    case CM_APPT_LINKED_ADDRESS:
        return ChooseLinkedAddress(view, appointment);
    case CM_APPT_LEAD_TIME: {
        ClsVorwarnZeitDlg dialog(&view, *LangModule, appointment);
        return AfterDialog(dialog.Execute());
    }
    case CM_APPT_DELETE: {
        ClsEntfernenDlg dialog(&view, *LangModule);
        return AfterDialog(dialog.Execute());
    }
    case CM_APPT_MOVE: {
        ClsVerschiebenDlg dialog(&view, *LangModule, appointment);
        return AfterDialog(dialog.Execute());
    }
    default:
        return Outcome::Unchanged;
    }
}

bool LinksTo(const TerminSatz& record, platform::WParam addressId) {
    return static_cast<std::uint16_t>(record.linkedAddress) == static_cast<std::uint16_t>(addressId);
}

bool AnyAppointmentLinksTo(platform::WParam addressId) {
    for (RecordPos at = 0; at < TerminListe.End(); ++at) {
        if (LinksTo(TerminListe.At(at), addressId)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Every appointment that links to the address loses the link, those of hidden categories too, so that
// none points at an address that is gone or at the next one that gets its number.
platform::LResult ClsMainWindow::EvAddressDeleteCheck(platform::WParam addressId) {
    if (addressId == 0 || !AnyAppointmentLinksTo(addressId)) {
        return 1;
    }
    if (platform::ShowMessageBox(Handle(), LoadLangText(IDS_ADDRESS_STILL_LINKED),
                                 LoadLangText(IDS_ATTENTION),
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        return 0;
    }
    // Walked again: the question's loop may have changed the store.
    for (RecordPos at = 0; at < TerminListe.End(); ++at) {
        if (LinksTo(TerminListe.At(at), addressId)) {
            TerminListe.At(at).linkedAddress = 0;
        }
    }
    TerminListe.SetModified();
    RepaintView(true);
    return 1;
}

void RunAppointmentCommand(ClsMainWindow& view, unsigned command, RecordId appointment) {
    if (appointment == kNoRecordId || LangModule == nullptr) {
        platform::MessageBeep(0);
        return;
    }
    if (!TerminListe.SetCursorTo(appointment)) {
        ReportAppointmentGone();
        return;
    }
    const Outcome outcome = RunOwnSteps(view, command, appointment);
    if (outcome == Outcome::Unchanged) {
        return;
    }
    TerminListe.SetModified();
    if (outcome == Outcome::ChangedReminder) {
        platform::PostMessage(FrameHwnd, UM_ALARM_RECALC, 0, 0);
    }
    view.RepaintView(true);
}
