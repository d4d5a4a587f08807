#pragma once

#include "calendar/ClsAdrListe.h"
#include "platform/Printer.h"
#include "ui/EtikettenFormat.h"

#include <cstdint>
#include <string>

// The printer of one label print: the system's default printer.
class ClsAdrPrinter : public platform::Printer {};

// Where labels go on a sheet, in tenths of a millimetre from the printable area's top-left corner.
struct LabelGrid {
    int cols = 0; // 0: not even one label fits
    int rows = 0;
    long long PerPage() const { return static_cast<long long>(cols) * rows; }
};

// The columns and rows that lie wholly on the sheet; margins count from the printable area's corner.
LabelGrid SheetLabelGrid(const EtikettenFormatSatz& format, const platform::PaperLayout& paper);
// The rectangle of the label at this place of a page (counted along the rows), y growing downwards.
platform::Rect LabelRect(const EtikettenFormatSatz& format, const LabelGrid& grid, long long index);

// The labels of the addresses whose groups match the mask, filled from the template of
// CurrentEtikettenFormat, as many to a sheet as its grid holds and the sheet takes, over the sheets of
// its page range (every sheet when the first page is 0).
class ClsAdrPrintout : public platform::Printout {
public:
    ClsAdrPrintout(std::string title, std::uint16_t groupMask, const ClsAdrListe& store,
                   const platform::PaperLayout& paper);
    // Releases the template copies of the working format.
    ~ClsAdrPrintout() override;
    ClsAdrPrintout(const ClsAdrPrintout&) = delete;
    ClsAdrPrintout& operator=(const ClsAdrPrintout&) = delete;

    bool HasPage(int page) override;
    void PrintPage(platform::DeviceContext& dc, int page) override;

    const LabelGrid& Grid() const { return grid_; }

private:
    // The label sheet that the job's page-th sheet prints; 0 beyond the page range.
    int SheetOfPage(int page) const;
    long long MatchingAddresses() const;
    void PrintLabel(platform::DeviceContext& dc, const AdressSatz& record, const platform::Rect& label);

    const ClsAdrListe& store_;
    LabelGrid grid_;
};
