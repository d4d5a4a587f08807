/*
 * Prints address labels sheet by sheet. The constructor works out once how many labels fit;
 * HasPage and PrintPage then turn the job's page into a label sheet and count matching addresses
 * from the start of the store, keeping no position between pages. The format is the shared
 * CurrentEtikettenFormat: the constructor sets its group mask and the destructor empties its
 * lines, so they must be filled anew for the next print, and two printouts must not overlap.
 */
#include "ui/ClsAdrPrintout.h"

#include "ui/LabelText.h"

#include <algorithm>

namespace {

// In tenths of a millimetre, like the label rectangles: text starts 7 mm in and 10 mm down, with
// 4.6 mm from line to line for a font 4.2 mm high.
constexpr int kTextIndent = 70;
constexpr int kTextDrop = 100;
constexpr int kLineStep = 46;
constexpr int kFontHeight = 42;
constexpr int kVariablePitchSwiss = 0x22;

// How many labels of this length and gap fit one after another from margin into the length available.
int FittingCount(int margin, int length, int gap, int count, int available) {
    if (length <= 0) {
        return 0;
    }
    int fitting = 0;
    // Gaps count between labels, not after the last. Margin 50, length 650 and gap 25 in 2050
    // available: three labels end at exactly 2050 and fit, a fourth would need 2725. The wide type
    // keeps large entries from overflowing.
    while (fitting < count && static_cast<long long>(margin) + (fitting + 1LL) * length +
                                      static_cast<long long>(fitting) * gap <=
                                  available) {
        ++fitting;
    }
    return fitting;
}

} // namespace

LabelGrid SheetLabelGrid(const EtikettenFormatSatz& format, const platform::PaperLayout& paper) {
    LabelGrid grid;
    // The space runs from the printable corner to the sheet's far edge, not to the end of the
    // printable area.
    grid.cols = FittingCount(format.leftMargin, format.width, format.horizGap, format.cols,
                             paper.width - paper.printable.left);
    grid.rows = FittingCount(format.topMargin, format.height, format.vertGap, format.rows,
                             paper.height - paper.printable.top);
    if (grid.cols == 0 || grid.rows == 0) {
        grid = {};
    }
    return grid;
}

platform::Rect LabelRect(const EtikettenFormatSatz& format, const LabelGrid& grid, long long index) {
    // The grid must not be empty, since cols is a divisor. With three columns, index 4 lands in
    // column 1 of row 1, both counted from 0.
    const long long col = index % grid.cols;
    const long long row = index / grid.cols;
    const auto left = static_cast<int>(format.leftMargin + col * (format.width + format.horizGap));
    const auto top = static_cast<int>(format.topMargin + row * (format.height + format.vertGap));
    return {left, top, left + format.width, top + format.height};
}

ClsAdrPrintout::ClsAdrPrintout(std::string title, std::uint16_t groupMask, const ClsAdrListe& store,
                               const platform::PaperLayout& paper)
    : Printout(std::move(title)), store_(store), grid_(SheetLabelGrid(CurrentEtikettenFormat, paper)) {
    CurrentEtikettenFormat.groupMask = groupMask;
}

ClsAdrPrintout::~ClsAdrPrintout() {
    CurrentEtikettenFormat.lines.clear();
}

int ClsAdrPrintout::SheetOfPage(int page) const {
    const EtikettenFormatSatz& format = CurrentEtikettenFormat;
    if (format.firstPage == 0) {
        return page;
    }
    // With a range of 3 to 5, job page 1 prints sheet 3 and page 3 prints sheet 5; page 4 gives 0,
    // which ends the job through HasPage.
    const int sheet = format.firstPage + page - 1;
    return sheet <= format.lastPage ? sheet : 0;
}

long long ClsAdrPrintout::MatchingAddresses() const {
    long long count = 0;
    for (int i = 0; i < store_.Count(); ++i) {
        count += GroupMatches(store_.At(i).Flags, CurrentEtikettenFormat.groupMask) ? 1 : 0;
    }
    return count;
}

bool ClsAdrPrintout::HasPage(int page) {
    const int sheet = SheetOfPage(page);
    // A sheet exists once it has a first label: at 8 to a sheet, sheet 3 needs 17 matching
    // addresses.
    return sheet > 0 && grid_.PerPage() > 0 && MatchingAddresses() >= (sheet - 1LL) * grid_.PerPage() + 1;
}

void ClsAdrPrintout::PrintPage(platform::DeviceContext& dc, int page) {
    const int sheet = SheetOfPage(page);
    if (sheet <= 0 || grid_.PerPage() == 0) {
        return;
    }
    platform::FontSpec spec;
    spec.height = kFontHeight;
    spec.pitchAndFamily = kVariablePitchSwiss;
    const platform::GdiObject font = dc.CreateFont(spec);
    const platform::GdiObject oldFont = dc.SelectObject(font);
    const platform::MapMode oldMode = dc.GetMapMode();
    dc.SetMapMode(platform::MapMode::LoMetric);

    const long long skipped = (sheet - 1LL) * grid_.PerPage();
    long long matching = 0;
    for (int i = 0; i < store_.Count() && matching < skipped + grid_.PerPage(); ++i) {
        const AdressSatz& record = store_.At(i);
        if (!GroupMatches(record.Flags, CurrentEtikettenFormat.groupMask)) {
            continue;
        }
        // Matches that belong to earlier sheets are counted but not drawn.
        if (matching >= skipped) {
            PrintLabel(dc, record, LabelRect(CurrentEtikettenFormat, grid_, matching - skipped));
        }
        ++matching;
    }

    // The last label's clipping would otherwise stay on the device context, and the font must be
    // deselected before it is deleted.
    dc.ClearClip();
    dc.SetMapMode(oldMode);
    dc.SelectObject(oldFont);
    dc.DeleteObject(font);
}

// A label's text stays on its label: what is too long for it is cut off at its edges.
void ClsAdrPrintout::PrintLabel(platform::DeviceContext& dc, const AdressSatz& record,
                                const platform::Rect& label) {
    const EtikettenFormatSatz& format = CurrentEtikettenFormat;
    dc.SetClipRect({label.left, -label.top, label.right, -label.bottom});
    const int x = label.left + kTextIndent;
    int y = label.top + kTextDrop;
    for (const std::string& templateLine : format.lines) {
        // A line that starts above the bottom edge is still drawn and clipped there. A label 360
        // high takes six lines, at 100 to 330 from its top.
        if (y >= label.bottom) {
            break;
        }
        const std::string text = BuildLabelLine(templateLine, record, format.printSpaces != 0);
        dc.TextOut(x, -y, text);
        // Without printEmptyLines a line that comes out empty takes no room, and the next one
        // moves up.
        if (format.printEmptyLines != 0 || !text.empty()) {
            y += kLineStep;
        }
    }
}
