#include "core/Scheduler.h"

#include <benchmark/benchmark.h>

#include <vector>

// One Scheduler update with many per-frame callbacks and interval timers, the shape of a busy
// frame. Items processed are the entries the update walks, so the report shows time per entry.

namespace
{

constexpr int kEntries = 10000;
constexpr float kFrame = 1.0f / 60.0f;

struct Counters
{
    std::vector<int> targets = std::vector<int>(2 * kEntries);
    long calls = 0;
};

void fill(e2d::Scheduler& scheduler, Counters& counters, int perFrame, int timers)
{
    for (int i = 0; i < perFrame; ++i)
    {
        // Mostly priority 0, as in the game, with a few ordered ones.
        const int priority = i % 10 == 0 ? (i % 20 == 0 ? -1 - i % 7 : 1 + i % 5) : 0;
        scheduler.schedulePerFrame([&counters](float) { ++counters.calls; }, &counters.targets[i], priority, false);
    }
    for (int i = 0; i < timers; ++i)
    {
        // Intervals from one frame to half a second, so some timers fire on every frame.
        const float interval = kFrame * static_cast<float>(1 + i % 30);
        scheduler.schedule([&counters](float) { ++counters.calls; }, &counters.targets[kEntries + i], interval, false,
                           "tick");
    }
    scheduler.update(kFrame); // start the timers
}

void runUpdate(benchmark::State& state, int perFrame, int timers)
{
    e2d::Scheduler scheduler;
    Counters counters;
    fill(scheduler, counters, perFrame, timers);
    for (auto _ : state)
        scheduler.update(kFrame);
    benchmark::DoNotOptimize(counters.calls);
    state.SetItemsProcessed(state.iterations() * (perFrame + timers));
    state.counters["ns_per_entry"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (perFrame + timers) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SchedulerUpdateMixed(benchmark::State& state)
{
    runUpdate(state, kEntries, kEntries);
}

void BM_SchedulerUpdatePerFrameOnly(benchmark::State& state)
{
    runUpdate(state, kEntries, 0);
}

void BM_SchedulerUpdateTimersOnly(benchmark::State& state)
{
    runUpdate(state, 0, kEntries);
}

} // namespace

BENCHMARK(BM_SchedulerUpdateMixed);
BENCHMARK(BM_SchedulerUpdatePerFrameOnly);
BENCHMARK(BM_SchedulerUpdateTimersOnly);
