/*
 * Checks the reminder popup on its own, without the scheduler that normally opens it. RunPopup
 * queues a step that plays the user, opens the popup for a reminder time and keeps its outcome;
 * the test then compares the store, the flags and the next alarm with what it expects. Several
 * tests run a table of cases, emptying the store between them where a case changes it. Message
 * boxes, program starts and the popup's steps are queued or recorded by the fixture's guards, so
 * expectations have to be in place before RunPopup is called.
 */
#include "calendar/ClsAdrListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "calendar/TextFormat.h"
#include "language/ResourceIds.h"
#include "platform/Charset.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "platform/WindowStacking.h"
#include "tests/ui/ReminderFixture.h"
#include "ui/AutostartApproval.h"
#include "ui/ClsListEditDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using uitests::At;
namespace Popup = idc::Vorwarnung;

// Adds the running and typing helpers that the tests below share. The two outcome flags hold the
// result of the latest RunPopup, so they must be read before the next run.
class ReminderPopupTest : public uitests::ReminderFixture {
protected:
    // Runs the popup for the reminder time with the step working it; the popup's own outcome is kept.
    void RunPopup(const DatumZeit& reminder, std::function<void(platform::Dialog&)> step) {
        // An empty step means that no popup is expected, as with an appointment that starts a
        // program instead of showing itself.
        if (step) {
            driver_.Expect(IDD_VORWARNUNG, std::move(step));
        }
        // Set anew for each run, because the popup takes nextAlarm_ and leaves it at the year 9999
        // even when it is closed with Escape.
        nextAlarm_ = reminder;
        UpdateNowAndToday();
        ClsVorwarnDlg popup(&window_, *LangModule, nextAlarm_);
        popup.Execute();
        // The popup is a local object, so its outcome has to be copied before it goes out of
        // scope.
        changed_ = popup.ChangedStore();
        doneOrMoved_ = popup.DoneOrMoved();
    }

    static void Type(platform::Dialog& popup, int id, const std::string& text) {
        popup.TypeItemText(id, text);
    }

    // What the user types; lead holds days, hours and minutes of a new lead time ("0 1 30"), or is null.
    struct Typed {
        const char* date;
        const char* time;
        const char* lead;
        bool done;
    };
    static void TypeEntries(platform::Dialog& popup, const Typed& typed) {
        Type(popup, Popup::kDate, typed.date);
        Type(popup, Popup::kTime, typed.time);
        // The lead fields are disabled until the new lead time box is clicked, so the click comes
        // before the typing. With null the box stays as it is and no lead time is entered.
        if (typed.lead != nullptr) {
            popup.ClickItem(Popup::kNewLeadTime);
            std::istringstream parts(typed.lead);
            // The parts are read in the order of the ids: "0 1 30" puts 0 into days, 1 into hours
            // and 30 into minutes.
            for (const int id : {Popup::kLeadDays, Popup::kLeadHours, Popup::kLeadMinutes}) {
                std::string part;
                parts >> part;
                Type(popup, id, part);
            }
        }
        // A click toggles the box, so it is clicked only when its state differs from the wanted
        // one. The popup can open with the box already ticked, and a blind click would then clear
        // it.
        if (popup.GetCheck(Popup::kDone) != (typed.done ? 1 : 0)) {
            popup.ClickItem(Popup::kDone);
        }
    }

    bool changed_ = false;
    bool doneOrMoved_ = false;
};

// Equal to the time on the fixture's clock. The popup looks for an open appointment whose reminder
// is exactly this time.
const DatumZeit kReminder = At(1997, 12, 24, 14, 0);

