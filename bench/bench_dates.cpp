// Date conversions over every valid day, 01.01.1800 to 31.12.3999. The views convert dates while they
// paint and the next-reminder scan converts every appointment, so each conversion has a budget of
// 200 ns per day (under 0.2 s for the whole range): the figure per_day must stay below it.

#include "calendar/DateArithmetic.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr const char* kBudgetLabel = "budget 200 ns per day";

// Built by the first caller and kept for the rest of the run. Both callers fetch it before their
// timing loop, so building the list is never part of a measurement.
const std::vector<Datum>& EveryValidDay() {
    static const std::vector<Datum> days = [] {
        std::vector<Datum> all;
        // Datum is filled in the order year, day, month. The last day is included, as the loop
        // compares with <=.
        const MinuteCount last = DateToMinutes(Datum{LAST_VALID_YEAR, 31, 12});
        for (MinuteCount minutes = DateToMinutes(Datum{FIRST_VALID_YEAR, 1, 1}); minutes <= last;
             minutes += MINUTES_PER_DAY) {
            all.push_back(MinutesToDate(minutes));
        }
        return all;
    }();
    return days;
}

void ReportPerDay(benchmark::State& state, std::size_t days) {
    const double processed = static_cast<double>(days) * static_cast<double>(state.iterations());
    // kIsRate divides the days processed by the measured time and kInvert turns that round,
    // leaving seconds per day: 1,000,000 days in 0.1 s give 1e-7, that is 100 ns. The count must
    // therefore cover all iterations, not just one pass.
    state.counters["per_day"] =
        benchmark::Counter(processed, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["days"] = static_cast<double>(days);
    state.SetLabel(kBudgetLabel);
}

void BM_MinutesToDateTimeAndBack(benchmark::State& state) {
    // Starts at 13:45, 825 minutes into the first day. Steps of whole days keep that time, so
    // every conversion has hours and minutes to work out as well.
    const MinuteCount first = DateToMinutes(Datum{FIRST_VALID_YEAR, 1, 1}) + 13 * 60 + 45;
    const std::size_t days = EveryValidDay().size();
    for (auto _ : state) {
        MinuteCount minutes = first;
        for (std::size_t day = 0; day < days; ++day, minutes += MINUTES_PER_DAY) {
            const DatumZeit dateTime = MinutesToDateTime(minutes);
            benchmark::DoNotOptimize(DateTimeToMinutes(dateTime));
        }
    }
    ReportPerDay(state, days);
}
BENCHMARK(BM_MinutesToDateTimeAndBack)->Unit(benchmark::kMillisecond);

// Runs one conversion on every valid day.
template <typename Conversion> void OverEveryDay(benchmark::State& state, Conversion conversion) {
    const std::vector<Datum>& days = EveryValidDay();
    for (auto _ : state) {
        for (const Datum& date : days) {
            // Without this the compiler could drop a conversion whose result nobody uses.
            benchmark::DoNotOptimize(conversion(date));
        }
    }
    ReportPerDay(state, days.size());
}

void BM_DateToMinutesAndBack(benchmark::State& state) {
    OverEveryDay(state, [](const Datum& date) { return MinutesToDate(DateToMinutes(date)); });
}
BENCHMARK(BM_DateToMinutesAndBack)->Unit(benchmark::kMillisecond);

void BM_DayOfWeek(benchmark::State& state) {
    OverEveryDay(state, [](const Datum& date) {
        // Two calls per date, differing in the last argument, so per_day here is the cost of both
        // together.
        return DayOfWeek(date.year, date.month, date.day, 1) + DayOfWeek(date.year, date.month, date.day, 7);
    });
}
BENCHMARK(BM_DayOfWeek)->Unit(benchmark::kMillisecond);

void BM_WeekNumber(benchmark::State& state) {
    OverEveryDay(state, [](const Datum& date) { return WeekNumber(date.year, date.month, date.day); });
}
BENCHMARK(BM_WeekNumber)->Unit(benchmark::kMillisecond);

} // namespace
