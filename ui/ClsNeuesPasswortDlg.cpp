/*
 * Takes a new password from two entries and puts it into the password fields of the chosen files.
 * CmOk compares the entries, stores the password and marks the matching lists as modified, which
 * makes the change reach the files at their next save. The local copies and the entry fields are
 * emptied before the dialog ends.
 */
#include "ui/ClsNeuesPasswortDlg.h"

#include "calendar/ClsAdrListe.h"
#include "calendar/ClsDateien.h"
#include "calendar/ClsListe.h"
#include "calendar/LangText.h"
#include "platform/MessageBox.h"
#include "ui/StartupGlobals.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Plain text leaves no copy behind in freed memory.
void Wipe(std::string& text) {
    // Overwrites the characters while the length is still known; clear alone would mainly reset
    // the length.
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

void SetPassword(char (&slot)[kPasswordFieldSize], const std::string& password) {
    // Zeroing the whole field removes the rest of a longer old password: "xy" over "abcdef" would
    // otherwise read "xycdef". Copying at most one byte less than the field keeps the final NUL.
    std::memset(slot, 0, sizeof slot);
    std::memcpy(slot, password.data(), std::min(password.size(), sizeof slot - 1));
}

} // namespace

ClsNeuesPasswortDlg::ClsNeuesPasswortDlg(platform::Window* parent, const platform::Module& module)
    : Dialog(parent, module, IDD_NEW_PASSWORD) {}

void ClsNeuesPasswortDlg::SetupWindow() {
    Dialog::SetupWindow();
    SetItemTextLimit(idc::NewPassword::kPassword, kMaxPasswordLength);
    SetItemTextLimit(idc::NewPassword::kRepetition, kMaxPasswordLength);
    SetCheck(idc::NewPassword::kAddressFile, platform::BF_CHECKED);
    SetCheck(idc::NewPassword::kAppointmentFile, platform::BF_CHECKED);
}

void ClsNeuesPasswortDlg::CmOk() {
    std::string password = GetItemText(idc::NewPassword::kPassword, kMaxPasswordLength);
    std::string repetition = GetItemText(idc::NewPassword::kRepetition, kMaxPasswordLength);
    // The result is kept because the repetition is wiped before it is used.
    const bool same = password == repetition;
    Wipe(repetition);
    if (!same) {
        Wipe(password);
        platform::ShowMessageBox(Handle(), LoadLangText(IDS_PASSWORDS_DIFFER),
                                 LoadLangText(IDS_ERROR_CAPTION),
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
        // The dialog stays open and neither file's password has been touched.
        return;
    }
    if (GetCheck(idc::NewPassword::kAddressFile) == platform::BF_CHECKED) {
        SetPassword(Dateien.addressPassword, password);
        AdressListe.SetModified();
    }
    if (GetCheck(idc::NewPassword::kAppointmentFile) == platform::BF_CHECKED) {
        SetPassword(Dateien.appointmentPassword, password);
        TerminListe.SetModified();
    }
    Wipe(password);
    ClearEntries();
    EndDialog(platform::IDOK);
}

void ClsNeuesPasswortDlg::ClearEntries() {
    SetItemText(idc::NewPassword::kPassword, "");
    SetItemText(idc::NewPassword::kRepetition, "");
}

void RunNewPasswordDialog(platform::Window* view) {
    // Without a language module there is no dialog template to load, so the command does nothing.
    if (LangModule != nullptr) {
        ClsNeuesPasswortDlg(view, *LangModule).Execute();
    }
}
