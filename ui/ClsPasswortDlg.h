#pragma once

#include "calendar/FileScramble.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"

// The prompt for the password of a protected file. Running it gives 1 when the typed text equals the
// file's password (letter case counts) and 0 otherwise; Escape counts as a wrong answer, and there is no
// second try. The caller says why access is refused.
class ClsPasswortDlg : public platform::Dialog {
public:
    static constexpr int kMaxPasswordLength = 12;

    // expected: the plain password of the file being opened or overwritten, NUL-terminated.
    ClsPasswortDlg(platform::Window* parent, const platform::Module& module, const char* expected);
    ~ClsPasswortDlg() override;
    ClsPasswortDlg(const ClsPasswortDlg&) = delete;
    ClsPasswortDlg& operator=(const ClsPasswortDlg&) = delete;

    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    char expected_[kPasswordFieldSize] = {};
};
