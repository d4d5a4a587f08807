#include "ui/AlarmScheduler.h"

#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/FrameLink.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "calendar/TextFormat.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"
#include "platform/Sound.h"
#include "ui/ClsVorwarnDlg.h"
#include "ui/MainViewRepaint.h"
#include "ui/StartupGlobals.h"

#include <array>
#include <cstddef>
#include <cstring>

std::uint8_t CarryForwardDue = 1;
std::uint8_t RepaintDue = 0;
std::uint8_t TimerPopupOpen = 0;
std::uint8_t ScanPopupOpen = 0;
std::uint16_t SoundTicks = 0;

namespace {

// Requests this object posts to itself.
constexpr unsigned UM_RUN_SCAN = platform::WM_USER + 1;
constexpr unsigned UM_TIMER_POPUP = platform::WM_USER + 2;

constexpr std::int16_t kNoAlarmYear = 9999;
constexpr int kBeepsWithoutSoundFile = 3;
constexpr std::size_t kScanAhead = 16;

bool IsPending(const TerminSatz& record) {
    return record.reminder.year > 0 && (record.flags & TF_DONE) == 0;
}

bool WantsCarryForward(const TerminSatz& record) {
    return (record.flags & (TF_MANUAL_DONE | TF_DONE)) == TF_MANUAL_DONE && IsCategoryVisible(record);
}

// The records of one pass over the store in order. The pass touches every record once, and records lie
// apart in memory: each is looked up a few places ahead and fetched meanwhile, so that their cache misses
// overlap instead of coming one after another. Valid while the store does not change.
class RecordsInOrder {
public:
    RecordsInOrder() {
        for (std::size_t position = 0; position < kScanAhead; ++position) {
            LookUp(position);
        }
    }

    const TerminSatz& At(std::size_t position) {
        const TerminSatz& record = *ahead_[position % kScanAhead];
        LookUp(position + kScanAhead);
        return record;
    }

private:
    void LookUp(std::size_t position) {
        if (position < static_cast<std::size_t>(TerminListe.End())) {
            const TerminSatz& record = TerminListe.At(static_cast<RecordPos>(position));
            __builtin_prefetch(&record.reminder);
            ahead_[position % kScanAhead] = &record;
        }
    }

    std::array<const TerminSatz*, kScanAhead> ahead_{};
};

void Beep() {
    for (int i = 0; i < kBeepsWithoutSoundFile; ++i) {
        platform::MessageBeep(0);
    }
}

} // namespace

AlarmScheduler::AlarmScheduler(platform::Window& frame, DatumZeit& nextAlarm, std::string& nextAlarmLine,
                               const AlarmSounds& sounds)
    : frame_(frame), nextAlarm_(nextAlarm), nextAlarmLine_(nextAlarmLine), sounds_(sounds),
      handle_(platform::RegisterMessageTarget(this)) {}

AlarmScheduler::~AlarmScheduler() {
    platform::UnregisterMessageTarget(handle_);
}

platform::LResult AlarmScheduler::HandleMessage(unsigned message, platform::WParam, platform::LParam) {
    if (message == UM_RUN_SCAN) {
        scanPosted_ = false;
        ScheduleNextAlarm();
    } else if (message == UM_TIMER_POPUP) {
        popupPosted_ = false;
        ShowTimerPopup();
    }
    return 0;
}

void AlarmScheduler::Tick() {
    UpdateNowAndToday();
    NoteDateChange();
    if (Optionen.AlarmShowing == 0 && Optionen.MoveManuelTerm != 0 && CarryForwardDue != 0 &&
        !TerminListe.IsLoading()) {
        CarryForward();
    }
    if (RepaintDue != 0) {
        RepaintMainView(false);
        RepaintDue = 0;
    }
    RequestTimerPopup();
    PlayDueSound();
}

// A day change counts even when the tick of 00:00:00 itself was missed.
void AlarmScheduler::NoteDateChange() {
    if (lastTickDate_.year != 0 && !(lastTickDate_ == Today)) {
        CarryForwardDue = 1;
        RepaintDue = 1;
    }
    lastTickDate_ = Today;
}

void AlarmScheduler::CarryForward() {
    const DatumZeit limit{Today.year, Today.month, Today.day, 0, 0};
    bool moved = false;
    for (RecordPos position = 0; position < TerminListe.End(); ++position) {
        const TerminSatz& record = TerminListe.At(position);
        if (!WantsCarryForward(record) || CompareDateTime(record.start, limit) >= 0) {
            continue;
        }
        TerminSatz copy = record;
        const MinuteCount days =
            (DateToMinutes(Today) - DateToMinutes(Datum{copy.start.year, copy.start.day, copy.start.month})) /
            MINUTES_PER_DAY;
        copy.start = MinutesToDateTime(DateTimeToMinutes(copy.start) + days * MINUTES_PER_DAY);
        // Under the same identity, so that an editor or popup holding the appointment still finds it.
        TerminListe.PushCursor();
        TerminListe.Replace(record.Identity(), copy);
        TerminListe.PopCursor();
        TerminListe.SetModified();
        moved = true;
        // The record that followed now stands at this position.
        --position;
    }
    if (moved) {
        RepaintDue = 1;
    }
    CarryForwardDue = 0;
}

