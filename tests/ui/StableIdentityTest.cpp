// The appointment editor, the reminder popup, the midnight carry-forward and the in-place editor change the
// store while another of them holds an appointment; each must still act on its own appointment. All of them
// run for real here: the frame with its timer (fired by hand, on the layer's clock) around the calendar
// window, the editor and the popups driven as a user would.

#include "calendar/Benutzer.h"
#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "platform/RecordingSurface.h"
#include "platform/Sound.h"
#include "platform/Timer.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/CalendarFixture.h"
#include "tests/ui/LanguageLibrary.h"
#include "tests/ui/NoDataFiles.h"
#include "ui/AlarmScheduler.h"
#include "ui/ClsDecoratedFrame.h"
#include "ui/ClsMainWindow.h"
#include "ui/ClsTerminDlg.h"
#include "ui/Options.h"
#include "ui/StartupGlobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using uitests::Appointment;
using uitests::At;
namespace Editor = idc::Termine;
namespace Popup = idc::Vorwarnung;

// The frame around the calendar window on 24.12.1997 at 14:00, German settings, timers held.
class StableIdentity : public testing::Test {
protected:
    StableIdentity() {
        Optionen = OptionenSatz{};
        CarryForwardDue = RepaintDue = TimerPopupOpen = ScanPopupOpen = 0;
        SoundTicks = 0;
        platform::HoldTimersForTests(true);
        CurrentUser.dateSeparator = '.';
        std::strcpy(CurrentUser.shortDateFormat, "dd.MM.yy");
        StartAM = 0;
        StartPM = 720;
        StepAM = StepPM = 30;
        DefaultColours(FarbTabelle);
        BuildWeekdayNames(1);
        UpdateNowAndToday();
        SelectedDate = Today;
        ViewMode = VIEW_DAY;
        TerminListe.InitEmpty();
        LanguageCode = 407;
    }
    ~StableIdentity() override {
        frame_.reset();
        view_.reset();
        TheView = nullptr;
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
        TerminListe.Clear();
        platform::HoldTimersForTests(false);
        LanguageCode = 0;
        Optionen = OptionenSatz{};
        CurrentUser = savedUser_;
    }

    RecordId Add(TerminSatz record, const DatumZeit& reminder = {}) {
        record.reminder = reminder;
        EXPECT_TRUE(TerminListe.InsertSorted(record));
        return TerminListe.Current().Identity();
    }

    // Builds the frame once the store holds its appointments; its set-up scans for the next reminder.
    void StartFrame() {
        view_ = std::make_unique<ClsMainWindow>();
        view_->SetWindowContextForTests(context_.dc.get());
        TheView = view_.get();
        frame_ = std::make_unique<ClsDecoratedFrame>("Kalvento", view_.get(), files_);
        frame_->InsertStatusBar();
        frame_->InsertTextGadget(kClockGadgetId, 20);
        frame_->Create();
        platform::DeliverPostedMessages();
    }

    // One tick of the frame's timer at the given moment, with what the tick posted handled.
    void TickAt(int year, int month, int day, int hour, int minute, int second = 0) {
        clock_.Set(platform::LocalTime{year, month, day, hour, minute, second});
        ASSERT_TRUE(platform::FireTimerForTests(frame_->Handle(), kFrameTimerId));
        platform::DeliverPostedMessages();
    }

    // The editor for all appointments; the step works it, Close ends it.
    void RunEditor(std::function<void(platform::Dialog&)> step) {
        driver_.Expect(IDD_TERMINE, [step](platform::Dialog& editor) {
            step(editor);
            editor.ClickItem(Editor::kClose);
        });
        ClsTerminDlg editor(view_.get(), *LangModule);
        editor.Execute();
    }

    // An open hand-finished report of today in front of a party tonight and a visit after Christmas; the
    // frame has ticked once just before midnight, so the next day's first tick carries the report forward.
    void StartBeforeMidnightWithAnOpenReport() {
        Optionen.MoveManuelTerm = 1;
        Add(Appointment(At(1997, 12, 24, 10, 0), 11, 0, "Bericht", TF_MANUAL_DONE));
        Add(Appointment(At(1997, 12, 24, 18, 0), 19, 0, "Feier"));
        Add(Appointment(At(1997, 12, 26, 9, 0), 10, 0, "Besuch"));
        StartFrame();
        TickAt(1997, 12, 24, 23, 59, 59);
    }

