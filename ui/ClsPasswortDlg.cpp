/*
 * Asks for a password and compares it exactly with a private copy of the expected one, which the
 * destructor zeroes. The comparison result is the dialog's result.
 */
#include "ui/ClsPasswortDlg.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

using namespace idc::Password;

ClsPasswortDlg::ClsPasswortDlg(platform::Window* parent, const platform::Module& module, const char* expected)
    : Dialog(parent, module, IDD_PASSWORD) {
    if (expected != nullptr) {
        // Copying one byte less than the zeroed buffer holds keeps a terminating NUL even for an
        // overlong text.
        std::strncpy(expected_, expected, sizeof expected_ - 1);
    }
}

ClsPasswortDlg::~ClsPasswortDlg() {
    std::memset(expected_, 0, sizeof expected_);
}

void ClsPasswortDlg::SetupWindow() {
    Dialog::SetupWindow();
    SetItemTextLimit(kPasswordEdit, kMaxPasswordLength);
}

void ClsPasswortDlg::CmOk() {
    std::string typed = GetItemText(kPasswordEdit, kMaxPasswordLength);
    const bool right = typed == std::string_view(expected_);
    std::fill(typed.begin(), typed.end(), '\0');
    EndDialog(right ? 1 : 0);
}

void ClsPasswortDlg::CmCancel() {
    EndDialog(0);
}
