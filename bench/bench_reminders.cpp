// The next-reminder scan at the store's largest, 32,767 appointments, each with a pending reminder in the
// future, as it runs after every change; it must go unnoticed while typing and dragging: budget 5 ms.
// The carry-forward over the same store with nothing to move runs every midnight: budget 5 ms too.

#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/Optionen.h"
#include "calendar/RecordFileFormat.h"
#include "platform/Clock.h"
#include "platform/QtRuntime.h"
#include "platform/Window.h"
#include "ui/AlarmScheduler.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

constexpr int kAppointments = recordfile::kMaxRecords;

void FillStore() {
    if (TerminListe.Count() != 0) {
        return;
    }
    TerminListe.InitEmpty();
    std::mt19937 random(4711);
    for (int n = 0; n < kAppointments; ++n) {
        TerminSatz r;
        r.start = DatumZeit{
            static_cast<std::int16_t>(2031 + random() % 5), static_cast<std::uint8_t>(1 + random() % 12),
            static_cast<std::uint8_t>(1 + random() % 28), static_cast<std::uint8_t>(8 + random() % 10), 0};
        r.end = r.start;
        r.reminder = r.start;
        r.reminder.hour = static_cast<std::uint8_t>(r.start.hour - 1);
        r.flags = n % 3 == 0 ? TF_MANUAL_DONE : 0;
        r.SetShortDescription("Termin " + std::to_string(n));
        TerminListe.InsertSorted(r);
    }
}

struct Scheduler {
    Scheduler() {
        platform::EnsureQtApplication();
        window.Create();
        platform::SetClockForTests(platform::LocalTime{2030, 6, 1, 12, 0, 0});
        nextAlarm.year = 9999;
        FillStore();
    }
    platform::Window window;
    DatumZeit nextAlarm{};
    std::string line;
    AlarmSounds sounds;
    AlarmScheduler alarms{window, nextAlarm, line, sounds};
};

void Report(benchmark::State& state, const char* budget) {
    state.counters["appointments"] = TerminListe.Count();
    state.SetLabel(budget);
}

void BM_NextReminderScan(benchmark::State& state) {
    Scheduler scheduler;
    for (auto _ : state) {
        scheduler.alarms.ScheduleNextAlarm();
        benchmark::DoNotOptimize(scheduler.nextAlarm);
    }
    Report(state, "budget 5 ms");
}
BENCHMARK(BM_NextReminderScan)->Unit(benchmark::kMillisecond);

void BM_CarryForwardWithNothingToMove(benchmark::State& state) {
    Scheduler scheduler;
    Optionen.MoveManuelTerm = 1;
    for (auto _ : state) {
        CarryForwardDue = 1;
        scheduler.alarms.Tick();
    }
    Report(state, "budget 5 ms");
}
BENCHMARK(BM_CarryForwardWithNothingToMove)->Unit(benchmark::kMillisecond);

} // namespace
