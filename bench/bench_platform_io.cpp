// The layer's file, settings and text-order work at the sizes the organiser meets:
// - start-up reads about 500 settings from KALVENTO.INI: budget 10 us per read (5 ms in all);
// - a full data file is 32,767 records, read and written in record-sized pieces: budget 50 ms to read
//   it, 250 ms to write it beside the old one and replace it (syncs included);
// - saving all options writes 60 keys: they go to disk in one safe replace, so the batch costs at most
//   2 times one key written on its own (about 40 times before batching);
// - the address order compares names while sorting 32,767 records: budget 300 ns per comparison.

#include "bench/RawFileCost.h"
#include "platform/Charset.h"
#include "platform/File.h"
#include "platform/Profile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::File;

// 32,767 records of 128 bytes make 4,194,176 bytes, about 4 MB for one pass over a full file.
constexpr long kRecords = 32'767;
constexpr std::size_t kRecordSize = 128;

// The lambda runs once, on the first call, and later calls return the same path. That first call
// also sets KALVENTO_WINDIR, replacing any value it had, so it has to come before the first
// profile access; WriteSettingsFile sees to that.
const std::string& ScratchDirectory() {
    static const std::string directory = [] {
        // mkdtemp writes the generated letters over the six X in place, so the pattern must be a
        // writable string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "kalv-bench-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        const std::string path = made != nullptr ? made : "/tmp";
        setenv("KALVENTO_WINDIR", path.c_str(), 1);
        return path;
    }();
    return directory;
}

// Writes 25 sections of 20 keys, which gives the 500 settings. The value tells where it belongs:
// key 7 of section 3 holds "value 307". Quotes and blanks around the equals sign are there so that
// reading has to deal with them.
void WriteSettingsFile() {
    std::string ini;
    for (int section = 0; section < 25; ++section) {
        ini += "[Section" + std::to_string(section) + "]\r\n";
        for (int key = 0; key < 20; ++key) {
            ini +=
                "Key" + std::to_string(key) + " = \"value " + std::to_string(section * 100 + key) + "\"\r\n";
        }
    }
    File file = File::Create(ScratchDirectory() + "/BENCH.INI");
    file.Write(ini.data(), ini.size());
    file.Flush();
}

void BM_SettingsReadsAtStartUp(benchmark::State& state) {
    WriteSettingsFile();
    char buffer[256];
    for (auto _ : state) {
        for (int section = 0; section < 25; ++section) {
            const std::string name = "section" + std::to_string(section);
            for (int key = 0; key < 20; ++key) {
                // Section and key are asked for in another letter case than the file has them,
                // "section3" and "KEY7" against "Section3" and "Key7", so the cost of matching
                // them is part of the measurement.
                benchmark::DoNotOptimize(platform::ReadProfileString(
                    "BENCH.INI", name, "KEY" + std::to_string(key), "", buffer, 256));
            }
        }
    }
    // A rate that is inverted gives seconds per read: one iteration of 5 ms with its 500 reads
    // shows as 10 us. The 500 must stay equal to sections times keys.
    state.counters["per_read"] =
        benchmark::Counter(500.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["reads"] = 500;
    state.SetLabel("budget 10 us per read");
}
BENCHMARK(BM_SettingsReadsAtStartUp)->Unit(benchmark::kMillisecond);

void BM_SaveSixtyOptionsInOneBatch(benchmark::State& state) {
    WriteSettingsFile();
    constexpr int kOptions = 60;
    double single = 0;
    double batch = 0;
    int round = 0;
    for (auto _ : state) {
        // The value changes with the round, so a write does not find its own text already in the
        // file.
        const std::string value = std::to_string(++round);
        single +=
            benchraw::SecondsOf([&] { platform::WriteProfileString("BENCH.INI", "Single", "Key", value); });
        batch += benchraw::SecondsOf([&] {
            // The batch object lives until the end of the lambda, so the work done by its
            // destructor falls inside the measured time.
            const platform::ProfileWriteBatch oneReplace;
            for (int key = 0; key < kOptions; ++key) {
                // The keys spread over Section0 to Section2. Key0 to Key19 are in the file
                // already, while the other 40 are new to it in the first round.
                platform::WriteProfileString("BENCH.INI", "Section" + std::to_string(key % 3),
                                             "Key" + std::to_string(key), value);
            }
        });
    }
    // Sums over all rounds are divided, not single rounds: 30 ms for the batches against 20 ms for
    // the single keys gives 1.5, within the goal of 2.
    state.counters["ratio_to_one_key"] = batch / single;
    state.counters["goal"] = 2;
    state.SetLabel("60 keys: at most 2 times one key");
}
BENCHMARK(BM_SaveSixtyOptionsInOneBatch)->Unit(benchmark::kMillisecond);

void WriteRecords(File& file) {
    std::vector<char> record(kRecordSize, 'x');
    for (long i = 0; i < kRecords; ++i) {
        // Only the low byte of the index is kept, so neighbouring records differ and the pattern
        // repeats after 256 records.
        record[0] = static_cast<char>(i);
        file.Write(record.data(), record.size());
    }
}

void BM_ReadFullDataFile(benchmark::State& state) {
    const std::string path = ScratchDirectory() + "/records.kvt";
    {
        // The inner scope ends the writing File before the loop opens the same path with writers
        // denied.
        File file = File::Create(path);
        WriteRecords(file);
    }
    std::vector<char> record(kRecordSize);
    for (auto _ : state) {
        File file = File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyWrite);
        // A short read ends the loop, so a full pass takes 32,767 whole reads and one more that
        // finds the end.
        while (file.Read(record.data(), record.size()) == static_cast<long>(kRecordSize)) {
            benchmark::DoNotOptimize(record.data());
        }
    }
    state.counters["records"] = kRecords;
    state.SetLabel("budget 50 ms");
}
BENCHMARK(BM_ReadFullDataFile)->Unit(benchmark::kMillisecond);

void BM_SaveFullDataFileSafely(benchmark::State& state) {
    const std::string path = ScratchDirectory() + "/saved.kvt";
    for (auto _ : state) {
        platform::FileReplacement replacement(path);
        WriteRecords(replacement.Output());
        // SkipWithError only marks the run as failed; a range-for loop over the state has to be
        // left by hand.
        if (!replacement.Commit()) {
            state.SkipWithError("commit failed");
            break;
        }
    }
    state.counters["records"] = kRecords;
    state.SetLabel("budget 250 ms");
}
BENCHMARK(BM_SaveFullDataFileSafely)->Unit(benchmark::kMillisecond);

void BM_CompareAddressNames(benchmark::State& state) {
    // The bytes are Windows-1252. The names set umlauts against their spelled-out and plain forms,
    // a name against its own beginning, and upper against lower case. Ten names give 100 ordered
    // pairs per iteration, each name with itself included.
    const std::vector<std::string> names = {"M\xfcller",
                                            "Mueller",
                                            "M\xfcllerin",
                                            "Meier",
                                            "Mei\xdf"
                                            "ner",
                                            "\xd6zt\xfcrk",
                                            "Ozturk",
                                            "Schmidt",
                                            "schmidt",
                                            "Schmitt"};
    std::size_t comparisons = 0;
    for (auto _ : state) {
        for (const std::string& a : names) {
            for (const std::string& b : names) {
                benchmark::DoNotOptimize(platform::CompareAnsi(a, b));
                ++comparisons;
            }
        }
    }
    state.counters["per_compare"] = benchmark::Counter(
        static_cast<double>(comparisons), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("budget 300 ns per comparison");
}
BENCHMARK(BM_CompareAddressNames);

} // namespace
