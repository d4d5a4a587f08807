// The address book at its largest, 32,767 addresses: reading and writing the address file, the dBase III
// export and import, the text search over every address and one insertion into the full store. Loading and
// saving must go unnoticed, so each of them has a budget of 100 ms; the search, run on every press of the
// search button, 50 ms; an insertion from the address dialog 5 ms. Reading and writing are also measured
// against the disk cache: at most 10 times a plain read of the file's bytes, and 10 times a plain write of
// as many bytes (synced, as the writer's file is).

#include "bench/RawFileCost.h"
#include "calendar/ClsAdrListe.h"
#include "calendar/RecordFileFormat.h"
#include "platform/File.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int kAddresses = ClsAdrListe::kMaxCount;

std::string TempPath(const char* name) {
    return "/tmp/kalv_bench_addresses_" + std::to_string(getpid()) + "_" + name;
}

AdressSatz SampleAddress(int n, std::mt19937& random) {
    static const char* const towns[] = {"K\xF6ln", "M\xFCnchen", "Hamburg", "D\xFCsseldorf", "Berlin"};
    AdressSatz r;
    SetFieldText(r.Firma, "Firma " + std::to_string(random() % 5000));
    SetFieldText(r.Name1, "Name " + std::to_string(n));
    SetFieldText(r.Name2, "Vorname " + std::to_string(random() % 300));
    SetFieldText(r.Strasse, "Hauptstra\xDF"
                            "e " +
                                std::to_string(random() % 200));
    SetFieldText(r.Plz, std::to_string(10000 + random() % 89999));
    SetFieldText(r.Ort, towns[random() % 5]);
    SetFieldText(r.Telefon, "0" + std::to_string(random()));
    SetFieldText(r.Email, "name" + std::to_string(n) + "@example.org");
    char key[10];
    std::snprintf(key, sizeof key, "K%05d", n);
    SetFieldText(r.Sort, key);
    r.Id = static_cast<std::uint16_t>(n + 1);
    r.Flags = static_cast<std::uint16_t>(random() & 0xFF);
    r.Datum1 = {static_cast<std::int16_t>(1940 + random() % 60), static_cast<std::uint8_t>(1 + random() % 12),
                static_cast<std::uint8_t>(1 + random() % 28)};
    // Every tenth address carries long notes in a block of its own.
    r.Bemerk = n % 10 == 0 ? std::string(700, 'b') : "Notiz " + std::to_string(n);
    return r;
}

// A full store; the keys come in ascending order, so every insertion lands behind the last address.
void FillStore(ClsAdrListe& store) {
    std::mt19937 random(4711);
    store.Clear();
    store.InitEmpty();
    for (int n = 0; n < kAddresses; ++n)
        store.InsertSorted(SampleAddress(n, random));
}

ClsAdrListe& FullStore() {
    static ClsAdrListe store;
    if (store.Count() != kAddresses)
        FillStore(store);
    return store;
}

std::string WriteFile(const char* name, bool dBase) {
    const std::string path = TempPath(name);
    platform::File file = platform::File::Create(path);
    FullStore().Write(file, dBase, false);
    return path;
}

void Report(benchmark::State& state, const char* budget) {
    state.counters["addresses"] = kAddresses;
    state.SetLabel(budget);
}

void WriteBenchmark(benchmark::State& state, const char* name, bool dBase) {
    ClsAdrListe& store = FullStore();
    const std::string path = TempPath(name);
    benchraw::TimeWriteAgainstRawWrite(state, path, [&](platform::File& file) {
        benchmark::DoNotOptimize(store.Write(file, dBase, false));
    });
    std::remove(path.c_str());
    Report(state, "budget 100 ms");
}

void BM_WriteAddressFile(benchmark::State& state) {
    WriteBenchmark(state, "write.kva", false);
}
BENCHMARK(BM_WriteAddressFile)->Unit(benchmark::kMillisecond);

void BM_ExportDbase(benchmark::State& state) {
    WriteBenchmark(state, "export.dbf", true);
}
BENCHMARK(BM_ExportDbase)->Unit(benchmark::kMillisecond);

void ReadBenchmark(benchmark::State& state, const char* name, bool dBase) {
    const std::string path = WriteFile(name, dBase);
    ClsAdrListe store;
    benchraw::TimeReadAgainstRawRead(state, path, [&] {
        store.Clear();
        platform::File file =
            platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
        benchmark::DoNotOptimize(store.Read(file, FK_ADDRESSES));
    });
    if (store.Count() != kAddresses)
        state.SkipWithError("the file did not come back whole");
    std::remove(path.c_str());
    Report(state, "budget 100 ms");
}

void BM_ReadAddressFile(benchmark::State& state) {
    ReadBenchmark(state, "read.kva", false);
}
BENCHMARK(BM_ReadAddressFile)->Unit(benchmark::kMillisecond);

void BM_ImportDbase(benchmark::State& state) {
    ReadBenchmark(state, "import.dbf", true);
}
BENCHMARK(BM_ImportDbase)->Unit(benchmark::kMillisecond);

// A text that no address holds, so every field of every address is searched.
void BM_SearchEveryAddress(benchmark::State& state) {
    ClsAdrListe& store = FullStore();
    const bool exact = state.range(0) != 0;
    for (auto _ : state) {
        int found = 0;
        for (AdressSatz* r = store.First(); r->Sort[0] != '\0'; r = store.Next())
            found += FindInAddress(*r, "Schl\xFCssel", exact) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    Report(state, "budget 50 ms");
}
BENCHMARK(BM_SearchEveryAddress)->Arg(0)->Arg(1)->ArgNames({"exact"})->Unit(benchmark::kMillisecond);

// The address dialog adds one address to a full store (and removes it again, to keep the store full): the
// smallest key, so the whole store moves up one slot.
void BM_InsertIntoFullStore(benchmark::State& state) {
    ClsAdrListe& store = FullStore();
    store.First();
    AdressSatz removed = *store.Current();
    store.DeleteCurrent();
    for (auto _ : state) {
        store.InsertSorted(removed);
        store.First();
        store.DeleteCurrent();
    }
    store.InsertSorted(removed);
    Report(state, "budget 5 ms");
}
BENCHMARK(BM_InsertIntoFullStore)->Unit(benchmark::kMicrosecond);

} // namespace
