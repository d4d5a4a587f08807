/*
 * Searches the short descriptions of the appointment store and takes the calendar view to the
 * chosen hit. RunSearchCommand passes the dialog a local date that starts as the day shown.
 * CmSearch keeps the term and the case choice in members, from which Search fills the list and
 * OrderChosen can fill it again. Each list item carries the identity of its record instead of a
 * position, so CmGoTo can look the record up even when the store has changed under the open
 * dialog.
 */
#include "ui/ClsSuchenDlg.h"

#include "calendar/Benutzer.h"
#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/LangText.h"
#include "platform/Charset.h"
#include "platform/Cursor.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "ui/StartupGlobals.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr unsigned kHelpContext = 3603;
// Two digits, separator, two digits, separator and four digits make 10 characters; with the two
// blanks the description starts at 12. The value has to follow the format in SearchEntryText.
constexpr std::size_t kDescriptionColumn = 12; // the description follows the date and two blanks

std::string_view Description(const std::string& entry) {
    // The limit to the entry's size matters because substr throws when the start lies beyond the
    // end.
    return std::string_view(entry).substr(std::min(entry.size(), kDescriptionColumn));
}

// Both texts are taken by value, so folding them leaves the stored description and the kept term
// alone. An empty term is found at position 0 of any text.
bool Contains(std::string description, std::string term, bool caseSensitive) {
    if (!caseSensitive) {
        LowerCaseGerman(description);
        LowerCaseGerman(term);
    }
    return description.find(term) != std::string::npos;
}

} // namespace

void LowerCaseGerman(std::string& text) {
    for (char& c : text) {
        // Where char is signed, 0xC4 would be negative and miss the comparisons, hence the
        // unsigned byte. Adding 0x20 turns 'A' into 'a' and 0xC4, 0xD6, 0xDC into 0xE4, 0xF6,
        // 0xFC.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || byte == 0xC4 || byte == 0xD6 || byte == 0xDC) {
            c = static_cast<char>(byte + 0x20);
        }
    }
}

std::string SearchEntryText(const TerminSatz& record) {
    const bool dayFirst = CurrentUser.DayFirst();
    const int first = dayFirst ? record.start.day : record.start.month;
    const int second = dayFirst ? record.start.month : record.start.day;
    const char separator = CurrentUser.dateSeparator;
    char date[24];
    std::snprintf(date, sizeof date, "%02d%c%02d%c%04d  ", first, separator, second, separator,
                  static_cast<int>(record.start.year));
    // The length is bounded by the field size, so a description that fills its field without a
    // terminating zero is not read past its end.
    return date +
           std::string(record.shortDescription, strnlen(record.shortDescription, kShortDescriptionSize));
}

ClsSuchenDlg::ClsSuchenDlg(platform::Window* parent, const platform::Module& module, Datum* target)
    : Dialog(parent, module, IDD_APPOINTMENT_SEARCH), target_(target) {
    OnCommand(idc::AppointmentSearch::kSearch, [this] { CmSearch(); });
    OnCommand(idc::AppointmentSearch::kGoTo, [this] { CmGoTo(); });
    OnCommand(idc::AppointmentSearch::kAlphabetical, [this] { OrderChosen(); });
    OnCommand(idc::AppointmentSearch::kByTime, [this] { OrderChosen(); });
    OnCommand(idc::AppointmentSearch::kHelp,
              [this] { platform::WinHelp(Handle(), HelpFile, platform::HELP_CONTEXT, kHelpContext); });
    // The double click is posted as a command instead of calling CmGoTo directly, so the dialog
    // ends after the list box's notification has returned.
    OnNotify(idc::AppointmentSearch::kResults, platform::LBN_DBLCLK, [this] {
        platform::PostMessage(Handle(), platform::WM_COMMAND, idc::AppointmentSearch::kGoTo, 0);
    });
}

void ClsSuchenDlg::SetupWindow() {
    Dialog::SetupWindow();
    // The search term is kept in a description-sized buffer: what does not fit cannot be typed.
    SetItemTextLimit(idc::AppointmentSearch::kTerm, kMaxTermLength);
    CheckRadioButton(idc::AppointmentSearch::kAlphabetical, idc::AppointmentSearch::kByTime,
                     idc::AppointmentSearch::kByTime);
}

