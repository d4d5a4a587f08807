/*
 * Turns the calendar window's print settings into a print job. PrintCalendar makes sure there is
 * something to print, runs the dialog on PrintSettings and hands a ClsPrintout to the printer,
 * which asks it for pages. The printout keeps a pointer to the window and reads the settings again
 * while drawing, so both must outlast the job. PrintPage works out the page area and passes it to
 * the window's drawing method for the chosen mode.
 */
#include "calendar/ClsListe.h"
#include "calendar/DateArithmetic.h"
#include "calendar/Feiertage.h"
#include "calendar/LangText.h"
#include "calendar/TextFormat.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"
#include "ui/CalendarPrinting.h"
#include "ui/ClsDruckenDlg.h"
#include "ui/ClsMainWindow.h"
#include "ui/StartupGlobals.h"

#include <string>

namespace {

void Warn(const ClsMainWindow& window, unsigned text) {
    platform::ShowMessageBox(window.Handle(), LoadLangText(text), LoadLangText(IDS_ATTENTION),
                             platform::MB_ICONEXCLAMATION);
}

bool IsList(int mode) {
    return mode == DM_LIST || mode == DM_LIST_WITH_ADDRESSES;
}

// Cuts the text at the second blank from its end, dropping the word before the end date and the date.
std::string WithoutEndDate(std::string title) {
    const std::size_t last = title.rfind(' ');
    // At position 0 the search must stop: last - 1 would wrap round to npos and search the whole
    // text again. "List 1.3.2024 to 5.3.2024" becomes "List 1.3.2024"; a title with fewer than two
    // blanks stays whole.
    const std::size_t second =
        last == std::string::npos || last == 0 ? std::string::npos : title.rfind(' ', last - 1);
    return second == std::string::npos ? title : title.substr(0, second);
}

} // namespace

platform::Printer& CalendarPrinter(ClsMainWindow& window) {
    if (!window.Printer) {
        window.Printer = std::make_unique<platform::Printer>();
    }
    return *window.Printer;
}

std::string PrintTitle(const ClsMainWindow& window) {
    const DruckEinstellungSatz& s = window.PrintSettings;
    const long day = s.start.day;
    const long month = s.start.month;
    const long year = s.start.year;
    switch (s.mode) {
    case DM_DAY:
        return FormatText(LoadLangText(IDS_DAY_PRINT_TITLE), {day, month, year});
    case DM_WEEK:
        return FormatText(LoadLangText(IDS_WEEK_PRINT_TITLE), {day, month, year});
    case DM_WEEK_TWO_COLUMNS:
        return FormatText(LoadLangText(IDS_WEEK_TWO_COLUMNS_PRINT_TITLE), {day, month, year});
    case DM_MONTH:
        return FormatText(LoadLangText(IDS_MONTH_PRINT_TITLE), {month, year});
    case DM_LIST:
    case DM_LIST_WITH_ADDRESSES: {
        const std::string title =
            FormatText(LoadLangText(IDS_LIST_PRINT_TITLE),
                       {day, month, year, long{s.end.day}, long{s.end.month}, long{s.end.year}});
        // An end year of -1 stands for a list without an end date, whose formatted tail would be
        // meaningless.
        return s.end.year == -1 ? WithoutEndDate(title) : title;
    }
    default:
        return {};
    }
}

void ClsMainWindow::PrintCalendar() {
    // The range check below reads the last appointment, so the list must not be empty there.
    if (TerminListe.Count() == 0) {
        Warn(*this, IDS_NO_APPOINTMENT);
        return;
    }
    if (LangModule == nullptr) {
        return;
    }
    platform::Printer& printer = CalendarPrinter(*this);
    if (ClsDruckenDlg(*this, *LangModule, PrintSettings, printer).Execute() != platform::IDOK) {
        return;
    }
    const DruckEinstellungSatz& s = PrintSettings;
    if (IsList(s.mode)) {
        const TerminSatz& last = TerminListe.At(TerminListe.End() - 1);
        // The start day counts from 00:00, and the last entry is taken as the latest. With a start
        // on 5 March, a last appointment on 4 March at 18:00 gives the warning, one on 5 March at
        // 00:00 still prints.
        if (CompareDateTime(DatumZeit{s.start.year, s.start.month, s.start.day, 0, 0}, last.start) > 0) {
            Warn(*this, IDS_NOTHING_IN_RANGE);
            return;
        }
    }
    ComputeHolidays(s.start.year, false);
    ClsPrintout printout(PrintTitle(*this), this);
    printer.Print(this, printout, *LangModule);
}

void ClsMainWindow::PrinterSetup() {
    CalendarPrinter(*this).Setup(this);
}

ClsPrintout::ClsPrintout(std::string title, ClsMainWindow* window)
    : platform::Printout(std::move(title)), window_(window) {}

bool ClsPrintout::HasPage(int page) {
    return page == 1;
}

// The page area: the sheet less its margins, measured from the sheet's edges, in the printer's device units.
void ClsPrintout::PrintPage(platform::DeviceContext& dc, int) {
    if (window_ == nullptr) {
        return;
    }
    const DruckEinstellungSatz& s = window_->PrintSettings;
    const platform::MapMode previous = dc.GetMapMode();
    // LoMetric counts in tenths of a millimetre with y growing upwards, so places below the top
    // edge have negative y and the margins are in the same unit.
    dc.SetMapMode(platform::MapMode::LoMetric);
    platform::Point offset{};
    if (dc.Escape(platform::GETPRINTINGOFFSET, offset) > 0) {
        offset = dc.DPtoLP(offset);
    }
    platform::Point page{};
    if (dc.Escape(platform::GETPHYSPAGESIZE, page) > 0) {
        page = dc.DPtoLP(page);
    } else {
        // Without the sheet's size the printable area stands in for it.
        offset = {};
        page = dc.DPtoLP({dc.GetDeviceCaps(platform::HORZRES), dc.GetDeviceCaps(platform::VERTRES)});
    }
    // With margins of 200 and an offset of (50, -50) the origin is (150, -150): 15 mm inside the
    // printable area, which is 20 mm from the sheet's edge. A sheet of (2100, -2970) with four
    // such margins leaves an extent of (1699, -2569).
    const platform::Point origin{s.leftMargin - offset.x, -(s.topMargin + offset.y)};
    const platform::Point extent{page.x - s.leftMargin - s.rightMargin - 1,
                                 page.y + s.topMargin + s.bottomMargin + 1};
    // Converted while LoMetric still holds; the change to device units also turns the negative
    // height positive.
    const platform::Point corner = dc.LPtoDP(origin);
    const platform::Point size = dc.LPtoDP(extent);
    dc.SetMapMode(platform::MapMode::Text);
    const int x = corner.x;
    const int y = corner.y;
    const int w = size.x;
    const int h = size.y;
    // Margins that use up the sheet leave no area, and nothing is drawn.
    if (w > 0 && h > 0) {
        switch (s.mode) {
        case DM_DAY:
            window_->PrintDayPage(dc, x, y, w, h, s.start);
            break;
        case DM_WEEK:
        case DM_WEEK_TWO_COLUMNS:
            window_->PrintWeekPage(dc, x, y, w, h, s.start);
            break;
        case DM_MONTH:
            window_->PrintMonthPage(dc, x, y, w, h, s.start);
            break;
        case DM_LIST:
        case DM_LIST_WITH_ADDRESSES:
            window_->PrintListPage(dc, x, y, w, h, s.start, s.end, s.mode == DM_LIST_WITH_ADDRESSES);
            break;
        default:
            break;
        }
    }
    dc.SetMapMode(previous);
}
