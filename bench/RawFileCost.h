#pragma once

// What the disk cache itself costs for a file's bytes, so a reader or writer can be measured as a ratio
// within one run; absolute times vary too much on a shared machine.

#include "platform/File.h"

#include <algorithm>
#include <chrono>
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

} // namespace benchraw
