// The appointment store at its largest, 32,767 appointments: reading and writing the appointment file
// (also with yearly series that reading expands), the dBase III export and import, filling a store one
// appointment at a time in random order, the day walk of one day and the overlap question. Loading and
// saving must go unnoticed, so each has a budget of 100 ms, as has filling the store; the day walk, run for
// every painted day, 1 ms; the overlap question, asked for every repetition the editor enters, 5 ms.
// Reading and writing are also measured against the disk cache: at most 10 times a plain read of the
// file's bytes, and 10 times a plain write of as many bytes (synced, as the writer's file is).

#include "bench/RawFileCost.h"
#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/Optionen.h"
#include "calendar/RecordFileFormat.h"
#include "platform/File.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kAppointments = recordfile::kMaxRecords;
// Series heads in the file with series: with their occurrences they fill the store.
constexpr int kSeriesHeads = 1000;

std::string TempPath(const char* name) {
    return "/tmp/kalv_bench_appointments_" + std::to_string(getpid()) + "_" + name;
}

TerminSatz SampleAppointment(int n, std::mt19937& random) {
    TerminSatz r;
    const int hour = 7 + static_cast<int>(random() % 12);
    r.start =
        DatumZeit{static_cast<std::int16_t>(2024 + random() % 5),
                  static_cast<std::uint8_t>(1 + random() % 12), static_cast<std::uint8_t>(1 + random() % 28),
                  static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(random() % 4 * 15)};
    r.end = r.start;
    r.end.hour = static_cast<std::uint8_t>(hour + 1);
    r.reminder = r.start;
    r.reminder.hour = static_cast<std::uint8_t>(hour - 1);
    r.seriesId = static_cast<std::int16_t>(2 + n);
    r.flags = static_cast<std::uint16_t>((random() % 16) << TF_CATEGORY_SHIFT | (random() % 4)
                                                                                    << TF_PRIORITY_SHIFT);
    r.SetShortDescription("Termin " + std::to_string(n) + " beim Zahnarzt");
    // Every tenth appointment carries long notes in blocks of their own.
    r.SetNotes(n % 10 == 0 ? std::string(700, 'b') : "Notiz " + std::to_string(n));
    return r;
}

std::vector<TerminSatz> SampleAppointments(int count) {
    std::mt19937 random(4711);
    std::vector<TerminSatz> all;
    for (int n = 0; n < count; ++n) {
        all.push_back(SampleAppointment(n, random));
    }
    return all;
}

ClsListe& Store(bool withSeries) {
    static ClsListe plain;
    static ClsListe series;
    ClsListe& store = withSeries ? series : plain;
    if (store.Count() != 0) {
        return store;
    }
    UpdateNowAndToday();
    const int perSeries = Optionen.EverYear + 1;
    std::vector<TerminSatz> all =
        SampleAppointments(withSeries ? kAppointments - kSeriesHeads * perSeries : kAppointments);
    std::sort(all.begin(), all.end(),
              [](const TerminSatz& a, const TerminSatz& b) { return CompareDateTime(a.start, b.start) < 0; });
    for (const TerminSatz& r : all) {
        store.SetCursor(store.End());
        store.InsertAtCursor(r);
    }
    if (withSeries) {
        // Written and read back once, so that the series are expanded as after any load.
        const std::string path = TempPath("series.kvt");
        std::mt19937 random(7);
        for (int n = 0; n < kSeriesHeads; ++n) {
            TerminSatz head = SampleAppointment(kAppointments + n, random);
            head.start.year = 2026;
            head.reminder = head.reminderTemplate = DatumZeit{};
            head.flags = TF_YEARLY;
            head.end = DatumZeit{1, 0, 0, head.end.hour, head.end.minute};
            store.InsertSorted(head);
        }
        platform::File out = platform::File::Create(path);
        store.Write(out, false);
        out.Close();
        platform::File in =
            platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
        store.Read(in);
        std::remove(path.c_str());
    }
    return store;
}

std::string WriteFile(const char* name, bool dbase, bool withSeries) {
    const std::string path = TempPath(name);
    platform::File file = platform::File::Create(path);
    Store(withSeries).Write(file, dbase);
    return path;
}