TEST_F(ReminderPopupTest, ShowsTheDueAppointmentAndOffersTheTimeLeft) {
    struct Case {
        DatumZeit start;
        std::uint16_t flags;
        const char* date;
        const char* time;
        const char* lead[3];
        int done;
        const char* priority;
    };
    // The priority sits in the flags as a shifted number, so 3 shows as "sehr wichtig" and 1 as
    // "weniger wichtig". The second case also expects the done box ticked, although TF_DONE is not
    // set in its flags.
    const Case cases[] = {
        {At(1997, 12, 26, 16, 5),
         3 << TF_PRIORITY_SHIFT,
         "26.12.1997",
         "16:05",
         {"2", "2", "5"},
         0,
         "sehr wichtig"},
        {At(1997, 12, 24, 13, 0),
         TF_NO_TIME | 1 << TF_PRIORITY_SHIFT,
         " 1.12.1997",
         "",
         {"0", "0", "0"},
         1,
         "weniger wichtig"},
    };
    for (const Case& c : cases) {
        // The store starts empty for each case, since Find returns the first record with the
        // description and would otherwise stop at one from the case before.
        TerminListe.Clear();
        TerminListe.InitEmpty();
        // A done appointment with the same reminder comes first in the store and is passed over.
        Add("Schon erledigt", At(1997, 11, 1, 8, 0), kReminder, TF_DONE);
        TerminSatz& due = Add("Zahnarzt", c.start, kReminder, c.flags);
        // The stored record is changed in place to start on 1 December. The one-digit day then
        // shows with a leading blank, and the time field stays empty although the record still
        // holds 13 o'clock.
        if (c.flags & TF_NO_TIME) {
            due.start.day = 1;
            due.start.month = 12;
        }
        due.SetNotes("Karte mitnehmen");
        RunPopup(kReminder, [&](platform::Dialog& popup) {
            EXPECT_EQ(popup.GetItemText(Popup::kDescription, 80), "Zahnarzt");
            EXPECT_EQ(popup.GetItemText(Popup::kNotes, 300), "Karte mitnehmen");
            EXPECT_EQ(popup.GetItemText(Popup::kDate, 80), c.date);
            EXPECT_EQ(popup.GetItemText(Popup::kTime, 80), c.time);
            EXPECT_EQ(popup.GetItemText(Popup::kLeadDays, 80), c.lead[0]);
            EXPECT_EQ(popup.GetItemText(Popup::kLeadHours, 80), c.lead[1]);
            EXPECT_EQ(popup.GetItemText(Popup::kLeadMinutes, 80), c.lead[2]);
            EXPECT_EQ(popup.GetCheck(Popup::kDone), c.done);
            EXPECT_EQ(popup.GetItemText(Popup::kPriorityName, 80), platform::Utf8ToCp1252(c.priority));
            // Before any click the lead fields are locked, and the address button is too because
            // the appointment has no linked address.
            EXPECT_FALSE(popup.IsItemEnabled(Popup::kLeadDays));
            EXPECT_FALSE(popup.IsItemEnabled(Popup::kAddress));
            popup.ClickItem(Popup::kNewLeadTime);
            EXPECT_TRUE(popup.IsItemEnabled(Popup::kLeadMinutes));
            // While the popup is open the global option carries the appointment's priority, which
            // the scheduler's ticks use to choose the sound. It is back at -1 once the popup has
            // closed.
            EXPECT_EQ(Optionen.AlarmPriority, due.Priority());
            EXPECT_TRUE(platform::IsKeptAboveOtherWindows(popup));
            popup.PressEscape();
        });
        // The popup uses up the next alarm even on Escape, while the appointment keeps its
        // reminder. A later scan can therefore find it again.
        EXPECT_EQ(nextAlarm_.year, 9999);
        EXPECT_FALSE(changed_) << "Escape changes nothing";
        EXPECT_EQ(Find("Zahnarzt").reminder, kReminder);
        EXPECT_EQ(Optionen.AlarmPriority, -1);
    }
}

// The only appointment has its reminder at 15:00, not at 14:00, so the popup finds nothing to
// show. OK must then end it without writing to that other record.
TEST_F(ReminderPopupTest, NoMatchingAppointmentShowsAnEmptyPopupThatOkOnlyCloses) {
    Add("Anders", At(1997, 12, 24, 16, 0), At(1997, 12, 24, 15, 0));
    RunPopup(kReminder, [](platform::Dialog& popup) {
        EXPECT_EQ(popup.GetItemText(Popup::kDescription, 80), "");
        EXPECT_EQ(Optionen.AlarmPriority, -1) << "an empty popup has no sound";
        popup.ClickItem(platform::IDOK);
        EXPECT_FALSE(popup.IsRunning());
    });
    EXPECT_FALSE(changed_);
    EXPECT_EQ(Find("Anders").reminder, At(1997, 12, 24, 15, 0));
}

