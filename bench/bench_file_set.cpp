// Opening and saving a full file of each kind (32,767 records) through the file set, beside the store's own
// read and write of the same file. The file set adds the sharing lock, the new file written beside the old
// one with its sync and rename, and with backups on the copy of the old file. Budget: a full file opens and
// saves within 1 s either way, and the file set's save without a backup costs at most 1.5 times the
// store's own write (the sync of the new file to the disk included).

#include "calendar/ClsAdrListe.h"
#include "calendar/ClsDateien.h"
#include "calendar/ClsListe.h"
#include "calendar/Optionen.h"
#include "platform/File.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kFullFile = 32767;
constexpr const char* kBudgetLabel = "budget 1 s per full file";

const std::string& BenchDirectory() {
    static const std::string directory = [] {
        char pattern[] = "/tmp/kalvento-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return directory;
}

std::string BenchFile(const char* name) {
    return BenchDirectory() + "/" + name;
}

void FillAppointments() {
    if (TerminListe.Count() == kFullFile) {
        return;
    }
    TerminListe.InitEmpty();
    for (int i = 0; i < kFullFile; ++i) {
        TerminSatz record;
        record.start = {static_cast<std::int16_t>(2000 + i / 365), static_cast<std::uint8_t>(1 + i % 12),
                        static_cast<std::uint8_t>(1 + i % 28), static_cast<std::uint8_t>(8 + i % 10), 0};
        record.end = record.start;
        record.end.hour = static_cast<std::uint8_t>(record.start.hour + 1);
        record.SetShortDescription("Besprechung mit der Abteilung");
        record.SetNotes("Unterlagen mitbringen");
        TerminListe.InsertSorted(record);
    }
}

void FillAddresses() {
    if (AdressListe.Count() == kFullFile) {
        return;
    }
    AdressListe.InitEmpty();
    for (int i = 0; i < kFullFile; ++i) {
        AdressSatz record{};
        std::snprintf(record.Name1, sizeof record.Name1, "Name %05d", i);
        std::snprintf(record.Ort, sizeof record.Ort, "Musterstadt");
        AdressListe.InsertSorted(record);
    }
}

// records: what the store holds afterwards, so a failed load shows.
void Report(benchmark::State& state, const std::string& path, int records) {
    state.counters["records"] = records;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.SetLabel(kBudgetLabel);
}

// The file set closes what it held and takes path as its file of that kind.
void PointFileSetAt(std::int16_t kind, const std::string& path) {
    Dateien.kind = kind;
    Dateien.Close(false, true);
    Dateien.SetPath(path, kind);
}

// The file set holds the file open and locked, as the program does while the file is current.
void OpenThroughFileSet(std::int16_t kind, const std::string& path) {
    PointFileSetAt(kind, path);
    Dateien.OpenFiles(FM_SAVE, true, false, false);
}

void Fill(std::int16_t kind) {
    kind == FK_APPOINTMENTS ? FillAppointments() : FillAddresses();
}

int Count(std::int16_t kind) {
    return kind == FK_APPOINTMENTS ? TerminListe.Count() : AdressListe.Count();
}

// The store's own write and read, each round on a fresh handle, with no file set around them.
template <typename Write> void TimeStoreWrite(benchmark::State& state, const std::string& path, Write write) {
    for (auto _ : state) {
        platform::File file = platform::File::Create(path);
        benchmark::DoNotOptimize(write(file));
    }
}

template <typename Read> void TimeStoreRead(benchmark::State& state, const std::string& path, Read read) {
    for (auto _ : state) {
        platform::File file =
            platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
        benchmark::DoNotOptimize(read(file));
    }
}

void BM_AppointmentsStoreWrite(benchmark::State& state) {
    FillAppointments();
    const std::string path = BenchFile("store.kvt");
    TimeStoreWrite(state, path, [](platform::File& file) { return TerminListe.Write(file, false); });
    Report(state, path, TerminListe.Count());
}
BENCHMARK(BM_AppointmentsStoreWrite)->Unit(benchmark::kMillisecond);

void BM_AppointmentsStoreRead(benchmark::State& state) {
    FillAppointments();
    const std::string path = BenchFile("store.kvt");
    TimeStoreRead(state, path, [](platform::File& file) {
        TerminListe.Clear();
        return TerminListe.Read(file);
    });
    Report(state, path, TerminListe.Count());
}
BENCHMARK(BM_AppointmentsStoreRead)->Unit(benchmark::kMillisecond);

void BM_AddressesStoreWrite(benchmark::State& state) {
    FillAddresses();
    const std::string path = BenchFile("store.kva");
    TimeStoreWrite(state, path, [](platform::File& file) { return AdressListe.Write(file, false, false); });
    Report(state, path, AdressListe.Count());
}
BENCHMARK(BM_AddressesStoreWrite)->Unit(benchmark::kMillisecond);

void BM_AddressesStoreRead(benchmark::State& state) {
    FillAddresses();
    const std::string path = BenchFile("store.kva");
    TimeStoreRead(state, path, [](platform::File& file) {
        AdressListe.Clear();
        return AdressListe.Read(file, FK_ADDRESSES);
    });
    Report(state, path, AdressListe.Count());
}
BENCHMARK(BM_AddressesStoreRead)->Unit(benchmark::kMillisecond);

// The argument switches the backup copy off (0) and on (1).
void BM_FileSetSave(benchmark::State& state, std::int16_t kind, const char* name) {
    Fill(kind);
    Optionen.AutoBackup = static_cast<std::uint8_t>(state.range(0));
    const std::string path = BenchFile(name);
    OpenThroughFileSet(kind, path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Dateien.Save(false));
    }
    Report(state, path, Count(kind));
}
BENCHMARK_CAPTURE(BM_FileSetSave, appointments, FK_APPOINTMENTS, "set.kvt")
    ->ArgName("backup")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileSetSave, addresses, FK_ADDRESSES, "set.kva")
    ->ArgName("backup")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_FileSetOpen(benchmark::State& state, std::int16_t kind, const char* name) {
    const std::string path = BenchFile(name);
    for (auto _ : state) {
        PointFileSetAt(kind, path);
        benchmark::DoNotOptimize(Dateien.OpenFiles(FM_OPEN, false, false, false) && Dateien.Load(false));
    }
    Report(state, path, Count(kind));
}
BENCHMARK_CAPTURE(BM_FileSetOpen, appointments, FK_APPOINTMENTS, "set.kvt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileSetOpen, addresses, FK_ADDRESSES, "set.kva")->Unit(benchmark::kMillisecond);

} // namespace
