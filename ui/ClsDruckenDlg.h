#pragma once

#include "calendar/DatumZeit.h"
#include "language/ResourceIds.h"
#include "platform/DeviceContext.h"
#include "platform/Dialog.h"
#include "platform/Printer.h"
#include "ui/DruckEinstellung.h"

#include <cstdint>
#include <optional>
#include <string_view>

// What to print (a day, a week, a month or the appointment list), the margins in centimetres, the font
// height, colour, and the saved print formats. On IDOK the settings hold the choice; the printer gives the
// smallest margins and the paper.
class ClsDruckenDlg : public platform::Dialog {
public:
    ClsDruckenDlg(platform::Window& parent, const platform::Module& module, DruckEinstellungSatz& settings,
                  const platform::Printer& printer);

    void SetupWindow() override;

    // The printer's smallest margins, in tenths of a millimetre.
    std::int16_t minLeft = 0;
    std::int16_t minTop = 0;
    std::int16_t minRight = 0;
    std::int16_t minBottom = 0;

private:
    void CmPrint();
    bool Validate();
    void LoadFormat(int slot);
    void WriteFormat(int slot);
    void SaveFormatAs();
    void EvFormatSelEndOk();
    void CmSaveFormat();
    void CmDeleteFormat();

    void ReadPrinterMinimums(platform::DeviceContext& dc);
    void ShowMargins(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
    void ShowDates(const Datum& selected);
    void TakeModeFromRadios();
    bool ReadMargins();
    bool MarginsFitPage() const;
    void ShowPageLimits();
    std::string SelectedFormatName() const;

    DruckEinstellungSatz& settings_;
    const platform::Printer& printer_;
    // The paper of the printer, in tenths of a millimetre; 0 when unknown.
    int paperWidth_ = 0;
    int paperHeight_ = 0;
};

// A date typed into the dialog, read from its end in the order the dialog writes it; the month field holds
// month and year only (day 1). Nothing for a missing or zero number, or a day, month or year out of range.
std::optional<Datum> ParsePrintDate(std::string_view text, bool dayFirst, bool monthOnly);
