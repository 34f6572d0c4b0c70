#pragma once

#include <cstdint>

namespace rk {

/// The engine's seedable uniform random numbers (one stream per process, main thread only).
class Random {
public:
    /// Restarts the stream from a seed; the same seed gives the same sequence.
    static void InitState(uint32_t pSeed);
    /// A float in [pMin, pMax], both ends included.
    static float Range(float pMin, float pMax);
    /// An int in [pMin, pMax); pMin when the range is empty.
    static int Range(int pMin, int pMax);
    /// A float in [0, 1], both ends included.
    static float value();
};

} // namespace rk