void ClsSuchenDlg::CmSearch() {
    term_ = GetItemText(idc::AppointmentSearch::kTerm, kMaxTermLength);
    caseSensitive_ = GetCheck(idc::AppointmentSearch::kCaseSensitive) == platform::BF_CHECKED;
    // Set before the search and whatever it finds, so a change of order repeats a search without
    // hits too. OrderChosen then shows no second message, as it ignores the result.
    searched_ = true;
    if (!Search()) {
        platform::ShowMessageBox(Handle(), LoadLangText(IDS_SEARCH_NOT_FOUND),
                                 LoadLangText(IDS_SEARCH_CAPTION),
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
}

// The last search again, in the order now chosen; an empty term counts, since it lists everything.
void ClsSuchenDlg::OrderChosen() {
    if (searched_) {
        Search();
    }
}

bool ClsSuchenDlg::Search() {
    struct Result {
        std::string entry;
        RecordId identity;
    };
    std::vector<Result> results;
    for (RecordPos position = 0; position < TerminListe.End(); ++position) {
        const TerminSatz& record = TerminListe.At(position);
        const std::string description(record.shortDescription,
                                      strnlen(record.shortDescription, kShortDescriptionSize));
        if (Contains(description, term_, caseSensitive_)) {
            results.push_back({SearchEntryText(record), record.Identity()});
        }
    }
    // Order by time needs no work, since the results were collected in the order of the store. The
    // other choice sorts by the part behind the date.
    if (GetCheck(idc::AppointmentSearch::kByTime) != platform::BF_CHECKED) {
        const platform::CursorHandle previous = platform::CurrentCursor();
        platform::SetCursor(platform::WaitCursor());
        // Equal descriptions keep the store's order, as inserting each before the first greater one would.
        std::stable_sort(results.begin(), results.end(), [](const Result& a, const Result& b) {
            return platform::CompareAnsiNoCase(Description(a.entry), Description(b.entry)) < 0;
        });
        platform::SetCursor(previous);
    }
    // Redrawing is off while the list is emptied and filled, which spares one repaint per entry;
    // it has to be switched on again before returning.
    SetItemRedraw(idc::AppointmentSearch::kResults, false);
    ClearList(idc::AppointmentSearch::kResults);
    for (const Result& result : results) {
        SetItemData(idc::AppointmentSearch::kResults,
                    AddString(idc::AppointmentSearch::kResults, result.entry),
                    static_cast<std::intptr_t>(result.identity));
    }
    SetItemRedraw(idc::AppointmentSearch::kResults, true);
    return !results.empty();
}

// The store may have changed under the open dialog; an appointment deleted meanwhile moves nothing.
void ClsSuchenDlg::CmGoTo() {
    const int selected = GetSelIndex(idc::AppointmentSearch::kResults);
    if (selected < 0) {
        return;
    }
    const auto identity = static_cast<RecordId>(GetItemData(idc::AppointmentSearch::kResults, selected));
    // Datum takes its fields as year, day, month. When the record is gone, the target keeps the
    // caller's date and the dialog still ends with 1.
    if (const TerminSatz* record = TerminListe.Find(identity)) {
        *target_ = Datum{record->start.year, record->start.day, record->start.month};
    } else {
        platform::MessageBeep(0);
    }
    EndDialog(1);
}

void RunSearchCommand(CalendarView& view) {
    // An open in-place edit is ended before the store is counted and searched.
    view.EndInPlaceEdit(platform::VK_RETURN, false);
    platform::Window& window = view.ViewWindow();
    if (TerminListe.Count() < 1) {
        platform::ShowMessageBox(window.Handle(), LoadLangText(IDS_NO_APPOINTMENTS),
                                 LoadLangText(IDS_SEARCH_CAPTION),
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    if (LangModule == nullptr) {
        return;
    }
    Datum date = view.ShownDate();
    // IDCANCEL is positive as well, so this branch also runs after a cancel. The date is then
    // still the one shown, and the view stays on its day.
    if (ClsSuchenDlg(&window, *LangModule, &date).Execute() > 0) {
        SelectedDate = date;
        view.ShowDate(date);
    }
}
