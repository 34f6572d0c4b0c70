#pragma once

#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace rk::bench {

/// Runs pFrame(index) once per benchmark iteration, the index counting frames from 0, and reports the
/// heap allocations per frame as "allocs_per_frame" (0 in a steady state).
template <class F>
void RunFrames(benchmark::State& pState, F&& pFrame) {
    uint64_t frames = 0;
    const rk::test::AllocationScope allocations;
    for (auto _ : pState) {
        pFrame(frames);
        ++frames;
    }
    const double perFrame =
        frames == 0 ? 0.0 : static_cast<double>(allocations.Count()) / static_cast<double>(frames);
    pState.counters["allocs_per_frame"] = benchmark::Counter(perFrame);
}

} // namespace rk::bench
