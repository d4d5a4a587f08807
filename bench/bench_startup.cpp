// Start-up to the first paint: the application object builds the frame with its tool bar, status bar and
// calendar window, loads the options, installs the menu, shows the frame and paints it once. The user
// waits for this at every start, so its budget is 300 ms.

#include "calendar/LangText.h"
#include "platform/MessageBoxScript.h"
#include "platform/Module.h"
#include "platform/Paths.h"
#include "platform/QtRuntime.h"
#include "ui/ClsApplication.h"
#include "ui/DateienFiles.h"
#include "ui/StartupGlobals.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct Environment {
    Environment() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        const std::string windows = "/tmp/kalv_bench_startup_" + std::to_string(getpid());
        setenv("KALVENTO_WINDIR", windows.c_str(), 1);
        platform::EnsureQtApplication();
        // The program's directory holds the language library and the holiday file.
        platform::SetProgramDirectoryForTests(platform::ProgramDirectory() + "/../bin");
        language = platform::Module::Load(platform::ProgramDirectory() + "/KALVLANG.DLL");
        LangInstance = language.get();
        LangModule = language.get();
    }
    std::unique_ptr<platform::Module> language;
};

void BM_StartupToFirstPaint(benchmark::State& state) {
    static Environment environment;
    // Any message box is answered at once instead of waiting for a user.
    platform::MessageBoxScript boxes;
    DateienFiles files;
    for (auto _ : state) {
        auto application = std::make_unique<ClsApplication>(files);
        application->InitInstance();
        QCoreApplication::processEvents();
        state.PauseTiming();
        application.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(boxes.Shown().empty() ? "budget 300 ms" : "a message box came up");
}

BENCHMARK(BM_StartupToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
