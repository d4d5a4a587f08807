#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"

#include <string_view>

// Asks the name of a new saved format, for the print and the label dialogs. On IDOK the caller's buffer
// of 40 characters holds the name.
class ClsPrintFormatNameDlg : public platform::Dialog {
public:
    ClsPrintFormatNameDlg(platform::Window* parent, const platform::Module& module, char* name);

    void CmOk() override;

private:
    char* name_;
};

// Digits, the letters A-Z and a-z, the underscore and the no-break space (0xA0), and nothing else.
bool IsFormatNameCharacter(char c);
