#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"

// Sets, changes or removes the password of the appointment file, the address file or both. The password
// reaches a file at its next save; until then the file counts as changed. Two empty entries remove it.
class ClsNeuesPasswortDlg : public platform::Dialog {
public:
    static constexpr int kPassword = 101;
    static constexpr int kRepetition = 102;
    static constexpr int kAddressFile = 103;
    static constexpr int kAppointmentFile = 104;
    static constexpr int kMaxPasswordLength = 12;
    static constexpr unsigned kDifferentText = 1133;
    static constexpr unsigned kErrorCaption = 1134;

    ClsNeuesPasswortDlg(platform::Window* parent, const platform::Module& module);

    void SetupWindow() override;
    void CmOk() override;

private:
    void ClearEntries();
};

// The calendar window's password command.
void RunNewPasswordDialog(platform::Window* view);