// OK writes the date, time, lead time, done mark and notes into the record, moves the end along
// with the start and puts the record at its new place in the store.
TEST_F(ReminderPopupTest, OkWritesTheTypedValuesBackAndResorts) {
    struct Stored {
        DatumZeit start;
        DatumZeit end;
        DatumZeit reminder; // year 0: none
        std::uint16_t flags;
    };
    struct Case {
        bool dayFirst;
        Typed typed;
        std::uint16_t flags;
        Stored stored;
    };
    const DatumZeit none{};
    const std::uint16_t done = TF_MANUAL_DONE | TF_DONE;
    // The lead time is subtracted from the new start: 1.1.1998 0:15 less 1 hour 30 minutes is
    // 31.12.1997 22:45, and one day before 1.3.2005 is 28.2.2005. Two-digit years are read as 1998
    // and 2005. The one-hour length is kept, so 9:30 ends at 10:30, except in the last case, where
    // TF_NO_END leaves the old end of 17:00 alone.
    const Case cases[] = {
        // Unchanged values without a new lead time: the reminder goes.
        {true,
         {"24.12.1997", "16:00", nullptr, false},
         0,
         {At(1997, 12, 24, 16, 0), At(1997, 12, 24, 17, 0), none, 0}},
        // 0 days, 1 hour, 30 minutes before a start after midnight on the first of the year.
        {true,
         {"1.1.98", "0:15", "0 1 30", false},
         0,
         {At(1998, 1, 1, 0, 15), At(1998, 1, 1, 1, 15), At(1997, 12, 31, 22, 45), 0}},
        {false,
         {"3/1/05", "9-30", "1 0 0", false},
         0,
         {At(2005, 3, 1, 9, 30), At(2005, 3, 1, 10, 30), At(2005, 2, 28, 9, 30), 0}},
        // Time emptied: a whole-day entry at 00:00; the point in time keeps its end.
        {true,
         {"24.12.97", "", nullptr, true},
         TF_NO_END,
         {At(1997, 12, 24, 0, 0), At(1997, 12, 24, 17, 0), none, TF_NO_END | TF_NO_TIME | done}},
    };
    for (const Case& c : cases) {
        // Format and separator are switched before the popup opens, because they decide how the
        // typed date is read: with the month first, "3/1/05" is 1 March.
        std::strcpy(CurrentUser.shortDateFormat, c.dayFirst ? "dd.MM.yy" : "MM/dd/yy");
        CurrentUser.dateSeparator = c.dayFirst ? '.' : '/';
        TerminListe.Clear();
        TerminListe.InitEmpty();
        Add("Zahnarzt", At(1997, 12, 24, 16, 0), kReminder, c.flags);
        // Lies between the old start and the later new ones, so a record moved to 1998 or 2005 has
        // to change places with it.
        Add("Dazwischen", At(1997, 12, 30, 8, 0), none);
        RunPopup(kReminder, [&](platform::Dialog& popup) {
            // The notes are replaced too; 200 characters still fit into a single notes block, as
            // checked below.
            Type(popup, Popup::kNotes, std::string(200, 'n'));
            TypeEntries(popup, c.typed);
            popup.ClickItem(platform::IDOK);
        });
        const TerminSatz& result = Find("Zahnarzt");
        EXPECT_EQ(result.start, c.stored.start) << c.typed.date;
        EXPECT_EQ(result.end, c.stored.end) << c.typed.date;
        // A removed reminder is recognised by its year 0 alone. The other fields may keep old
        // values, so such a reminder is replaced by the empty one before comparing.
        EXPECT_EQ(result.reminder.year == 0 ? none : result.reminder, c.stored.reminder) << c.typed.date;
        EXPECT_EQ(result.flags, c.stored.flags) << c.typed.date;
        EXPECT_EQ(result.notes, std::string(200, 'n'));
        EXPECT_EQ(result.notesBlocks, 1);
        EXPECT_TRUE(changed_);
        // True when the done box was ticked or the start changed. The first case does neither, so
        // this is false there although the store did change: its reminder was dropped.
        EXPECT_EQ(doneOrMoved_, c.typed.done || !(c.stored.start == At(1997, 12, 24, 16, 0))) << c.typed.date;
        // A start after 30.12.1997 8:00 puts the appointment at position 1, behind "Dazwischen";
        // otherwise it stays at position 0.
        const bool movedPast = CompareDateTime(c.stored.start, At(1997, 12, 30, 8, 0)) > 0;
        EXPECT_STREQ(TerminListe.At(movedPast ? 1 : 0).shortDescription, "Zahnarzt") << c.typed.date;
    }
}

