/*
 * Carries out the frame's file commands on the shared Dateien object and the two stores,
 * TerminListe and AdressListe. Dateien.kind selects the store that the following calls work on, so
 * each command sets it before its dialog, or reads it afterwards where the file decides. Commands
 * that replace data first settle unsaved changes and give up if the user cancels; afterwards they
 * refresh the view, and the caption and next alarm where these may have changed.
 */
#include "ui/ClsDecoratedFrame.h"

#include "calendar/ClsAdrListe.h"
#include "calendar/ClsDateien.h"
#include "calendar/ClsListe.h"
#include "calendar/CommandIds.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "language/ResourceIds.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "ui/MainViewRepaint.h"

#include <cstdint>

namespace {

constexpr char kHelpOnHelpFile[] = "WINHELP.HLP";

// A kind other than FK_APPOINTMENTS is taken as addresses.
bool StoreIsEmpty(std::int16_t fileKind) {
    return (fileKind == FK_APPOINTMENTS ? TerminListe.Count() : AdressListe.Count()) == 0;
}

} // namespace

void ClsDecoratedFrame::RegisterFileCommands() {
    OnCommand(CM_FILE_NEW, [this] { CmFileNew(); });
    OnCommand(CM_OPEN_APPOINTMENTS, [this] { CmOpenAppointments(); });
    OnCommand(CM_OPEN_ADDRESSES, [this] { CmOpenAddresses(); });
    OnCommand(CM_SAVE_ALL, [this] { CmSaveAll(); });
    OnCommand(CM_SAVE_APPOINTMENTS_AS, [this] { CmSaveAppointmentsAs(); });
    OnCommand(CM_SAVE_ADDRESSES_AS, [this] { CmSaveAddressesAs(); });
    OnCommand(CM_IMPORT, [this] { CmImport(); });
    OnCommand(CM_EXPORT, [this] { CmExport(); });
    OnCommand(CM_AUTO_SAVE, [this] { CmAutoSave(); });
    OnCommand(CM_HELP_USING, [this] { CmHelpUsing(); });
}

void ClsDecoratedFrame::CmFileNew() {
    // Must come before New, while the data the user may want to keep is still loaded.
    if (!CanClose()) {
        return;
    }
    Dateien.New();
    UpdateCaption();
    ScheduleNextAlarm();
    RepaintMainView(true);
}

void ClsDecoratedFrame::CmOpenAppointments() {
    // The alarm is set again even if the dialog was cancelled, since true only means that CanClose
    // agreed.
    if (OpenOwnFile(FK_APPOINTMENTS)) {
        ScheduleNextAlarm();
    }
}

void ClsDecoratedFrame::CmOpenAddresses() {
    // The file's first bytes decide its kind: appointments opened here need their reminders too.
    if (OpenOwnFile(FK_ADDRESSES) && Dateien.kind != FK_ADDRESSES) {
        ScheduleNextAlarm();
    }
}

// False only when CanClose refuses; a cancelled dialog or a file that cannot be opened still
// answers true. Callers that need to know what was opened look at Dateien.kind.
bool ClsDecoratedFrame::OpenOwnFile(std::int16_t fileKind) {
    if (!CanClose()) {
        return false;
    }
    Dateien.kind = fileKind;
    if (Dateien.OpenDialog(false)) {
        // The former file is closed only once a new one has been chosen, so cancelling the dialog
        // leaves it open.
        Dateien.Close(false, true);
        if (Dateien.OpenFiles(FM_OPEN, false, false, true)) {
            Dateien.Load(false);
        }
    }
    RepaintMainView(true);
    UpdateCaption();
    return true;
}

