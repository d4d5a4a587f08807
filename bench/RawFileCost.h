#pragma once

// What the disk cache itself costs for a file's bytes, so a reader or writer can be measured as a ratio
// within one run; absolute times vary too much on a shared machine.

#include "platform/File.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace benchraw {

template <typename Work> double SecondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every byte of the file read in one piece into memory that is already there, as the page cache's own
// cost: a buffer fresh from the system would add its page faults.
inline void ReadWhole(const std::string& path, std::vector<char>& bytes) {
    platform::File file =
        platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
    bytes.resize(static_cast<std::size_t>(std::max(file.Size(), 0L)));
    file.Read(bytes.data(), bytes.size());
}

// The bytes written to a fresh file in one piece and synced.
inline void WriteWhole(const std::string& path, const std::vector<char>& bytes) {
    platform::File file = platform::File::Create(path);
    file.Write(bytes.data(), bytes.size());
    file.Flush();
}

inline void ReportRatio(benchmark::State& state, const char* name, double measured, double raw) {
    state.counters[name] = measured / raw;
    state.counters["goal"] = 10;
}

// Each round runs the reader (which opens the file at path itself) and, untimed, a plain read of the file.
template <typename Reader>
void TimeReadAgainstRawRead(benchmark::State& state, const std::string& path, Reader&& reader) {
    double measured = 0;
    double raw = 0;
    std::vector<char> bytes;
    ReadWhole(path, bytes);
    for (auto _ : state) {
        measured += SecondsOf(reader);
        state.PauseTiming();
        raw += SecondsOf([&] { ReadWhole(path, bytes); });
        state.ResumeTiming();
    }
    ReportRatio(state, "ratio_to_raw_read", measured, raw);
}

// Each round lets the writer fill a fresh file at path and syncs it, then, untimed, writes its bytes plainly
// beside it, synced as well.
template <typename Writer>
void TimeWriteAgainstRawWrite(benchmark::State& state, const std::string& path, Writer&& writer) {
    const std::string rawPath = path + ".raw";
    double measured = 0;
    double raw = 0;
    std::vector<char> bytes;
    for (auto _ : state) {
        measured += SecondsOf([&] {
            platform::File file = platform::File::Create(path);
            writer(file);
            file.Flush();
        });
        state.PauseTiming();
        ReadWhole(path, bytes);
        raw += SecondsOf([&] { WriteWhole(rawPath, bytes); });
        state.ResumeTiming();
    }
    std::remove(rawPath.c_str());
    ReportRatio(state, "ratio_to_raw_write", measured, raw);
}

} // namespace benchraw
