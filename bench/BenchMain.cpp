#include "tests/support/TestGuards.h"

#include <benchmark/benchmark.h>

// The one main of every benchmark: like the tests, a benchmark never touches the user's real settings.
int main(int argc, char** argv) {
    const testsupport::PrivateHome home;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