    std::vector<std::string> Stored() const {
        std::vector<std::string> records;
        for (RecordPos position = 0; position < TerminListe.End(); ++position) {
            const TerminSatz& r = TerminListe.At(position);
            char text[96];
            std::snprintf(text, sizeof text, "%02d.%02d. %02d:%02d %s%s", r.start.day, r.start.month,
                          r.start.hour, r.start.minute, r.shortDescription,
                          r.reminder.year > 0 ? " (V)" : "");
            records.emplace_back(text);
        }
        return records;
    }

    testsupport::WindowsDirectoryGuard windows_;
    uitests::LanguageLibrary language_;
    testsupport::ClockGuard clock_{1997, 12, 24, 14, 0, 0};
    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
    platform::SoundRecorder sounds_;
    const BenutzerSatz savedUser_ = CurrentUser;
    uitests::RecordingContext context_{800, 520};
    uitests::NoDataFiles files_;
    std::unique_ptr<ClsMainWindow> view_;
    std::unique_ptr<ClsDecoratedFrame> frame_;
};

TEST_F(StableIdentity, ChangeInTheEditorActsOnItsRecordAfterAReminderPopupReinsertedAnother) {
    Add(Appointment(At(1997, 12, 24, 15, 0), 16, 0, "Zahnarzt"), At(1997, 12, 24, 14, 5));
    Add(Appointment(At(1997, 12, 24, 16, 0), 17, 0, "Besprechung"));
    StartFrame();
    RunEditor([this](platform::Dialog& editor) {
        editor.ChooseItem(Editor::kList, 1);
        ASSERT_EQ(editor.GetItemText(Editor::kDescription, 80), "Besprechung");
        editor.TypeItemText(Editor::kEndTime, "18:00");
        // The reminder falls due while the editor is open; OK takes it away, which re-inserts the
        // appointment.
        driver_.Expect(IDD_VORWARNUNG, [](platform::Dialog& popup) {
            EXPECT_EQ(popup.GetItemText(Popup::kDescription, 80), "Zahnarzt");
            popup.ClickItem(platform::IDOK);
        });
        TickAt(1997, 12, 24, 14, 5);
        editor.ClickItem(Editor::kChange);
    });
    EXPECT_EQ(driver_.Shown(), (std::vector<unsigned>{IDD_TERMINE, IDD_VORWARNUNG}));
    EXPECT_EQ(Stored(), (std::vector<std::string>{"24.12. 15:00 Zahnarzt", "24.12. 16:00 Besprechung"}));
    EXPECT_EQ(TerminListe.At(1).end.hour, 18);
}

// At midnight the carry-forward moves an open hand-finished appointment from in front of the loaded one to
// behind it; Change then acts on the loaded one still.
TEST_F(StableIdentity, TheMidnightCarryForwardUnderAnOpenEditorMovesNothingElse) {
    StartBeforeMidnightWithAnOpenReport();
    RunEditor([this](platform::Dialog& editor) {
        editor.ChooseItem(Editor::kList, 1);
        ASSERT_EQ(editor.GetItemText(Editor::kDescription, 80), "Feier");
        editor.TypeItemText(Editor::kDescription, "Weihnachtsfeier");
        TickAt(1997, 12, 25, 0, 0, 0);
        ASSERT_EQ(TerminListe.At(1).start, At(1997, 12, 25, 10, 0)) << "carried forward behind Feier";
        editor.ClickItem(Editor::kChange);
    });
    EXPECT_EQ(Stored(), (std::vector<std::string>{"24.12. 18:00 Weihnachtsfeier", "25.12. 10:00 Bericht",
                                                  "26.12. 09:00 Besuch"}));
}

TEST_F(StableIdentity, AListEntryChosenAfterTheStoreChangedLoadsAndRemovesWhatItShows) {
    StartBeforeMidnightWithAnOpenReport();
    RunEditor([this](platform::Dialog& editor) {
        TickAt(1997, 12, 25, 0, 0, 0);
        // The list still shows Bericht first; the store holds Feier there now.
        ASSERT_EQ(editor.GetString(Editor::kList, 0).substr(0, 10), "24.12.1997");
        editor.ChooseItem(Editor::kList, 0);
        EXPECT_EQ(editor.GetItemText(Editor::kDescription, 80), "Bericht");
        driver_.Expect(IDD_DELETE_SERIES, [](platform::Dialog& series) { series.ClickItem(platform::IDOK); });
        editor.ClickItem(Editor::kRemove);
    });
    EXPECT_EQ(Stored(), (std::vector<std::string>{"24.12. 18:00 Feier", "26.12. 09:00 Besuch"}));
}