void ClsDecoratedFrame::CmSaveAll() {
    // Both stores are checked first, so that one message covers the case where neither holds
    // anything, and an empty store is otherwise passed over silently.
    const bool noAppointments = StoreIsEmpty(FK_APPOINTMENTS);
    const bool noAddresses = StoreIsEmpty(FK_ADDRESSES);
    if (noAppointments && noAddresses) {
        ShowNothingToSave(IDS_NO_APPOINTMENTS_TO_SAVE);
        return;
    }
    if (!noAppointments && !SaveNamedOrPostSaveAs(FK_APPOINTMENTS, CM_SAVE_APPOINTMENTS_AS)) {
        // The addresses wait until the appointments have a name.
        return;
    }
    if (!noAddresses) {
        // The result does not matter here, as nothing is left to save after the addresses.
        SaveNamedOrPostSaveAs(FK_ADDRESSES, CM_SAVE_ADDRESSES_AS);
    }
}

// True means the store had a file name, not that saving succeeded. Without a name, Save As is
// posted rather than called, so its dialog opens only after the current command has returned.
bool ClsDecoratedFrame::SaveNamedOrPostSaveAs(std::int16_t fileKind, unsigned saveAsCommand) {
    Dateien.kind = fileKind;
    if (!Dateien.IsNamed()) {
        platform::PostMessage(Handle(), platform::WM_COMMAND, saveAsCommand, 0);
        return false;
    }
    Dateien.Save(false);
    return true;
}

void ClsDecoratedFrame::CmSaveAppointmentsAs() {
    SaveStoreAs(FK_APPOINTMENTS, IDS_NO_APPOINTMENTS_TO_SAVE);
}

void ClsDecoratedFrame::CmSaveAddressesAs() {
    SaveStoreAs(FK_ADDRESSES, IDS_NO_ADDRESSES_TO_SAVE);
}

void ClsDecoratedFrame::SaveStoreAs(std::int16_t fileKind, unsigned emptyText) {
    if (StoreIsEmpty(fileKind)) {
        ShowNothingToSave(emptyText);
        return;
    }
    Dateien.kind = fileKind;
    // A cancelled dialog ends the chain before a file is opened, and a failed opening before
    // anything is saved.
    if (Dateien.SaveAsDialog(false) && Dateien.OpenFiles(FM_SAVE, true, false, false)) {
        Dateien.Save(false);
    }
    UpdateCaption();
}

void ClsDecoratedFrame::ShowNothingToSave(unsigned textNumber) {
    platform::ShowMessageBox(Handle(), LoadLangText(textNumber), LoadLangText(IDS_SAVE_CAPTION),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void ClsDecoratedFrame::CmImport() {
    // The import replaces the store of its kind: a pending in-place edit is taken over, and changes not
    // yet saved are offered for saving, while the store they belong to is still there.
    if ((CurrentView != nullptr && !CurrentView->CanClose()) || !SettleChangedData()) {
        return;
    }
    // Here the kind is not set beforehand; it is read from Dateien after loading.
    if (!Dateien.OpenDialog(true) || !Dateien.OpenFiles(FM_OPEN, true, true, false)) {
        return;
    }
    // Imported records exist nowhere else yet: marked changed, they are offered for saving at exit.
    if (Dateien.Load(true) && Dateien.kind == FK_APPOINTMENTS && TerminListe.Count() > 0) {
        TerminListe.SetModified();
    }
    // Reached whether or not the loading succeeded, so an opened import file does not stay open.
    Dateien.Close(true, true);
    RepaintMainView(true);
}

void ClsDecoratedFrame::CmExport() {
    if (!Dateien.SaveAsDialog(true) || !Dateien.OpenFiles(FM_SAVE, true, true, false)) {
        return;
    }
    Dateien.Save(true);
    Dateien.Close(true, true);
}

void ClsDecoratedFrame::CmAutoSave() {
    // Turns 0 into 1 and any other value into 0.
    Optionen.AutoSave = Optionen.AutoSave == 0;
    Optionen.OptionsChanged = 1;
    // The check mark is updated only while the menu is shown.
    if (Optionen.ShowMenu) {
        CheckMenuItem(CM_AUTO_SAVE, Optionen.AutoSave != 0);
    }
}

void ClsDecoratedFrame::CmHelpUsing() {
    platform::WinHelp(Handle(), kHelpOnHelpFile, platform::HELP_CONTENTS, 0);
}