void AlarmScheduler::RequestTimerPopup() {
    if (Optionen.AlarmShowing != 0 || TimerPopupOpen != 0 || popupPosted_ || scanPosted_ ||
        CompareDateTime(Now, nextAlarm_) < 0) {
        return;
    }
    popupPosted_ = platform::PostMessage(handle_, UM_TIMER_POPUP, 0, 0);
}

void AlarmScheduler::ShowTimerPopup() {
    // The store may have changed since the tick asked; a pending scan shows what is due itself. While a file
    // is being read (its password prompt runs a loop), NextAlarm still belongs to the old file.
    if (Optionen.AlarmShowing != 0 || TimerPopupOpen != 0 || scanPosted_ || TerminListe.IsLoading() ||
        CompareDateTime(Now, nextAlarm_) < 0) {
        return;
    }
    TimerPopupOpen = 1;
    bool doneOrMoved = false;
    RunPopup(doneOrMoved);
    TimerPopupOpen = 0;
    ScheduleNextAlarm();
    RepaintMainView(false);
}

void AlarmScheduler::Recalc() {
    if (!scanPosted_) {
        scanPosted_ = platform::PostMessage(handle_, UM_RUN_SCAN, 0, 0);
    }
}

void AlarmScheduler::ScheduleNextAlarm() {
    if (Optionen.NoEditorOpen == 0) {
        return;
    }
    UpdateNowAndToday();
    popupFailed_ = false;
    std::string description;
    do {
        nextAlarm_.year = kNoAlarmYear;
        description.clear();
    } while (ScanPass(description));
    ComposeNextAlarmLine(description);
    platform::PostMessage(frame_.Handle(), UM_STATUS_TEXT, 0, 0);
}

bool AlarmScheduler::ScanPass(std::string& description) {
    RecordsInOrder records;
    for (RecordPos position = 0; position < TerminListe.End(); ++position) {
        const TerminSatz& record = records.At(static_cast<std::size_t>(position));
        if (!IsPending(record) || CompareDateTime(record.reminder, nextAlarm_) > 0) {
            continue;
        }
        description = record.shortDescription;
        if (Optionen.AlarmShowing != 0 || ScanPopupOpen != 0 || popupFailed_ ||
            CompareDateTime(record.reminder, Now) > 0) {
            nextAlarm_ = record.reminder;
            continue;
        }
        ScanPopupOpen = 1;
        const DatumZeit putAside = nextAlarm_;
        nextAlarm_ = record.reminder;
        bool doneOrMoved = false;
        // Without a popup the reminder stays due; the passes that follow only note it, or they would never
        // end.
        popupFailed_ = !RunPopup(doneOrMoved);
        if (doneOrMoved) {
            RepaintMainView(false);
        }
        nextAlarm_ = putAside;
        ScanPopupOpen = 0;
        return true;
    }
    return false;
}

bool AlarmScheduler::RunPopup(bool& doneOrMoved) {
    if (LangModule == nullptr) {
        return false;
    }
    // Each popup sounds once, also when it follows another without a tick between them.
    SoundTicks = 0;
    Optionen.AlarmShowing = 1;
    ClsVorwarnDlg popup(&frame_, *LangModule, nextAlarm_);
    const bool shown = popup.Execute() != -1;
    Optionen.AlarmShowing = 0;
    // Only a popup that changed the appointment makes the file need saving.
    if (popup.ChangedStore()) {
        TerminListe.SetModified();
    }
    doneOrMoved = popup.DoneOrMoved();
    return shown;
}

void AlarmScheduler::ComposeNextAlarmLine(const std::string& description) {
    if (nextAlarm_.year >= kNoAlarmYear) {
        nextAlarmLine_ = LoadLangText(IDS_NO_NEXT_ALARM);
        return;
    }
    nextAlarmLine_ =
        FormatText(LoadLangText(IDS_NEXT_ALARM),
                   {long{nextAlarm_.hour}, long{nextAlarm_.minute}, long{nextAlarm_.day},
                    long{nextAlarm_.month}, long{nextAlarm_.year}, std::string_view(description)});
}

void AlarmScheduler::PlayDueSound() {
    if (Optionen.AlarmShowing == 0) {
        SoundTicks = 0;
        return;
    }
    ++SoundTicks;
    const int priority = Optionen.AlarmPriority;
    if (SoundTicks != 2 || priority < 0 || priority >= kPriorityCount || sounds_.SoundOn[priority] == 0) {
        return;
    }
    const char* wavFile = sounds_.WavFile[priority];
    const std::string file(wavFile, strnlen(wavFile, kWavFileSize));
    // A sound file that cannot be played still gets the user's attention.
    if (file.empty() || !platform::PlaySoundFile(file)) {
        Beep();
    }
    Optionen.AlarmPriority = -1;
}