TEST_F(StableIdentity, AnAppointmentGoneFromUnderTheEditorIsReportedAndNothingChanges) {
    Add(Appointment(At(1997, 12, 24, 15, 0), 16, 0, "Zahnarzt"));
    const RecordId meeting = Add(Appointment(At(1997, 12, 24, 16, 0), 17, 0, "Besprechung"));
    StartFrame();
    RunEditor([this, meeting](platform::Dialog& editor) {
        editor.ChooseItem(Editor::kList, 1);
        editor.TypeItemText(Editor::kEndTime, "18:00");
        TerminListe.SetCursorTo(meeting);
        TerminListe.DeleteCurrent();
        boxes_.Expect(LoadLangText(IDS_APPOINTMENT_GONE), LoadLangText(IDS_ERROR_CAPTION));
        editor.ClickItem(Editor::kChange);
        // Its list entry, chosen again after another (the typed end time given up), says so too and the list
        // shows what is left.
        boxes_.Expect(LoadLangText(IDS_UNSAVED_CHANGES), LoadLangText(IDS_EDIT_APPOINTMENTS_CAPTION),
                      platform::IDYES);
        editor.ChooseItem(Editor::kList, 0);
        boxes_.Expect(LoadLangText(IDS_APPOINTMENT_GONE), LoadLangText(IDS_ERROR_CAPTION));
        editor.ChooseItem(Editor::kList, 1);
        EXPECT_EQ(editor.GetCount(Editor::kList), 1);
        EXPECT_EQ(editor.GetItemText(Editor::kDescription, 80), "Zahnarzt");
    });
    EXPECT_EQ(Stored(), (std::vector<std::string>{"24.12. 15:00 Zahnarzt"}));
}

// Text typed in place on an appointment that a reminder popup moved to another day meanwhile goes into that
// appointment; once the appointment is gone the text is dropped with a word.
TEST_F(StableIdentity, TextTypedInPlaceFollowsItsAppointmentOrSaysItIsGone) {
    for (const bool deleted : {false, true}) {
        TerminListe.InitEmpty();
        const RecordId meeting =
            Add(Appointment(At(1997, 12, 24, 9, 0), 10, 0, "Sitzung"), At(1997, 12, 24, 14, 5));
        Add(Appointment(At(1997, 12, 24, 11, 0), 12, 0, "Anruf"));
        StartFrame();
        view_->DisplayMode = VIEW_DAY;
        view_->DisplayDate = Today;
        view_->PaintView(*context_.dc, platform::Rect{0, 0, 800, 520});
        const CalendarCell* line = nullptr;
        for (const CalendarCell& cell : view_->Layout().CellTable[0]) {
            line = line == nullptr && cell.record == meeting ? &cell : line;
        }
        ASSERT_NE(line, nullptr);
        const platform::Point point{line->x + line->width / 2, line->y + line->height / 2};
        view_->EvLButtonDown(platform::MK_LBUTTON, point);
        view_->EvLButtonUp(0, point);
        ASSERT_TRUE(view_->InPlaceEditor());
        view_->InPlaceEditor()->SetSelection(0, -1);
        view_->InPlaceEditor()->ReplaceSelection("9:00 - 10:30 Sitzung mit Akten");

        driver_.Expect(IDD_VORWARNUNG, [](platform::Dialog& popup) {
            popup.TypeItemText(Popup::kDate, "29.12.1997");
            popup.ClickItem(platform::IDOK);
        });
        TickAt(1997, 12, 24, 14, 5);
        if (deleted) {
            TerminListe.SetCursorTo(meeting);
            TerminListe.DeleteCurrent();
            boxes_.Expect(LoadLangText(IDS_APPOINTMENT_GONE), LoadLangText(IDS_ERROR_CAPTION));
        }
        view_->EndInPlaceEdit(13, false);
        const std::vector<std::string> expected =
            deleted ? std::vector<std::string>{"24.12. 11:00 Anruf"}
                    : std::vector<std::string>{"24.12. 11:00 Anruf", "29.12. 09:00 Sitzung mit Akten"};
        EXPECT_EQ(Stored(), expected) << deleted;
        frame_.reset();
        view_.reset();
        TheView = nullptr;
        clock_.Set(platform::LocalTime{1997, 12, 24, 14, 0, 0});
    }
}

} // namespace
