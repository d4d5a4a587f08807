// The calendar printed into a PDF file at 600 dots an inch on A4: the appointment list over the whole of
// 2025 and the month page of June 2025, from a full appointment file (32,767 appointments over 2020 to
// 2029, about 3,300 of them in 2025) and from a file of only the year's appointments. Budget: 3 s for the
// year's list and 100 ms for a month page; the list from the full file within 1.5 times the list from the
// year's file, since the list walks only the days it prints.

#include "bench/AppointmentFill.h"
#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "platform/Module.h"
#include "platform/Paths.h"
#include "platform/Printer.h"
#include "platform/QtRuntime.h"
#include "ui/CalendarPrinting.h"
#include "ui/ClsMainWindow.h"
#include "ui/Options.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

constexpr int kFullFile = 32767;
constexpr int kYearOfFullFile = 3277;

struct Environment {
    Environment() {
        platform::EnsureQtApplication();
        language = platform::Module::Load(platform::ProgramDirectory() + "/../bin/KALVLANG.DLL");
        LangInstance = language.get();
        BuildWeekdayNames(1);
        UpdateNowAndToday();
    }
    std::unique_ptr<platform::Module> language;
};

void FillStore(int count, int firstYear, int days) {
    static Environment environment;
    FillAppointmentsEvenly(count, firstYear, days);
}

void PrintToPdf(benchmark::State& state, std::int16_t mode, const Datum& start, const Datum& end) {
    const std::string path = (std::filesystem::temp_directory_path() / "kalvento-bench-print.pdf").string();
    platform::PdfPrinterSeam seam(path, "A4", 600);
    ClsMainWindow window;
    window.PrintSettings.mode = mode;
    window.PrintSettings.start = start;
    window.PrintSettings.end = end;
    platform::Printer printer;
    for (auto _ : state) {
        ClsPrintout printout("Bench", &window);
        printer.Print(nullptr, printout, *LangInstance);
    }
    state.counters["appointments"] = TerminListe.Count();
    state.counters["PDF bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::remove(path.c_str());
    TerminListe.Clear();
}

void BM_PrintYearList(benchmark::State& state) {
    if (state.range(0) == kFullFile) {
        FillStore(kFullFile, 2020, 3653);
    } else {
        FillStore(kYearOfFullFile, 2025, 365);
    }
    state.SetLabel("budget 3 s; the full file within 1.5 times the year's file");
    PrintToPdf(state, DM_LIST, Datum{2025, 1, 1}, Datum{2025, 31, 12});
}

void BM_PrintMonthPage(benchmark::State& state) {
    FillStore(kFullFile, 2020, 3653);
    state.SetLabel("budget 100 ms");
    PrintToPdf(state, DM_MONTH, Datum{2025, 1, 6}, Datum{-1, 0, 0});
}

} // namespace

BENCHMARK(BM_PrintYearList)
    ->ArgName("file")
    ->Arg(kYearOfFullFile)
    ->Arg(kFullFile)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintMonthPage)->Unit(benchmark::kMillisecond);
