/*
 * Checks when reminders are looked for and when their popups open. A scan by ScheduleNextAlarm
 * shows due reminders at once and leaves the earliest pending one in nextAlarm_; Recalc asks for
 * such a scan and Tick watches the clock, and what these two ask for happens when the posted
 * messages are delivered. Tests therefore set the clock, tick, deliver the messages and then look
 * at the popups shown. Tick also drives the alarm sound and carries open appointments forward to
 * the current day. The last test repeats the path through a real frame window.
 */
#include "calendar/CurrentDate.h"
#include "calendar/FrameLink.h"
#include "calendar/LangText.h"
#include "calendar/TextFormat.h"
#include "platform/MessageBox.h"
#include "platform/Timer.h"
#include "tests/ui/NoDataFiles.h"
#include "tests/ui/ReminderFixture.h"
#include "ui/ClsDecoratedFrame.h"
#include "ui/StartupGlobals.h"

#include <gtest/gtest.h>

namespace {

using uitests::At;

class ReminderSchedulerTest : public uitests::ReminderFixture {
protected:
    void SetClock(int year, int month, int day, int hour, int minute, int second = 0) {
        clock_.Set(platform::LocalTime{year, month, day, hour, minute, second});
    }
};

// Two reminders share 14:20. The store is sorted by start, so "Zweiter" at 18:00 comes after
// "Erster" at 16:00 although it was added first, and the line names the later one. The done
// appointment at 14:10 and the one without a reminder are passed over.
TEST_F(ReminderSchedulerTest, ScanFindsTheEarliestPendingReminderAndNamesTheLastOfATie) {
    Add("Frueh erledigt", At(1997, 12, 24, 15, 0), At(1997, 12, 24, 14, 10), TF_DONE);
    Add("Ohne", At(1997, 12, 24, 15, 30), At(0, 0, 0, 0, 0));
    Add("Zweiter", At(1997, 12, 24, 18, 0), At(1997, 12, 24, 14, 20));
    Add("Erster", At(1997, 12, 24, 16, 0), At(1997, 12, 24, 14, 20));
    Add("Spaeter", At(1997, 12, 25, 9, 0), At(1997, 12, 25, 8, 0));
    // Hidden categories count too.
    Optionen.ActiveCategories = 0;

    alarms_.ScheduleNextAlarm();

    EXPECT_EQ(nextAlarm_, At(1997, 12, 24, 14, 20));
    EXPECT_EQ(nextAlarmLine_,
              FormatText(LoadLangText(1114), {14L, 20L, 24L, 12L, 1997L, std::string_view("Zweiter")}));
    EXPECT_TRUE(driver_.Shown().empty());
}

TEST_F(ReminderSchedulerTest, NoReminderLeftShowsNone) {
    Add("Vorbei", At(1997, 12, 24, 9, 0), At(1997, 12, 24, 8, 0), TF_DONE);
    // Starts from an old value so that the test shows the scan replacing it with the year 9999.
    // The appointment's reminder has passed, but it is done and opens no popup.
    nextAlarm_ = At(1997, 12, 24, 8, 0);
    alarms_.ScheduleNextAlarm();
    EXPECT_EQ(nextAlarm_.year, 9999);
    EXPECT_EQ(nextAlarmLine_, LoadLangText(1115));
}

TEST_F(ReminderSchedulerTest, DueRemindersOpenOnePopupEachInStoreOrder) {
    // The reminder of the current minute is due; so is one from yesterday.
    Add("Jetzt", At(1997, 12, 24, 16, 0), At(1997, 12, 24, 14, 0));
    Add("Gestern", At(1997, 12, 23, 16, 0), At(1997, 12, 23, 15, 0));
    Add("Spaeter", At(1997, 12, 24, 18, 0), At(1997, 12, 24, 17, 0));
    // "Gestern" was added second but starts earlier, so it comes first in the store and its popup
    // is expected first.
    ExpectPopup("Gestern");
    ExpectPopup("Jetzt");

    alarms_.ScheduleNextAlarm();

    EXPECT_EQ(driver_.Shown().size(), 2u);
    EXPECT_EQ(Find("Jetzt").reminder.year, 0);
    EXPECT_EQ(Find("Gestern").reminder.year, 0);
    // OK removes the reminders of the two due appointments, and the scan goes on until the pending
    // one at 17:00 is left.
    EXPECT_EQ(nextAlarm_, At(1997, 12, 24, 17, 0));
    EXPECT_TRUE(TerminListe.IsModified());
    EXPECT_EQ(Optionen.AlarmShowing, 0);
    EXPECT_EQ(ScanPopupOpen, 0);
}

// Without the language module the popup cannot be built, so the due reminder stays in the store.
// The scan has to stop there, since looking again would find the same reminder without end.
TEST_F(ReminderSchedulerTest, ScanEndsWhenNoPopupCanBeShown) {
    Add("Jetzt", At(1997, 12, 24, 16, 0), At(1997, 12, 24, 14, 0));
    Add("Spaeter", At(1997, 12, 24, 18, 0), At(1997, 12, 24, 17, 0));
    platform::Module* language = LangModule;
    LangModule = nullptr;
    alarms_.ScheduleNextAlarm();
    // The module is global and the checks and later tests need it, so it is put back straight
    // after the scan.
    LangModule = language;
    EXPECT_EQ(nextAlarm_, At(1997, 12, 24, 14, 0));
    EXPECT_EQ(Find("Jetzt").reminder, At(1997, 12, 24, 14, 0));
}

// Escape leaves the reminder in place, so the same scan finds it due again and opens another
// popup. Two cancels and one OK make three popups from a single call.
TEST_F(ReminderSchedulerTest, CancelledPopupComesBackUntilOkAndChangesNothing) {
    Add("Jetzt", At(1997, 12, 24, 16, 0), At(1997, 12, 24, 14, 0));
    ExpectPopup("Jetzt", false);
    ExpectPopup("Jetzt", false);
    ExpectPopup("Jetzt");
    alarms_.ScheduleNextAlarm();
    EXPECT_EQ(driver_.Shown().size(), 3u);
    EXPECT_EQ(Find("Jetzt").reminder.year, 0);
}

TEST_F(ReminderSchedulerTest, TimerOpensThePopupAfterItsTickAndEvenWhileAnEditorIsOpen) {
    Add("Termin", At(1997, 12, 24, 16, 0), At(1997, 12, 24, 14, 5));
    alarms_.ScheduleNextAlarm();
    ASSERT_EQ(nextAlarm_, At(1997, 12, 24, 14, 5));

    // Zero means that an editor is open, which holds back scans but not the timer's popup.
    Optionen.NoEditorOpen = 0;
    // Moved to 14:06 so that a scan would be noticed: nextAlarm_ would change from 14:05 to 14:06.
    TerminListe.At(0).reminder = At(1997, 12, 24, 14, 6);
    alarms_.Recalc();
    platform::DeliverPostedMessages();
    EXPECT_EQ(nextAlarm_, At(1997, 12, 24, 14, 5)) << "no scan while the editor is open";

    // One second before the reminder, the tick must not ask for a popup.
    SetClock(1997, 12, 24, 14, 4, 59);
    alarms_.Tick();
    platform::DeliverPostedMessages();
    EXPECT_TRUE(driver_.Shown().empty());

    // Set back to 14:05, because the popup finds its appointment by a reminder equal to
    // nextAlarm_.
    TerminListe.At(0).reminder = At(1997, 12, 24, 14, 5);
    SetClock(1997, 12, 24, 14, 5, 0);
    alarms_.Tick();
    EXPECT_TRUE(driver_.Shown().empty()) << "the tick itself opens nothing";
    ExpectPopup("Termin");
    // The tick has only posted a message; the popup opens when it is delivered, although
    // NoEditorOpen is still 0.
    platform::DeliverPostedMessages();
    EXPECT_EQ(driver_.Shown().size(), 1u);
    EXPECT_EQ(nextAlarm_.year, 9999);
    EXPECT_EQ(TimerPopupOpen, 0);
}

TEST_F(ReminderSchedulerTest, PendingScanReplacesAStaleTimerPopup) {
    Add("Termin", At(1997, 12, 24, 16, 0), At(1997, 12, 24, 14, 5));
    alarms_.ScheduleNextAlarm();
    // The appointment loses its reminder; the store's notice has not been handled yet.
    TerminListe.At(0).reminder.year = 0;
    // Two requests before the messages are delivered, as two quick changes of the store would
    // make.
    alarms_.Recalc();
    alarms_.Recalc();
    SetClock(1997, 12, 24, 14, 5, 0);
    // nextAlarm_ still says 14:05 here, so the tick finds it due. The waiting scan has to take
    // precedence, or a popup would open for an appointment that no longer has a reminder.
    alarms_.Tick();
    platform::DeliverPostedMessages();
    EXPECT_TRUE(driver_.Shown().empty());
    EXPECT_EQ(nextAlarm_.year, 9999);
    EXPECT_EQ(nextAlarmLine_, LoadLangText(1115));
}

TEST_F(ReminderSchedulerTest, SoundOnTheSecondTickOfEveryPopup) {
    struct Case {
        std::uint8_t soundOn;
        const char* file;
        bool playable;
        std::vector<std::string> played;
        int beeps;
        std::int16_t priorityAfter; // AlarmPriority once the ticks ran, popup still open
    };
    // A playable file is played once. An empty name or a file that cannot be played gives three
    // beeps instead. With the sound off nothing is heard, and the priority stays at 2, while in
    // the other cases it is back at -1 after the ticks.
    const Case cases[] = {
        {1, "/klang/wichtig.wav", true, {"/klang/wichtig.wav"}, 0, -1},
        {1, "", true, {}, 3, -1},
        {1, "/klang/fehlt.wav", false, {"/klang/fehlt.wav"}, 3, -1},
        {0, "/klang/wichtig.wav", true, {}, 0, 2},
    };
    for (const Case& c : cases) {
        platform::SoundRecorder recorder;
        recorder.SetAnswer(c.playable);
        alarmSounds_ = AlarmSounds{};
        // The index is the priority, which is 2 for both appointments added below.
        alarmSounds_.SoundOn[2] = c.soundOn;
        std::strcpy(alarmSounds_.WavFile[2], c.file);
        TerminListe.Clear();
        TerminListe.InitEmpty();
        Add("Wichtig", At(1997, 12, 24, 16, 0), At(1997, 12, 24, 13, 0), 2 << TF_PRIORITY_SHIFT);
        Add("Auch", At(1997, 12, 24, 17, 0), At(1997, 12, 24, 13, 30), 2 << TF_PRIORITY_SHIFT);
        // Both reminders lie before 14:00, so one scan opens two popups. Both get the same step,
        // which shows that the tick count starts again with each popup.
        for (int popup = 0; popup < 2; ++popup) {
            driver_.Expect(IDD_VORWARNUNG, [&](platform::Dialog& dialog) {
                // The recorder and the beep counter run on over both popups, so each step measures
                // from its own start.
                const int beepsBefore = platform::BeepCountForTests();
                const std::size_t playedBefore = recorder.Played().size();
                alarms_.Tick();
                EXPECT_EQ(recorder.Played().size(), playedBefore) << "nothing on the first tick";
                alarms_.Tick();
                alarms_.Tick();
                const std::vector<std::string> played(recorder.Played().begin() + playedBefore,
                                                      recorder.Played().end());
                EXPECT_EQ(played, c.played) << c.file;
                EXPECT_EQ(platform::BeepCountForTests() - beepsBefore, c.beeps) << c.file;
                EXPECT_EQ(Optionen.AlarmPriority, c.priorityAfter) << c.file;
                dialog.ClickItem(platform::IDOK);
            });
        }
        // The queued steps run inside this call, while the recorder and the case they refer to
        // still exist.
        alarms_.ScheduleNextAlarm();
        EXPECT_EQ(Optionen.AlarmPriority, -1);
    }
}

// Only "Offen" meets every condition. "Verborgen" is in a hidden category, "Erledigt" is done,
// "Automatisch" lacks TF_MANUAL_DONE and "Heute" already lies on the current day.
TEST_F(ReminderSchedulerTest, CarryForwardMovesOpenHandFinishedAppointmentsOfShownCategories) {
    const std::uint16_t hidden = 3 << TF_CATEGORY_SHIFT;
    Add("Offen", At(1997, 12, 21, 14, 0), At(1997, 12, 21, 13, 0), TF_MANUAL_DONE);
    Add("Verborgen", At(1997, 12, 21, 15, 0), At(0, 0, 0, 0, 0), TF_MANUAL_DONE | hidden);
    Add("Erledigt", At(1997, 12, 22, 14, 0), At(0, 0, 0, 0, 0), TF_MANUAL_DONE | TF_DONE);
    Add("Automatisch", At(1997, 12, 22, 15, 0), At(0, 0, 0, 0, 0));
    Add("Heute", At(1997, 12, 24, 8, 0), At(0, 0, 0, 0, 0), TF_MANUAL_DONE);
    // One bit per category: clearing bit 3 hides category 3 and leaves the others shown.
    Optionen.ActiveCategories = static_cast<std::uint16_t>(~(1u << 3));
    Optionen.MoveManuelTerm = 0;
    // With the option off the tick moves nothing, and the carry-forward stays due. Otherwise the
    // later tick, with the option on, would have nothing left to do.
    alarms_.Tick();
    EXPECT_EQ(Find("Offen").start, At(1997, 12, 21, 14, 0)) << "option off";

    // While a popup is open the carry-forward waits too.
    Optionen.MoveManuelTerm = 1;
    Optionen.AlarmShowing = 1;
    alarms_.Tick();
    EXPECT_EQ(Find("Offen").start, At(1997, 12, 21, 14, 0));
    Optionen.AlarmShowing = 0;

    alarms_.Tick();
    // The date becomes today while the time of 14:00 is kept; the reminder of 21.12. is not moved
    // along.
    EXPECT_EQ(Find("Offen").start, At(1997, 12, 24, 14, 0));
    EXPECT_EQ(Find("Offen").reminder, At(1997, 12, 21, 13, 0));
    EXPECT_EQ(Find("Verborgen").start, At(1997, 12, 21, 15, 0));
    EXPECT_EQ(Find("Erledigt").start, At(1997, 12, 22, 14, 0));
    EXPECT_EQ(Find("Automatisch").start, At(1997, 12, 22, 15, 0));
    EXPECT_EQ(Find("Heute").start, At(1997, 12, 24, 8, 0));
    EXPECT_EQ(CarryForwardDue, 0);
    EXPECT_TRUE(TerminListe.IsModified());
    // Still sorted: the moved appointment now follows the one of this morning.
    EXPECT_STREQ(TerminListe.At(TerminListe.End() - 1).shortDescription, "Offen");
}

TEST_F(ReminderSchedulerTest, ANewDayCarriesForwardAgainEvenWhenMidnightsTickWasMissed) {
    Optionen.MoveManuelTerm = 1;
    SetClock(1997, 12, 24, 23, 59, 58);
    // Uses up the carry-forward that the fixture marks as due, so a later move can only come from
    // the change of day.
    alarms_.Tick();
    ASSERT_EQ(CarryForwardDue, 0);
    Add("Offen", At(1997, 12, 24, 10, 0), At(0, 0, 0, 0, 0), TF_MANUAL_DONE);
    alarms_.Tick();
    EXPECT_EQ(Find("Offen").start, At(1997, 12, 24, 10, 0));

    // The clock jumps from 23:59:58 to 00:00:01, so no tick falls on midnight itself. The new day
    // has to be noticed from the changed date.
    SetClock(1997, 12, 25, 0, 0, 1);
    alarms_.Tick();
    EXPECT_EQ(Find("Offen").start, At(1997, 12, 25, 10, 0));
    // Datum takes the year, then the day, then the month.
    EXPECT_EQ(Today, (Datum{1997, 25, 12}));
}

TEST_F(ReminderSchedulerTest, TheFramesTimerAndStoreNoticesDriveTheReminders) {
    LanguageCode = 407;
    uitests::NoDataFiles files;
    platform::Window view;
    Add("Termin", At(1997, 12, 24, 16, 0), At(1997, 12, 24, 14, 5));
    {
        // The frame lives in an inner block so that it is destroyed before the last check, which
        // expects its window handle to be gone. The view is declared outside and outlives it.
        ClsDecoratedFrame frame("Kalvento", &view, files);
        frame.InsertStatusBar();
        frame.InsertTextGadget(kClockGadgetId, 20);
        frame.Create();
        // The frame's first scan is also posted, so the status text is there only after delivery.
        platform::DeliverPostedMessages();
        EXPECT_EQ(frame.StatusText(),
                  FormatText(LoadLangText(1114), {14L, 5L, 24L, 12L, 1997L, std::string_view("Termin")}));

        // Each change of the store tells the frame; the scan follows once the change is done.
        Add("Neu", At(1997, 12, 24, 15, 0), At(1997, 12, 24, 14, 2));
        Add("Danach", At(1997, 12, 24, 17, 0), At(0, 0, 0, 0, 0));
        // Still the old time, as the changes have only posted their notice. One delivery after
        // both additions brings the scan that finds 14:02.
        EXPECT_EQ(frame.NextAlarm, At(1997, 12, 24, 14, 5));
        platform::DeliverPostedMessages();
        EXPECT_EQ(frame.NextAlarm, At(1997, 12, 24, 14, 2));

        SetClock(1997, 12, 24, 14, 2, 0);
        ExpectPopup("Neu");
        // The fixture holds the timers, so the frame's timer is fired by hand. It leads to a tick,
        // and the popup opens on the delivery that follows.
        ASSERT_TRUE(platform::FireTimerForTests(frame.Handle(), kFrameTimerId));
        platform::DeliverPostedMessages();
        EXPECT_EQ(driver_.Shown().size(), 1u);
        // With the reminder of "Neu" gone, the one at 14:05 is next again.
        EXPECT_EQ(frame.NextAlarm, At(1997, 12, 24, 14, 5));
    }
    EXPECT_EQ(FrameHwnd, platform::kNoWindow);
}

} // namespace
