// The language library at start-up and the dialogs built from it must feel instant.
#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/Module.h"
#include "platform/QtRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::string LibraryPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" /
            "KALVLANG.DLL")
        .string();
}

// Budget: 5 ms for loading the library and reading every text, as start-up does once.
void BM_LoadLibraryAndEveryText(benchmark::State& state) {
    for (auto _ : state) {
        const auto module = platform::Module::Load(LibraryPath());
        if (module == nullptr) {
            state.SkipWithError("KALVLANG.DLL not built");
            return;
        }
        std::size_t bytes = 0;
        for (unsigned id : module->ResourceIds(platform::ResourceType::String)) {
            bytes += module->LoadString(id).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel("budget 5 ms");
}
BENCHMARK(BM_LoadLibraryAndEveryText)->Unit(benchmark::kMillisecond);

std::unique_ptr<platform::Module> StartWidgets(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::EnsureQtApplication(argc, argv);
    auto module = platform::Module::Load(LibraryPath());
    if (module == nullptr) {
        state.SkipWithError("KALVLANG.DLL not built");
    }
    return module;
}

// Budget: 50 ms from the command to a built dialog, for the largest templates.
void BM_BuildDialog(benchmark::State& state) {
    const auto module = StartWidgets(state);
    if (module == nullptr) {
        return;
    }
    const auto id = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        platform::Dialog dialog(nullptr, *module, id);
        benchmark::DoNotOptimize(dialog.Create());
        dialog.EndDialog(platform::IDCANCEL);
    }
    state.SetLabel("template " + std::to_string(id) + ", budget 50 ms");
}
BENCHMARK(BM_BuildDialog)->Arg(2838)->Arg(4563)->Unit(benchmark::kMillisecond);

// Budget: 200 ms to fill the appointment editor's list with a full file of 32,767 lines.
void BM_FillAppointmentList(benchmark::State& state) {
    const auto module = StartWidgets(state);
    if (module == nullptr) {
        return;
    }
    constexpr int kList = 120;
    const auto lines = static_cast<int>(state.range(0));
    platform::Dialog dialog(nullptr, *module, 2838);
    dialog.Create();
    for (auto _ : state) {
        dialog.SetItemRedraw(kList, false);
        dialog.ClearList(kList);
        for (int i = 0; i < lines; ++i) {
            dialog.AddString(kList, "24.12.1999\t18:00\tBescherung im Wohnzimmer " + std::to_string(i));
            dialog.SetItemData(kList, i, i);
        }
        dialog.SetItemRedraw(kList, true);
    }
    state.SetLabel(std::to_string(lines) + " lines, budget 200 ms");
}
BENCHMARK(BM_FillAppointmentList)->Arg(32767)->Unit(benchmark::kMillisecond);

} // namespace
