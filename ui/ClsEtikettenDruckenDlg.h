#pragma once

#include "platform/Dialog.h"
#include "platform/Printer.h"

#include <string>
#include <vector>

// The label dialog of the address book: the template with its placeholders, the sheet's geometry and
// the saved label formats. It ends with IDOK when the labels are to be printed from
// CurrentEtikettenFormat, else with IDCANCEL.
class ClsEtikettenDruckenDlg : public platform::Dialog {
public:
    // paper: the printer's sheet, against which a format is checked before it prints.
    ClsEtikettenDruckenDlg(platform::Window* parent, unsigned templateId, const platform::PaperLayout& paper);

    void SetupWindow() override;

private:
    void LoadFormat(int slot, bool refillLists);
    void FillFormatList();
    void ReadDialog();
    void SaveFormat(int slot);
    void SaveFormatAs();
    std::vector<std::string> TemplateLines() const;
    std::string SelectedFormatName() const;
    void SetWorkingName(const std::string& name);
    bool FormatFitsPaper() const;

    void EvFormatSelEndOk();
    void CmPrint();
    void CmInsertField();
    void CmNewLine();
    void CmSaveFormat();
    void CmDeleteFormat();
    void CmSaveFormatAs();
    void CmHelp();

    platform::PaperLayout paper_;
};
