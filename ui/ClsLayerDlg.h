#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"
#include "ui/ClsCheckBox.h"

#include <memory>
#include <vector>

// Which of the sixteen appointment categories the calendar shows. The mask lives for one run only; a right
// click on a box renames its category.
class ClsLayerDlg : public platform::Dialog {
public:
    ClsLayerDlg(platform::Window* parent, const platform::Module& module);

    void SetupWindow() override;
    void CmOk() override;

private:
    void CheckAll(bool checked);

    std::vector<std::unique_ptr<ClsCheckBox>> categoryBoxes_;
};

// The frame's command: runs the dialog and repaints the calendar whatever the answer.
void RunLayerDialog(platform::Window* frame);
