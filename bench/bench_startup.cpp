// Start-up to the first paint: the application object builds the frame with its tool bar, status bar and
// calendar window, loads the options, installs the menu, shows the frame and paints it once. The user
// waits for this at every start, so its budget is 300 ms. The program, started on a full appointment file
// (32,767 appointments), paints its month at most 1.3 times as late as started on no file, measured in one
// run from the spawn of its process, so loading its libraries and opening the display count on both sides.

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
#include "tests/ui/ProgramRunner.h"
#include "ui/ClsApplication.h"
#include "ui/DateienFiles.h"
#include "ui/StartupGlobals.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Environment {
    Environment() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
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

void UseDefaultFile(const std::string& path) {
    WriteSetting(std::string(SETTINGS_ROOT) + "General", "DefaultFile", path);
}

double SecondsToFirstPaint(DateienFiles& files, const std::string& defaultFile) {
    UseDefaultFile(defaultFile);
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

// A loaded machine may hold a start up for seconds; one that has not painted by then counts as failed.
constexpr std::chrono::seconds kProgramStartLimit{30};

// True once the line arrives on the descriptor before the deadline; false on anything else or at its end.
bool LineArrives(int descriptor, const std::string& line, std::chrono::steady_clock::time_point deadline) {
    std::string received;
    while (received.size() < line.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{descriptor, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        char buffer[64];
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        received.append(buffer, static_cast<std::size_t>(got));
    }
    return received == line;
}

// Seconds from the spawn of the real program until it reports its first painted month, or nothing when it
// did not get there and end cleanly: a message box, a crash or no start at all.
std::optional<double> SecondsToProgramsFirstPaint(const std::string& program,
                                                  const std::string& defaultFile) {
    UseDefaultFile(defaultFile);
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = uitests::StartProcess(
        {program},
        {"QT_QPA_PLATFORM=offscreen", std::string("KALVENTO_WINDIR=") + std::getenv("KALVENTO_WINDIR"),
         "KALVENTO_EXIT_AFTER_FIRST_PAINT=1"},
        output[1]);
    close(output[1]);
    const bool painted = child >= 0 && LineArrives(output[0], "painted\n", start + kProgramStartLimit);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(output[0]);
    const bool endedCleanly =
        child >= 0 &&
        uitests::WaitForProcess(child, painted ? kProgramStartLimit : std::chrono::seconds(0)) == 0;
    if (!painted || !endedCleanly) {
        return std::nullopt;
    }
    return seconds;
}

// Starts on each side, taken in pairs one right after the other.
struct Starts {
    std::vector<double> onFile;
    std::vector<double> onNoFile;

    // The median of the pairs' ratios. This machine's speed drifts in phases of several starts; the two
    // starts of a pair share their phase, so their ratio is free of the drift that the sides' medians
    // carry whenever one side happens to fall more often into a slow phase.
    double Ratio() const {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < onFile.size(); ++i) {
            ratios.push_back(onFile[i] / onNoFile[i]);
        }
        return Median(ratios);
    }
};

void BM_StartupOnFullAppointmentFile(benchmark::State& state) {
    static Environment environment;
    platform::MessageBoxScript boxes;
    DateienFiles files;
    const std::string program = platform::ProgramDirectory() + "/kalvento";
    const std::string path = WriteFullAppointmentFile();
    Starts programStarts;
    Starts inProcess;
    for (auto _ : state) {
        const std::optional<double> onFile = SecondsToProgramsFirstPaint(program, path);
        state.PauseTiming();
        const std::optional<double> onNoFile = SecondsToProgramsFirstPaint(program, "");
        if (!onFile || !onNoFile) {
            state.SkipWithError("the program did not paint its month and end cleanly");
            break;
        }
        programStarts.onFile.push_back(*onFile);
        programStarts.onNoFile.push_back(*onNoFile);
        state.ResumeTiming();
    }
    // Apart from the program's starts, so that no pair's first start follows work of this process.
    for (std::size_t i = 0; i < programStarts.onFile.size(); ++i) {
        inProcess.onFile.push_back(SecondsToFirstPaint(files, path));
        inProcess.onNoFile.push_back(SecondsToFirstPaint(files, ""));
    }
    std::remove(path.c_str());
    if (state.error_occurred()) {
        return;
    }
    // Medians: the very first start also warms caches for the ones after it, and a start that another
    // process held up says nothing about the program. The times are each side's own median.
    state.counters["ratio_to_no_file"] = programStarts.Ratio();
    state.counters["goal"] = 1.3;
    state.counters["full_file_ms"] = 1000 * Median(programStarts.onFile);
    state.counters["no_file_ms"] = 1000 * Median(programStarts.onNoFile);
    // Inside one process, without the process start that both sides pay: stricter, for comparison only.
    state.counters["in_process_ratio"] = inProcess.Ratio();
    state.SetLabel(boxes.Shown().empty() ? "at most 1.3 times the start on no file"
                                         : "a message box came up");
}

BENCHMARK(BM_StartupOnFullAppointmentFile)->Unit(benchmark::kMillisecond)->Iterations(25);

} // namespace