void Report(benchmark::State& state, const char* budget, int records = kAppointments) {
    state.counters["appointments"] = records;
    state.SetLabel(budget);
}

void WriteBenchmark(benchmark::State& state, const char* name, bool dbase) {
    ClsListe& store = Store(state.range(0) != 0);
    const std::string path = TempPath(name);
    benchraw::TimeWriteAgainstRawWrite(
        state, path, [&](platform::File& file) { benchmark::DoNotOptimize(store.Write(file, dbase)); });
    std::remove(path.c_str());
    Report(state, "budget 100 ms", store.Count());
}

void BM_WriteAppointmentFile(benchmark::State& state) {
    WriteBenchmark(state, "write.kvt", false);
}
BENCHMARK(BM_WriteAppointmentFile)->Arg(0)->Arg(1)->ArgNames({"series"})->Unit(benchmark::kMillisecond);

void BM_ExportDbase(benchmark::State& state) {
    WriteBenchmark(state, "export.dbf", true);
}
BENCHMARK(BM_ExportDbase)->Arg(0)->ArgNames({"series"})->Unit(benchmark::kMillisecond);

void ReadBenchmark(benchmark::State& state, const char* name, bool dbase) {
    const bool withSeries = state.range(0) != 0;
    const std::string path = WriteFile(name, dbase, withSeries);
    ClsListe store;
    benchraw::TimeReadAgainstRawRead(state, path, [&] {
        platform::File file =
            platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
        benchmark::DoNotOptimize(store.Read(file));
    });
    if (store.Count() != Store(withSeries).Count()) {
        state.SkipWithError("the file did not come back whole");
    }
    std::remove(path.c_str());
    Report(state, "budget 100 ms", store.Count());
}

void BM_ReadAppointmentFile(benchmark::State& state) {
    ReadBenchmark(state, "read.kvt", false);
}
BENCHMARK(BM_ReadAppointmentFile)->Arg(0)->Arg(1)->ArgNames({"series"})->Unit(benchmark::kMillisecond);

void BM_ImportDbase(benchmark::State& state) {
    ReadBenchmark(state, "import.dbf", true);
}
BENCHMARK(BM_ImportDbase)->Arg(0)->ArgNames({"series"})->Unit(benchmark::kMillisecond);

// Every record through InsertSorted, in random order, as the frame sees it: each insertion is announced.
void BM_InsertOneByOneInRandomOrder(benchmark::State& state) {
    const std::vector<TerminSatz> all = SampleAppointments(kAppointments);
    for (auto _ : state) {
        ClsListe store;
        for (const TerminSatz& r : all) {
            store.InsertSorted(r);
        }
        benchmark::DoNotOptimize(store.Count());
    }
    Report(state, "budget 100 ms");
}
BENCHMARK(BM_InsertOneByOneInRandomOrder)->Unit(benchmark::kMillisecond);

// The records of one day, as a view collects them: from the first record of the day, visible ones only.
void BM_DayWalk(benchmark::State& state) {
    ClsListe& store = Store(false);
    const DatumZeit day{2026, 6, 15, 0, 0};
    int found = 0;
    for (auto _ : state) {
        TerminSatz buffer;
        buffer.start = day;
        found = 0;
        store.PushCursor();
        store.SetCursor(store.FirstAtOrAfter(day));
        while (store.NextMatch(buffer, true, true) != kNoRecord) {
            ++found;
        }
        store.PopCursor();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
    Report(state, "budget 1 ms");
}
BENCHMARK(BM_DayWalk)->Unit(benchmark::kMicrosecond);

// A new appointment that overlaps nothing, so every record is looked at.
void BM_OverlapQuestion(benchmark::State& state) {
    ClsListe& store = Store(false);
    TerminSatz fresh;
    fresh.start = DatumZeit{2030, 6, 15, 3, 0};
    fresh.end = DatumZeit{2030, 6, 15, 4, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.CheckOverlap(fresh));
    }
    Report(state, "budget 5 ms");
}
BENCHMARK(BM_OverlapQuestion)->Unit(benchmark::kMicrosecond);

} // namespace
