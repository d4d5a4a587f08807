#include "calendar/Benutzer.h"
#include "calendar/ClsAdrListe.h"
#include "calendar/ClsListe.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "language/ResourceIds.h"
#include "ui/CalendarPrinting.h"
#include "ui/ClsMainWindow.h"
#include "ui/GdiScope.h"
#include "ui/PainterText.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

using platform::DeviceContext;

namespace {

// Texts stand this far inside the frame: at least 4 device units, and a millimetre on fine printers.
constexpr int kLeastInset = 4;
constexpr int kInsetsPerInch = 25;

int CompareDays(const DatumZeit& a, const Datum& b) {
    return CompareDateTime(DatumZeit{a.year, a.month, a.day, 0, 0}, DatumZeit{b.year, b.month, b.day, 0, 0});
}

bool SameDay(const DatumZeit& a, const DatumZeit& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

std::string DayHeading(const DatumZeit& date) {
    const int first = CurrentUser.DayFirst() ? date.day : date.month;
    const int second = CurrentUser.DayFirst() ? date.month : date.day;
    const int weekday = DayOfWeek(date.year, date.month, date.day, Optionen.FirstDayOfWeek);
    char text[40];
    std::snprintf(text, sizeof text, "%2d%c%02d%c%4d  %s", first, CurrentUser.dateSeparator, second,
                  CurrentUser.dateSeparator, date.year, ShortDayNames[weekday - 1]);
    return text[0] == ' ' ? std::string(text + 1) : std::string(text);
}

std::string EntryLine(const TerminSatz& record) {
    char line[80] = "\t";
    std::size_t length = 1;
    if ((record.flags & TF_NO_TIME) == 0) {
        length += std::snprintf(line + length, sizeof line - length, "%2d:%02d", record.start.hour,
                                record.start.minute);
    }
    if ((record.flags & TF_NO_END) == 0) {
        std::snprintf(line + length, sizeof line - length, " - %2d:%02d", record.end.hour, record.end.minute);
    }
    std::string text(line);
    if (text.size() > 3 && text[3] == ' ') {
        text.erase(3, 1);
    }
    return text + "\t" + record.shortDescription;
}

// The list of appointments over a range of days on as many sheets as it takes, each framed. Lines are
// L high; a day begins with its heading, on a new sheet too, and a day's first entry never stands apart
// from its heading. What does not fit on a sheet goes on the next, unless the list fills one sheet only.
class ListPrinter {
public:
    ListPrinter(ClsMainWindow& window, DeviceContext& dc, int x, int y, int w, int h, bool withAddresses)
        : window_(window), dc_(dc), x_(x), y_(y), w_(w), h_(h), withAddresses_(withAddresses) {}

    void Run(const Datum& start, const Datum& end) {
        const DruckEinstellungSatz& s = window_.PrintSettings;
        L_ = s.FontHeight != 0 ? window_.ScalePrintFont(dc_, s.FontHeight) : h_ / 60.0;
        onePage_ = end.year == -1;
        inset_ = std::max(kLeastInset, dc_.GetDeviceCaps(platform::LOGPIXELSX) / kInsetsPerInch);
        GdiOwned bold(dc_, dc_.CreateFont(ViewFont(window_.FontFace, Truncated(L_), kBold, kTextFamily)));
        GdiOwned normal(dc_, dc_.CreateFont(ViewFont(window_.FontFace, Truncated(L_), kNormal, kTextFamily)));
        bold_ = bold.Get();
        normal_ = normal.Get();
        const int previousBk = dc_.SetBkMode(platform::TRANSPARENT);
        const platform::GdiObject previousFont = dc_.SelectObject(normal_);
        const int w1 = dc_.GetTextExtent("12.12.1993  Mo    ").cx;
        const int w2 = dc_.GetTextExtent("22:22 - 22:22    ").cx;
        tabs_ = {w1, w1 + w2};
        tc_ = (w1 + w2) * 23 / 20;
        ac_ = tc_ + dc_.GetTextExtent(LoadLangText(IDS_ADDRESS_LABEL)).cx;

        TerminListe.PushCursor();
        TerminListe.SetCursor(
            TerminListe.FirstAtOrAfter(DatumZeit{start.year, start.month, start.day, 0, 0}));
        BeginSheet();
        PrintRecords(end);
        TerminListe.PopCursor();
        dc_.SelectObject(previousFont);
        dc_.SetBkMode(previousBk);
    }

private:
    void BeginSheet() {
        dc_.SetBkMode(platform::TRANSPARENT);
        dc_.SelectObject(normal_);
        dc_.Rectangle(x_, y_, x_ + w_, y_ + h_);
        dc_.SetClipRect({x_, y_, x_ + w_, y_ + h_});
        dc_.SetTextColor(platform::Rgb(0, 0, 0));
        yl_ = y_;
        firstOnSheet_ = true;
    }

    // Ends the sheet and begins the next; false when the list stops here.
    bool NextSheet() {
        if (onePage_ || !dc_.NewPage()) {
            stopped_ = true;
            return false;
        }
        BeginSheet();
        return true;
    }

    bool Fits(double lines) const { return (yl_ - y_) + lines * L_ <= h_; }

    // Makes room for one more line of the entry, on the next sheet when this one is full.
    bool RoomForLine() {
        if (Fits(1)) {
            return true;
        }
        if (!NextSheet()) {
            return false;
        }
        // The rest of the entry goes on under its day's heading.
        PrintHeading(day_);
        return true;
    }

    void PrintRecords(const Datum& end) {
        TerminSatz record;
        DatumZeit previous{};
        bool pending = false;
        while (!stopped_ && TerminListe.NextMatch(record, false, true) != kNoRecord) {
            // A new day needs its heading and its first entry on the same sheet.
            const bool newDay = !SameDay(record.start, previous);
            if (newDay && !firstOnSheet_ && !Fits(3)) {
                pending = true;
            }
            if (newDay || pending) {
                if ((pending && onePage_) || (end.year != -1 && CompareDays(record.start, end) > 0)) {
                    break;
                }
                if (pending && !NextSheet()) {
                    break;
                }
                pending = false;
                PrintHeading(record.start);
                previous = record.start;
            }
            PrintRecord(record);
            if (h_ <= (yl_ - y_) + 2 * L_) {
                pending = true;
            }
        }
    }

    void PrintHeading(const DatumZeit& date) {
        day_ = date;
        dc_.SelectObject(bold_);
        if (!firstOnSheet_) {
            yl_ = Truncated(yl_ + L_ / 2.0);
            dc_.MoveTo(x_, yl_);
            dc_.LineTo(x_ + w_, yl_);
        }
        const int ym = Truncated(yl_ + L_ / 2.0);
        dc_.TextOut(x_ + inset_, ym, DayHeading(date));
        dc_.SelectObject(normal_);
        yl_ = Truncated(ym + L_);
        firstOnSheet_ = false;
    }

    void PrintRecord(const TerminSatz& record) {
        dc_.TabbedTextOut(x_ + inset_, yl_, EntryLine(record), tabs_, x_);
        yl_ = Truncated(yl_ + L_);
        if (withAddresses_ && record.linkedAddress != 0) {
            if (const AdressSatz* address = FindAddress(record.linkedAddress)) {
                PrintAddress(*address);
            }
        }
        if (!record.notes.empty()) {
            PrintWrapped(record.notes, tc_, false);
        }
    }

    const AdressSatz* FindAddress(std::int16_t id) {
        if (!addressesIndexed_) {
            for (int i = AdressListe.Count() - 1; i >= 0; --i) {
                addresses_[static_cast<std::int16_t>(AdressListe.At(i).Id)] = &AdressListe.At(i);
            }
            addressesIndexed_ = true;
        }
        const auto found = addresses_.find(id);
        return found == addresses_.end() ? nullptr : found->second;
    }

    void PrintAddress(const AdressSatz& address) {
        if (!RoomForLine()) {
            return;
        }
        dc_.TextOut(x_ + inset_ + tc_, yl_, LoadLangText(IDS_ADDRESS_LABEL));
        PrintWrapped(ClsAdrListe::Summary(address, true), ac_, true);
    }

    // The longest piece from the text's start that fits the column: whole parts up to ", " for an address,
    // whole words for notes, and the characters that fit when a single part is wider than the column. A
    // line break ends a line of notes.
    std::size_t LineLength(std::string_view text, int width, bool address) {
        const std::size_t lineEnd = address ? text.size() : text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, lineEnd);
        if (dc_.GetTextExtent(line).cx < width) {
            return line.size();
        }
        const std::size_t fitting = CutToWidth(dc_, line, width, true).size();
        const std::string_view fits = line.substr(0, fitting);
        const std::size_t cut = address ? fits.rfind(", ") : fits.rfind(' ');
        if (cut != std::string_view::npos && cut > 0) {
            return address ? cut + 1 : cut;
        }
        if (address && fits.rfind(' ') != std::string_view::npos && fits.rfind(' ') > 0) {
            return fits.rfind(' ');
        }
        return fitting > 0 ? fitting : 1;
    }

    void PrintWrapped(std::string_view text, int column, bool address) {
        const int width = w_ - column - 2 * inset_;
        while (!text.empty()) {
            if (!RoomForLine()) {
                return;
            }
            const std::size_t length = LineLength(text, width, address);
            dc_.TextOut(x_ + inset_ + column, yl_, text.substr(0, length));
            yl_ = Truncated(yl_ + L_);
            text.remove_prefix(length);
            while (!text.empty() && (text.front() == ' ' || static_cast<unsigned char>(text.front()) <= 13)) {
                text.remove_prefix(1);
            }
        }
    }

    ClsMainWindow& window_;
    DeviceContext& dc_;
    const int x_, y_, w_, h_;
    const bool withAddresses_;
    int inset_ = kLeastInset;
    double L_ = 0;
    bool onePage_ = false;
    platform::GdiObject bold_ = 0;
    platform::GdiObject normal_ = 0;
    std::vector<int> tabs_;
    int tc_ = 0;
    int ac_ = 0;
    int yl_ = 0;
    DatumZeit day_{};
    bool firstOnSheet_ = true;
    bool stopped_ = false;
    bool addressesIndexed_ = false;
    std::unordered_map<std::int16_t, const AdressSatz*> addresses_;
};

} // namespace

void ClsMainWindow::PrintListPage(DeviceContext& dc, int x, int y, int w, int h, const Datum& start,
                                  const Datum& end, bool withAddresses) {
    ListPrinter(*this, dc, x, y, w, h, withAddresses).Run(start, end);
}
