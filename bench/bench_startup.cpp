// Start-up to the first paint: the application object builds the frame with its tool bar, status bar and
// calendar window, loads the options, installs the menu, shows the frame and paints it once. The user
// waits for this at every start, so its budget is 300 ms. Started on a full appointment file (32,767
// appointments), it reaches its first paint at most 1.3 times as late as on no file, measured in one run.

#include "bench/RawFileCost.h"
#include "calendar/ClsDateien.h"
#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/DateArithmetic.h"
#include "calendar/LangText.h"
#include "calendar/RecordFileFormat.h"
#include "calendar/Settings.h"
#include "platform/MessageBoxScript.h"
#include "platform/Module.h"
#include "platform/Paths.h"
#include "platform/QtRuntime.h"
#include "ui/ClsApplication.h"
#include "ui/DateienFiles.h"
#include "ui/StartupGlobals.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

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

constexpr int kAppointmentsPerDay = 4;

// A full file in date order, as the program saves it, each appointment with short notes. It spans about
// 22 years around today, so the month shown first holds appointments.
std::string WriteFullAppointmentFile() {
    const std::string path = "/tmp/kalv_bench_startup_" + std::to_string(getpid()) + ".kvt";
    UpdateNowAndToday();
    const int firstYear = Today.year - 11;
    ClsListe store;
    for (int n = 0; n < recordfile::kMaxRecords; ++n) {
        const Datum day = DayOfYearToDate(firstYear, 1 + n / kAppointmentsPerDay);
        TerminSatz r;
        r.start = DatumZeit{day.year, day.month, day.day,
                            static_cast<std::uint8_t>(9 + 2 * (n % kAppointmentsPerDay)), 0};
        r.end = r.start;
        r.seriesId = static_cast<std::int16_t>(2 + n);
        r.SetShortDescription("Termin " + std::to_string(n));
        r.SetNotes("Notiz " + std::to_string(n));
        store.SetCursor(store.End());
        store.InsertAtCursor(r);
    }
    platform::File file = platform::File::Create(path);
    store.Write(file, false);
    return path;
}

double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double SecondsToFirstPaint(DateienFiles& files, const std::string& defaultFile) {
    WriteSetting(std::string(SETTINGS_ROOT) + "General", "DefaultFile", defaultFile);
    std::unique_ptr<ClsApplication> application;
    const double seconds = benchraw::SecondsOf([&] {
        application = std::make_unique<ClsApplication>(files);
        application->InitInstance();
        QCoreApplication::processEvents();
    });
    application.reset();
    QCoreApplication::processEvents();
    // The next start begins with no file and empty stores, as a new process does.
    Dateien.New();
    return seconds;
}

void BM_StartupOnFullAppointmentFile(benchmark::State& state) {
    static Environment environment;
    platform::MessageBoxScript boxes;
    DateienFiles files;
    const std::string path = WriteFullAppointmentFile();
    std::vector<double> onFile;
    std::vector<double> onNoFile;
    for (auto _ : state) {
        onFile.push_back(SecondsToFirstPaint(files, path));
        state.PauseTiming();
        onNoFile.push_back(SecondsToFirstPaint(files, ""));
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    // Medians: the very first start also warms caches for the ones after it, and a start that another
    // process held up says nothing about the program.
    state.counters["ratio_to_no_file"] = Median(onFile) / Median(onNoFile);
    state.counters["goal"] = 1.3;
    state.SetLabel(boxes.Shown().empty() ? "at most 1.3 times the start on no file"
                                         : "a message box came up");
}

BENCHMARK(BM_StartupOnFullAppointmentFile)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