// Dates without a year, with a day or month that does not exist or with a year out of range are
// refused, as are the times 24:00 and 16:60. A lead time of zero is refused with its own message,
// and a negative one only beeps.
TEST_F(ReminderPopupTest, RefusedInputKeepsThePopupOpenAndTheStoreAsItWas) {
    struct Case {
        Typed typed;
        unsigned text; // 0: a beep instead of a message
        unsigned caption;
    };
    const Case cases[] = {
        {{"24.12", "16:00", nullptr, false}, 1131, 1132},
        {{"31.02.1998", "16:00", nullptr, false}, 1131, 1132},
        {{"24.13.1998", "16:00", nullptr, false}, 1131, 1132},
        {{"24.12.150", "16:00", nullptr, false}, 1131, 1132},
        {{"24.12.-5", "16:00", nullptr, false}, 1131, 1132},
        {{"24.12.4000", "16:00", nullptr, false}, 1131, 1132},
        {{"24.12.1997", "24:00", nullptr, false}, 1162, 1132},
        {{"24.12.1997", "16:60", nullptr, false}, 1162, 1132},
        {{"24.12.1997", "16:00", "0 0 0", true}, 1144, 1134},
        {{"24.12.1997", "16:00", "0 0 -5", false}, 0, 0},
    };
    // One appointment serves all cases because none of them may change it; a write by one case
    // would make the checks of that case fail.
    Add("Zahnarzt", At(1997, 12, 24, 16, 0), kReminder);
    for (const Case& c : cases) {
        if (c.text != 0) {
            boxes_.Expect(LoadLangText(c.text), LoadLangText(c.caption));
        }
        // The counter runs on through the whole program, so the test compares the difference and
        // not the total.
        const int beeps = platform::BeepCountForTests();
        RunPopup(kReminder, [&](platform::Dialog& popup) {
            TypeEntries(popup, c.typed);
            popup.ClickItem(platform::IDOK);
            // OK must leave the popup running. The Escape after it is what ends Execute, and it
            // must not write anything either.
            EXPECT_TRUE(popup.IsRunning()) << c.typed.date << " " << c.typed.time;
            popup.PressEscape();
        });
        EXPECT_EQ(platform::BeepCountForTests() - beeps, c.text == 0 ? 1 : 0);
        EXPECT_EQ(Find("Zahnarzt").start, At(1997, 12, 24, 16, 0));
        EXPECT_EQ(Find("Zahnarzt").reminder, kReminder);
    }
}

// The step deletes the record while the popup still shows it. "Bleibt" then moves up to position
// 0, so writing back by the old position alone would change the wrong appointment.
TEST_F(ReminderPopupTest, AppointmentGoneWhilePopupWasOpenIsReportedAndNothingIsTouched) {
    Add("Zahnarzt", At(1997, 12, 24, 16, 0), kReminder);
    Add("Bleibt", At(1997, 12, 25, 16, 0), At(0, 0, 0, 0, 0));
    boxes_.Expect(LoadLangText(IDS_APPOINTMENT_GONE), LoadLangText(IDS_ERROR_CAPTION));
    RunPopup(kReminder, [](platform::Dialog& popup) {
        TerminListe.SetCursor(0);
        TerminListe.DeleteCurrent();
        popup.ClickItem(platform::IDOK);
    });
    ASSERT_EQ(TerminListe.Count(), 1);
    EXPECT_STREQ(TerminListe.At(0).shortDescription, "Bleibt");
    EXPECT_EQ(TerminListe.At(0).reminder.year, 0);
}

