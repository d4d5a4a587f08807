// A repaint of each calendar view into the recording device context, with a full appointment file
// (32,767 appointments over ten years) and with 100 appointments. Budget: 5 ms a paint at either size,
// and the full store no more than twice the small one, since a paint starts at the shown period.

#include "bench/AppointmentFill.h"
#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "platform/DeviceContext.h"
#include "platform/Module.h"
#include "platform/Paths.h"
#include "platform/RecordingSurface.h"
#include "ui/ClsMainWindow.h"
#include "ui/Options.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr const char* kBudgetLabel = "budget 5 ms a paint";
constexpr int kFullFile = 32767;
constexpr int kSmallFile = 100;

struct Environment {
    Environment() {
        language = platform::Module::Load(platform::ProgramDirectory() + "/../bin/KALVLANG.DLL");
        LangInstance = language.get();
        BuildWeekdayNames(1);
        UpdateNowAndToday();
    }
    std::unique_ptr<platform::Module> language;
};

// Appointments spread evenly over 2020 to 2029.
void FillStore(int count) {
    static Environment environment;
    FillAppointmentsEvenly(count, 2020, 3653);
}

void BM_PaintView(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    FillStore(count);
    ClsMainWindow window;
    window.DisplayMode = static_cast<std::int16_t>(mode);
    ViewMode = window.DisplayMode;
    window.DisplayDate = Datum{2025, 15, 6};
    auto surface = std::make_unique<platform::RecordingSurface>(1024, 768);
    platform::RecordingSurface* recorder = surface.get();
    platform::DeviceContext dc(std::move(surface));
    for (auto _ : state) {
        recorder->Clear();
        window.PaintView(dc, platform::Rect{0, 0, 1024, 768});
    }
    state.counters["appointments"] = count;
    state.SetLabel(kBudgetLabel);
    TerminListe.Clear();
}

void ViewsAndSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"view", "appointments"});
    for (int mode : {VIEW_DAY, VIEW_WEEK, VIEW_MONTH, VIEW_YEAR}) {
        for (int count : {kSmallFile, kFullFile}) {
            benchmark->Args({mode, count});
        }
    }
}

} // namespace

BENCHMARK(BM_PaintView)->Apply(ViewsAndSizes)->Unit(benchmark::kMillisecond);
