// The physics benchmark room stepped on the engine's components and on raw Bullet in one process.

#include "physics/PhysicsRoom.h"
#include "support/AllocationCounter.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
// The last steps, after the room has settled, count as the steady state for allocations.
constexpr int STEADY_STEPS = 500;

struct Run {
    double MsPerStep = 0;
    double AllocationsPerStep = 0;
    int TriggerEnters = 0;
    int ListingDifferences = 0;
};

Run RunRaw(const std::string& pReference) {
    Run run;
    rk::bench::RawRoom room;
    std::string first;
    run.ListingDifferences = rk::bench::DiffListing(pReference, room.Dump(), &first);
    if (run.ListingDifferences != 0) std::fprintf(stderr, "raw room listing differs:\n  %s\n", first.c_str());
    uint64_t allocations = 0;
    const auto start = Clock::now();
    for (int i = 0; i < rk::bench::ROOM_STEPS; ++i) {
        const uint64_t before = rk::test::AllocationCount();
        room.Step();
        if (i >= rk::bench::ROOM_STEPS - STEADY_STEPS) allocations += rk::test::AllocationCount() - before;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.MsPerStep = ms / rk::bench::ROOM_STEPS;
    run.AllocationsPerStep = static_cast<double>(allocations) / STEADY_STEPS;
    run.TriggerEnters = room.TriggerEnters();
    return run;
}

Run RunEngine(const std::string& pReference) {
    Run run;
    rk::Engine engine;
    rk::Time::SetFixedDeltaTime(rk::bench::ROOM_STEP);
    int enters = 0;
    const auto items = rk::bench::BuildEngineRoom(&enters);
    std::string first;
    run.ListingDifferences = rk::bench::DiffListing(pReference, rk::bench::DumpRoom(items), &first);
    if (run.ListingDifferences != 0)
        std::fprintf(stderr, "engine room listing differs:\n  %s\n", first.c_str());
    engine.StepFrame(0.0); // starts the pillars' movers without stepping the world
    uint64_t allocations = 0;
    const auto start = Clock::now();
    for (int i = 0; i < rk::bench::ROOM_STEPS; ++i) {
        const uint64_t before = rk::test::AllocationCount();
        engine.StepFrame(rk::bench::ROOM_STEP); // one fixed step per frame
        if (i >= rk::bench::ROOM_STEPS - STEADY_STEPS) allocations += rk::test::AllocationCount() - before;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.MsPerStep = ms / rk::bench::ROOM_STEPS;
    run.AllocationsPerStep = static_cast<double>(allocations) / STEADY_STEPS;
    run.TriggerEnters = enters;
    return run;
}

/// 1500 steps of 0.02 s on both builds; the reported time is the engine's per step.
void BM_PhysicsRoom(benchmark::State& pState) {
    const std::string reference = rk::bench::ReferenceListing();
    for (auto _ : pState) {
        const Run raw = RunRaw(reference);
        const Run engine = RunEngine(reference);
        pState.SetIterationTime(engine.MsPerStep / 1000.0);
        pState.counters["raw_ms_per_step"] = raw.MsPerStep;
        pState.counters["engine_ms_per_step"] = engine.MsPerStep;
        pState.counters["engine_over_raw"] = engine.MsPerStep / raw.MsPerStep;
        pState.counters["raw_allocs_per_step"] = raw.AllocationsPerStep;
        pState.counters["engine_allocs_per_step"] = engine.AllocationsPerStep;
        pState.counters["raw_trigger_enters"] = raw.TriggerEnters;
        pState.counters["engine_trigger_enters"] = engine.TriggerEnters;
        pState.counters["raw_listing_diffs"] = raw.ListingDifferences;
        pState.counters["engine_listing_diffs"] = engine.ListingDifferences;
    }
}
BENCHMARK(BM_PhysicsRoom)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
