#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What the information box tells about the running system.
struct SystemFigures {
    std::string windowSystem;                 // "X11", "Wayland", or the platform's own name
    std::string processor;                    // the model name the kernel reports; empty when unknown
    std::optional<std::int64_t> freeMemoryKb; // memory available to new programs, in KB of 1024 bytes
    std::optional<int> freeMemoryPercent;     // the same as a share of all memory
};

SystemFigures ReadSystemFigures();

// The readers of the kernel's texts, open for tests.
std::string ProcessorFromCpuInfo(std::string_view cpuinfo);
// MemAvailable and MemTotal of /proc/meminfo; nothing when either is missing or not a number.
std::optional<std::int64_t> MemInfoKb(std::string_view meminfo, std::string_view key);

} // namespace platform