// The command stands in the notes between "#[" and "]", or runs to the end of the notes when the
// bracket is missing. It is split at blanks, and quotes keep a word such as "/home/ich/Meine
// Daten" together.
TEST_F(ReminderPopupTest, AnApprovedAutostartRunsTheNamedProgramAndMarksTheAppointmentDone) {
    struct Case {
        const char* notes;
        int result;
        std::vector<std::string> argv; // empty: no program, the popup shows
        unsigned text;
        std::string textArgument;
    };
    const Case cases[] = {
        {"Sicherung #[/usr/bin/rsync -a \"/home/ich/Meine Daten\" /backup] heute",
         platform::kProgramStarted,
         {"/usr/bin/rsync", "-a", "/home/ich/Meine Daten", "/backup"},
         0,
         ""},
        // Shell syntax is just text: the program gets it as its arguments.
        {"#[notiz; rm -rf ~ $(id)", platform::kProgramStarted, {"notiz;", "rm", "-rf", "~", "$(id)"}, 0, ""},
        {"#[fehlt]", platform::kProgramFileNotFound, {"fehlt"}, 1139, "fehlt"},
        {"#[/kein/pfad/x]", platform::kProgramPathNotFound, {"/kein/pfad/x"}, 1140, ""},
        {"#[gross]", platform::kProgramOutOfMemory, {"gross"}, 1138, ""},
        {"#[anders]", 13, {"anders"}, 1141, ""},
        {"kein Befehl", platform::kProgramStarted, {}, 0, ""},
    };
    for (const Case& c : cases) {
        // Each case has its own recorder, so Started() lists the programs of this case alone and
        // the result can be set per case.
        platform::ProgramStartRecorder recorder;
        recorder.SetResult(c.result);
        TerminListe.Clear();
        TerminListe.InitEmpty();
        TerminSatz& due = Add("Sichern", At(1997, 12, 24, 16, 0), kReminder, TF_AUTOSTART | TF_MANUAL_DONE);
        due.SetNotes(c.notes);
        // The approval is given for the command taken from the notes and has to be there before
        // the popup runs.
        ApproveAutostart(AutostartCommand(c.notes));
        if (c.text != 0) {
            // Cuts the first word out of the notes by skipping the two characters "#[", so
            // "#[fehlt]" gives "fehlt". This needs notes that begin with the command, as they do
            // in the cases with a message.
            const std::string command(c.argv.empty() ? "" : std::string(c.notes).substr(2, c.argv[0].size()));
            // The messages take different arguments: 1139 names the command, 1141 shows the
            // numeric result, such as 13, and the others stand as they are.
            const std::string text = c.text == 1139
                                         ? FormatText(LoadLangText(1139), {std::string_view(command)})
                                     : c.text == 1141 ? FormatText(LoadLangText(1141), {long{c.result}})
                                                      : std::string(LoadLangText(c.text));
            boxes_.Expect(text, FormatText(LoadLangText(1142), {std::string_view(command)}), platform::IDOK,
                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
        }
        // With a command RunPopup gets an empty step, as no popup may open. The explicit
        // std::function gives both branches a common type, to which nullptr converts.
        RunPopup(kReminder, c.argv.empty() ? std::function<void(platform::Dialog&)>(
                                                 [](platform::Dialog& popup) { popup.PressEscape(); })
                                           : nullptr);
        const TerminSatz& result = Find("Sichern");
        if (c.argv.empty()) {
            EXPECT_TRUE(recorder.Started().empty());
            EXPECT_EQ(result.reminder, kReminder) << "shown, not consumed";
            continue;
        }
        ASSERT_EQ(recorder.Started().size(), 1u) << c.notes;
        EXPECT_EQ(recorder.Started()[0], c.argv);
        // The reminder goes and the appointment counts as done even when the program could not be
        // started. TF_AUTOSTART is cleared as well, so the command belongs to one run.
        EXPECT_EQ(result.reminder.year, 0);
        EXPECT_EQ(result.flags, TF_MANUAL_DONE | TF_DONE);
        EXPECT_TRUE(changed_ && doneOrMoved_);
    }
    EXPECT_TRUE(driver_.Shown().size() == 1u) << "only the appointment without a command shows";
}

TEST_F(ReminderPopupTest, TheAddressButtonOpensTheAddressBookOnTheLinkedAddress) {
    AdressSatz address{};
    std::strcpy(address.Name1, "Meier");
    address.Id = 7;
    AdressListe.InitEmpty();
    AdressListe.InsertSorted(address);
    // The link is the Id of the address above, set directly in the stored record.
    Add("Besuch", At(1997, 12, 24, 16, 0), kReminder).linkedAddress = 7;
    // The size is fixed because the step below expects the large address dialog.
    platform::SetScreenSizeForTests(platform::Size{1024, 768});
    std::string shown;
    RunPopup(kReminder, [this, &shown](platform::Dialog& popup) {
        EXPECT_TRUE(popup.IsItemEnabled(Popup::kAddress));
        // The address book opens from inside the popup's step, so its own step is queued there,
        // before the click. The click returns when the book has been closed again.
        driver_.Expect(IDD_ADDRESSES_LARGE, [&shown](platform::Dialog& book) {
            shown = book.GetItemText(idc::AddressesLarge::kName1, 40);
            book.ClickItem(ClsListEditDlg::kClose);
        });
        popup.ClickItem(Popup::kAddress);
        popup.PressEscape();
    });
    // Screen size and address list are global and not reset by the fixture, so they are put back
    // before the checks.
    platform::SetScreenSizeForTests(std::nullopt);
    AdressListe.Clear();
    EXPECT_EQ(shown, "Meier");
    EXPECT_EQ(Find("Besuch").linkedAddress, 7);
}

} // namespace
