#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"

#include <optional>
#include <string>

// The appointment file and the address file that the program opens at its start, kept in the INI.
class ClsVorgabenDlg : public platform::Dialog {
public:
    ClsVorgabenDlg(platform::Window* parent, const platform::Module& module);

    void SetupWindow() override;
    void CmOk() override;

private:
    void CmBrowse(int kind);
    // The field's name with its extension, or nullopt after telling that a new name's file is missing.
    std::optional<std::string> CheckedName(int kind) const;

    std::string previous_[2];
};

void RunVorgabenDialog(platform::Window* frame);
