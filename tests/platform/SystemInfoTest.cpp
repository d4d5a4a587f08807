/*
 * Feeds the parsers fixed text in the layout of the kernel's cpuinfo and meminfo files, where a
 * line is a name, a colon and a value, and then reads the running system once. The fixed cases
 * settle which line wins and how damage is reported, while the live one can check only ranges.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInfo, ReadsTheProcessorModelOfTheKernel) {
    // The first model name wins, so the second processor's "other" is ignored; the next case falls
    // back to Model.
    EXPECT_EQ(platform::ProcessorFromCpuInfo("processor\t: 0\nvendor_id\t: GenuineIntel\n"
                                             "model name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n"
                                             "processor\t: 1\nmodel name\t: other\n"),
              "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz");
    EXPECT_EQ(platform::ProcessorFromCpuInfo("processor\t: 0\nModel\t\t: Raspberry Pi 4 Model B Rev 1.4\n"),
              "Raspberry Pi 4 Model B Rev 1.4");
    EXPECT_EQ(platform::ProcessorFromCpuInfo(""), "");
    EXPECT_EQ(platform::ProcessorFromCpuInfo("model name\t:   \n"), "");
}

TEST(SystemInfo, ReadsMemoryFiguresAndRefusesDamagedOnes) {
    const char* meminfo = "MemTotal:       16318412 kB\nMemFree:  1 kB\nMemAvailable:    9876543 kB\n";
    EXPECT_EQ(platform::MemInfoKb(meminfo, "MemAvailable"), 9876543);
    EXPECT_EQ(platform::MemInfoKb(meminfo, "MemTotal"), 16318412);
    // An absent name, a word and a negative number give no value rather than zero.
    EXPECT_EQ(platform::MemInfoKb(meminfo, "SwapFree"), std::nullopt);
    EXPECT_EQ(platform::MemInfoKb("MemAvailable: lots kB\n", "MemAvailable"), std::nullopt);
    EXPECT_EQ(platform::MemInfoKb("MemAvailable: -5 kB\n", "MemAvailable"), std::nullopt);
}

TEST(SystemInfo, TheRunningSystemHasAProcessorAndFreeMemory) {
    const platform::SystemFigures figures = platform::ReadSystemFigures();
    EXPECT_FALSE(figures.processor.empty());
    ASSERT_TRUE(figures.freeMemoryKb.has_value());
    EXPECT_GT(*figures.freeMemoryKb, 0);
    ASSERT_TRUE(figures.freeMemoryPercent.has_value());
    EXPECT_LE(*figures.freeMemoryPercent, 100);
}

} // namespace
