#pragma once

#include "calendar/DatumZeit.h"
#include "platform/DeviceContext.h"
#include "platform/Dialog.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class ClsMainWindow;

constexpr unsigned IDD_DRUCKEN = 4222;

// What to print (a day, a week, a month or the appointment list), the margins in centimetres, the font
// height, colour, and the saved print formats. On IDOK the calendar window's print settings hold the choice.
class ClsDruckenDlg : public platform::Dialog {
public:
    static constexpr int kFormatList = 25;
    static constexpr int kSaveFormat = 26;
    static constexpr int kDeleteFormat = 157;
    static constexpr int kSaveFormatAs = 197;
    static constexpr int kHelp = 199;
    static constexpr int kDay = 233;
    static constexpr int kDayDate = 107;
    static constexpr int kWeek = 201;
    static constexpr int kWeekDate = 108;
    static constexpr int kWeekTwoColumns = 300;
    static constexpr int kWeekTwoColumnsDate = 301;
    static constexpr int kMonth = 202;
    static constexpr int kMonthDate = 109;
    static constexpr int kList = 342;
    static constexpr int kListDate = 324;
    static constexpr int kListUntil = 106;
    static constexpr int kListEndDate = 385;
    static constexpr int kListOnePage = 115;
    static constexpr int kWithAddresses = 143;
    static constexpr int kLeftMargin = 110;
    static constexpr int kRightMargin = 111;
    static constexpr int kTopMargin = 112;
    static constexpr int kBottomMargin = 113;
    static constexpr int kFontHeight = 153;
    static constexpr int kColored = 148;

    ClsDruckenDlg(ClsMainWindow& view, const platform::Module& module);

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

    ClsMainWindow& view_;
    // The paper of the printer, in tenths of a millimetre; 0 when unknown.
    int paperWidth_ = 0;
    int paperHeight_ = 0;
};

// A date typed into the dialog, read from its end in the order the dialog writes it; the month field holds
// month and year only (day 1). Nothing for a missing or zero number, or a day, month or year out of range.
std::optional<Datum> ParsePrintDate(std::string_view text, bool dayFirst, bool monthOnly);

// A context of the printer the calendar is printed on, or nothing when there is none.
std::unique_ptr<platform::DeviceContext> GetDefaultPrinterDC();
