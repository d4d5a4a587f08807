/*
 * Deletes the appointments of a typed date range from TerminListe. RunDeleteOldCommand opens the
 * dialog on a store with at least one record; CmOk reads both days through ReadDay, checks their
 * order, asks, and hands the range to DeleteAppointmentsBetween. That function walks the store
 * with its shared cursor and relies on the records standing in ascending order of start. A
 * rejected day or range leaves the dialog open for correction.
 */
#include "ui/ClsAlteEntfDlg.h"

#include "calendar/Benutzer.h"
#include "calendar/ClsListe.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "platform/Cursor.h"
#include "platform/MessageBox.h"
#include "ui/MainViewRepaint.h"
#include "ui/PaddedDateText.h"
#include "ui/StartupGlobals.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string>

using namespace idc::DeleteOld;

namespace {

constexpr int kMaxFieldLength = 14;

// Three numbers split at the separator, each within 0 to 9999; nothing for anything else.
std::optional<std::array<int, 3>> ThreeNumbers(std::string_view text, char separator) {
    // For "3.4.2024" split at '.', the passes yield 3, 4 and 2024. With "3.4" the third pass gets
    // an empty part and the text is refused.
    std::array<int, 3> numbers{};
    for (int& number : numbers) {
        const std::size_t end = std::min(text.find(separator), text.size());
        const std::string_view part = text.substr(0, end);
        const auto [rest, error] = std::from_chars(part.data(), part.data() + part.size(), number);
        if (part.empty() || error != std::errc{} || rest != part.data() + part.size() || number < 0 ||
            number > 9999) {
            return std::nullopt;
        }
        // When no separator is left, end equals the size of the text, so end + 1 must be capped
        // before it is removed.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return numbers;
}

std::string Numbered(const DatumZeit& day) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d.%02d.%04d", day.day, day.month, day.year);
    return text;
}

// The question with both days put in place of its placeholders; the text is never used as a format.
std::string QuestionText(const DatumZeit& from, const DatumZeit& to) {
    std::string text = LoadLangText(IDS_DELETE_RANGE_QUESTION);
    for (const DatumZeit& day : {from, to}) {
        const std::size_t place = text.find("%2d.%02d.%04d");
        if (place == std::string::npos) {
            break;
        }
        // 13 is the length of the placeholder. The inserted day holds no percent sign, so the
        // second pass finds the second placeholder.
        text.replace(place, 13, Numbered(day));
    }
    return text;
}

// For a yearly record the date stored in end is ignored: one starting on 3 May 2020 with an end of
// 3 May 2030, 10:00 counts as ending on 3 May 2020 at 10:00.
DatumZeit EndMoment(const TerminSatz& record) {
    if ((record.flags & TF_YEARLY) == 0) {
        return record.end;
    }
    return DatumZeit{record.start.year, record.start.month, record.start.day, record.end.hour,
                     record.end.minute};
}

// The series goes on from its next generated occurrence, which keeps the series' day.
void HandOverSeriesHead(const TerminSatz& head) {
    // The search begins just after the cursor, which must still stand on the head, so the caller
    // runs this before DeleteCurrent. Without a match nothing changes.
    for (RecordPos at = TerminListe.Cursor() + 1; at < TerminListe.End(); ++at) {
        TerminSatz& next = TerminListe.At(at);
        if (next.seriesId == head.seriesId &&
            (next.flags & (TF_YEARLY | TF_GENERATED)) == (TF_YEARLY | TF_GENERATED)) {
            next.flags = static_cast<std::uint16_t>(next.flags & ~TF_GENERATED);
            return;
        }
    }
}

} // namespace

