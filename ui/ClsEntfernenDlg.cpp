/*
 * Deletes an appointment together with those later records of its series that stand in the delete
 * list. FillRepetitions puts the whole series into one list, and MoveEntry carries single entries
 * between the two lists, keeping them in date order. Each entry's item data holds the identity of
 * its record, so the texts serve only for display and sorting. Nothing is deleted until CmOk,
 * which finds each record again by identity.
 */
#include "ui/ClsEntfernenDlg.h"

#include "calendar/Benutzer.h"
#include "calendar/ClsListe.h"
#include "platform/Cursor.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "ui/AppointmentLookup.h"
#include "ui/StartupGlobals.h"

#include <cstdio>
#include <tuple>

using namespace idc::DeleteSeries;

namespace {

constexpr unsigned long kHelpContext = 3605;

// padded: the first number takes two places, as in the lists.
std::string DateAndTimes(const TerminSatz& record, bool padded) {
    const bool dayFirst = CurrentUser.DayFirst();
    const char separator = CurrentUser.dateSeparator;
    const DatumZeit& s = record.start;
    char text[64];
    const int first = dayFirst ? s.day : s.month;
    const int second = dayFirst ? s.month : s.day;
    int length =
        padded
            ? std::snprintf(text, sizeof text, "%2d%c%02d%c%4d", first, separator, second, separator, s.year)
            : std::snprintf(text, sizeof text, "%d%c%02d%c%4d", first, separator, second, separator, s.year);
    // length marks the end of the text so far, so the end time follows the date directly when
    // there is no start time.
    if ((record.flags & TF_NO_TIME) == 0) {
        length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "  %2d:%02d",
                                s.hour, s.minute);
    }
    // A whole-day entry may still have an end time.
    if ((record.flags & TF_NO_END) == 0) {
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), " - %2d:%02d",
                      record.end.hour, record.end.minute);
    }
    return text;
}

// The date an entry begins with, as year, month and day, read in the order it was written.
std::tuple<int, int, int> EntryDate(const std::string& entry) {
    int first = 0;
    int second = 0;
    int year = 0;
    char s1 = 0;
    char s2 = 0;
    // Reads only the leading date and ignores the times behind it. With the day first, 5.03.2024
    // gives 5, 3 and 2024 and is returned as (2024, 3, 5), so that tuples compare by year, month
    // and day.
    std::sscanf(entry.c_str(), "%d%c%d%c%d", &first, &s1, &second, &s2, &year);
    return CurrentUser.DayFirst() ? std::tuple{year, second, first} : std::tuple{year, first, second};
}

} // namespace

std::string RepetitionEntry(const TerminSatz& record) {
    std::string entry = DateAndTimes(record, true);
    if (!entry.empty() && entry.front() == ' ') {
        entry.erase(0, 1);
    }
    return entry;
}

// The appointment is held by its identity and looked up again at each use. The two "all" commands
// empty one list before filling the other, so no repetition stands in both.
ClsEntfernenDlg::ClsEntfernenDlg(platform::Window* parent, const platform::Module& module)
    : Dialog(parent, module, IDD_DELETE_SERIES), appointment_(TerminListe.Current().Identity()) {
    OnNotify(kDeleteList, platform::LBN_DBLCLK, [this] { EvDeleteListDblClk(); });
    OnNotify(kKeepList, platform::LBN_DBLCLK, [this] { MoveEntry(kKeepList, kDeleteList); });
    OnCommand(kAllToKeep, [this] {
        ClearList(kDeleteList);
        FillRepetitions(kKeepList);
    });
    OnCommand(kAllToDelete, [this] {
        ClearList(kKeepList);
        FillRepetitions(kDeleteList);
    });
    OnCommand(kHelp, [this] { platform::WinHelp(Handle(), HelpFile, platform::HELP_CONTEXT, kHelpContext); });
}

void ClsEntfernenDlg::SetupWindow() {
    Dialog::SetupWindow();
    const TerminSatz* found = TerminListe.Find(appointment_);
    // A copy, with an empty record in place of an appointment that is no longer found.
    const TerminSatz appointment = found != nullptr ? *found : TerminSatz{};
    SetItemText(kWhen, DateAndTimes(appointment, false));
    SetItemText(kDescription, appointment.shortDescription);
    yearlySeries_ = (appointment.flags & TF_YEARLY) != 0;
    // A yearly series goes as a whole: its entries start in the delete list, and both the button
    // and the double click that would keep them are blocked.
    FillRepetitions(yearlySeries_ ? kDeleteList : kKeepList);
    EnableItem(kAllToKeep, !yearlySeries_);
}

// Each entry carries the identity of its record, which OK deletes.
void ClsEntfernenDlg::FillRepetitions(int list) {
    const RecordPos position = TerminListe.PositionOf(appointment_);
    const std::int16_t id = TerminListe.At(position).seriesId;
    if (position == kNoRecord || id == 0) {
        return;
    }
    ClearList(list);
    SetItemRedraw(list, false);
    // Starts behind the appointment, so records of the series that stand before it in the list are
    // neither offered nor deleted.
    for (RecordPos at = position + 1; at < TerminListe.End(); ++at) {
        const TerminSatz& repetition = TerminListe.At(at);
        if (repetition.seriesId == id) {
            SetItemData(list, AddString(list, RepetitionEntry(repetition)),
                        static_cast<std::intptr_t>(repetition.Identity()));
        }
    }
    SetItemRedraw(list, true);
}

void ClsEntfernenDlg::MoveEntry(int from, int to) {
    const int selected = GetSelIndex(from);
    if (selected < 0) {
        return;
    }
    // Text and identity are fetched before DeleteString, after which the index no longer means
    // this entry.
    const std::string entry = GetString(from, selected);
    const std::intptr_t identity = GetItemData(from, selected);
    DeleteString(from, selected);
    const auto date = EntryDate(entry);
    int before = 0;
    // Finds the first later date in the target list; <= puts the entry behind those of the same
    // day, whatever their times. If no later date exists, the index passed on is -1, which
    // appends.
    while (before < GetCount(to) && EntryDate(GetString(to, before)) <= date) {
        ++before;
    }
    SetItemData(to, InsertString(to, before < GetCount(to) ? before : -1, entry), identity);
}

void ClsEntfernenDlg::EvDeleteListDblClk() {
    if (yearlySeries_) {
        platform::MessageBeep(0);
        return;
    }
    MoveEntry(kDeleteList, kKeepList);
}

// Deletes the appointment and exactly the records of the delete list; those gone meanwhile are gone already.
void ClsEntfernenDlg::CmOk() {
    if (!TerminListe.SetCursorTo(appointment_)) {
        ReportAppointmentGone();
        EndDialog(2);
        return;
    }
    TerminListe.PushCursor();
    platform::SetCursor(platform::WaitCursor());
    TerminListe.DeleteCurrent();
    // Looked up by identity each time, since every deletion can shift positions. Entries in the
    // keep list are not visited.
    for (int index = 0; index < GetCount(kDeleteList); ++index) {
        if (TerminListe.SetCursorTo(static_cast<RecordId>(GetItemData(kDeleteList, index)))) {
            TerminListe.DeleteCurrent();
        }
    }
    platform::SetCursor(platform::ArrowCursor());
    TerminListe.PopCursor();
    EndDialog(1);
}
