/*
 * Collects the window system, processor name and free memory from Qt and the kernel's text files
 * under /proc. ReadSystemFigures reads each file whole and passes the text to parsers that look up
 * a field by its key through FieldValue. A missing entry leaves its figure empty rather than
 * failing the whole call.
 */
#include "platform/SystemInfo.h"

#include <QGuiApplication>

#include <charconv>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// A file that cannot be opened gives an empty text, in which the parsers find no fields.
std::string ReadWholeFile(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The value after "key:" on the first line that starts with the key.
std::string_view FieldValue(std::string_view text, std::string_view key) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        const std::size_t colon = line.find(':');
        // The whole text before the colon must match, case included, so "Model" does not pick up a
        // "model name" line.
        if (colon != std::string_view::npos && Trimmed(line.substr(0, colon)) == key) {
            return Trimmed(line.substr(colon + 1));
        }
        start = end + 1;
    }
    return {};
}

std::string WindowSystemName() {
    const QString name = QGuiApplication::platformName();
    if (name == QLatin1String("xcb")) {
        return "X11";
    }
    if (name.startsWith(QLatin1String("wayland"))) {
        return "Wayland";
    }
    return name.toStdString();
}

} // namespace

std::string ProcessorFromCpuInfo(std::string_view cpuinfo) {
    // Tried in this order; a key that is absent or has an empty value passes on to the next.
    for (const std::string_view key : {"model name", "Model", "cpu model", "Processor"}) {
        const std::string_view value = FieldValue(cpuinfo, key);
        if (!value.empty()) {
            return std::string(value);
        }
    }
    return {};
}

std::optional<std::int64_t> MemInfoKb(std::string_view meminfo, std::string_view key) {
    const std::string_view value = FieldValue(meminfo, key);
    std::int64_t kb = 0;
    // Parsing stops at the first character that is not a digit, so "16384 kB" gives 16384; an
    // empty value is an error.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), kb);
    if (error != std::errc() || end == value.data() || kb < 0) {
        return std::nullopt;
    }
    return kb;
}

SystemFigures ReadSystemFigures() {
    SystemFigures figures;
    figures.windowSystem = WindowSystemName();
    figures.processor = ProcessorFromCpuInfo(ReadWholeFile("/proc/cpuinfo"));
    const std::string meminfo = ReadWholeFile("/proc/meminfo");
    figures.freeMemoryKb = MemInfoKb(meminfo, "MemAvailable");
    const std::optional<std::int64_t> total = MemInfoKb(meminfo, "MemTotal");
    if (figures.freeMemoryKb && total && *total > 0) {
        // Multiplying first keeps the share from being cut to 0: 4000000 of 16000000 KB gives 25.
        // The fraction is dropped.
        figures.freeMemoryPercent = static_cast<int>(*figures.freeMemoryKb * 100 / *total);
    }
    return figures;
}

} // namespace platform
