#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"

// Sets, changes or removes the password of the appointment file, the address file or both. The password
// reaches a file at its next save; until then the file counts as changed. Two empty entries remove it.
class ClsNeuesPasswortDlg : public platform::Dialog {
public:
    static constexpr int kMaxPasswordLength = 12;

    ClsNeuesPasswortDlg(platform::Window* parent, const platform::Module& module);

    void SetupWindow() override;
    void CmOk() override;

private:
    void ClearEntries();
};

// The calendar window's password command.
void RunNewPasswordDialog(platform::Window* view);
