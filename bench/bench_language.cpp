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

// Budget: 50 ms from the command to a built dialog, for the largest templates.
void BM_BuildDialog(benchmark::State& state) {
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::EnsureQtApplication(argc, argv);
    const auto module = platform::Module::Load(LibraryPath());
    if (module == nullptr) {
        state.SkipWithError("KALVLANG.DLL not built");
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

} // namespace