void DeleteAppointmentsBetween(const DatumZeit& from, const DatumZeit& to) {
    TerminListe.First();
    while (!TerminListe.Current().IsZero() && CompareDateTime(TerminListe.Current().start, from) < 0) {
        TerminListe.Next();
    }
    while (!TerminListe.Current().IsZero() && CompareDateTime(TerminListe.Current().start, to) < 0) {
        const TerminSatz& record = TerminListe.Current();
        // With to at 23:59 on 31 December, an appointment from 22:00 that day to 01:00 the next is
        // stepped over and kept.
        if (CompareDateTime(EndMoment(record), to) > 0) {
            TerminListe.Next();
            continue;
        }
        if (record.IsSeriesHead()) {
            HandOverSeriesHead(record);
        }
        // There is no Next here: the loop counts on the cursor standing on the following record
        // after the deletion.
        TerminListe.DeleteCurrent();
    }
}

ClsAlteEntfDlg::ClsAlteEntfDlg(platform::Window* parent, const platform::Module& module)
    : Dialog(parent, module, IDD_DELETE_OLD) {}

void ClsAlteEntfDlg::SetupWindow() {
    Dialog::SetupWindow();
    // Reads record 0, so the store must not be empty; RunDeleteOldCommand checks that before it
    // opens the dialog.
    const std::string first = PaddedDateText(TerminListe.At(0).start);
    SetItemText(kFromEdit, first);
    SetItemText(kToEdit, first);
}

std::optional<DatumZeit> ClsAlteEntfDlg::ReadDay(int id, unsigned wrongText, int hour, int minute) {
    const auto numbers = ThreeNumbers(GetItemText(id, kMaxFieldLength), CurrentUser.dateSeparator);
    if (!numbers) {
        platform::ShowMessageBox(Handle(), LoadLangText(wrongText),
                                 std::string(LoadLangText(IDS_DELETE_OLD_CAPTION)),
                                 platform::MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    // The year comes third in either order; "4.3.2024" is 4 March with DayFirst and 3 April
    // without it.
    const auto [a, b, year] = *numbers;
    const bool dayFirst = CurrentUser.DayFirst();
    return DatumZeit{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(dayFirst ? b : a),
                     static_cast<std::uint8_t>(dayFirst ? a : b), static_cast<std::uint8_t>(hour),
                     static_cast<std::uint8_t>(minute)};
}

bool ClsAlteEntfDlg::Confirmed(const DatumZeit& from, const DatumZeit& to) {
    return platform::ShowMessageBox(Handle(), QuestionText(from, to),
                                    std::string(LoadLangText(IDS_DELETE_OLD_CAPTION)),
                                    platform::MB_YESNO | platform::MB_ICONEXCLAMATION) == platform::IDYES;
}

void ClsAlteEntfDlg::CmOk() {
    const std::optional<DatumZeit> from = ReadDay(kFromEdit, IDS_WRONG_FROM_DATE, 0, 0);
    if (!from) {
        return;
    }
    // The first day counts from 00:00 and the last up to 23:59, so the same date in both fields
    // passes the order check below.
    const std::optional<DatumZeit> to = ReadDay(kToEdit, IDS_WRONG_TO_DATE, 23, 59);
    if (!to) {
        return;
    }
    if (CompareDateTime(*to, *from) < 0) {
        platform::ShowMessageBox(platform::kNoWindow, LoadLangText(IDS_WRONG_RANGE),
                                 std::string(LoadLangText(IDS_DELETE_RANGE_CAPTION)),
                                 platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION);
        return;
    }
    if (Confirmed(*from, *to)) {
        platform::SetCursor(platform::WaitCursor());
        DeleteAppointmentsBetween(*from, *to);
        platform::SetCursor(platform::ArrowCursor());
    }
    EndDialog(2);
}

void RunDeleteOldCommand(platform::Window* frame) {
    if (TerminListe.Count() < 1) {
        platform::ShowMessageBox(frame != nullptr ? frame->Handle() : platform::kNoWindow,
                                 LoadLangText(IDS_NO_APPOINTMENTS),
                                 std::string(LoadLangText(IDS_DELETE_OLD_COMMAND_CAPTION)),
                                 platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION);
        return;
    }
    if (LangModule == nullptr) {
        return;
    }
    ClsAlteEntfDlg dialog(frame, *LangModule);
    // Answering No also ends the dialog with 2, so the main view is repainted then too.
    if (dialog.Execute() != 0) {
        RepaintMainView(true);
    }
}
