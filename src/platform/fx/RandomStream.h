#pragma once

// A seedable stream of random numbers private to one effect. The engine's shared stream would do,
// but then an effect that emits one particle more would shift every later draw of the game; each
// effect instead takes one seed from the shared stream and draws the rest from its own.

#include <glm/vec3.hpp>

#include <cstdint>

namespace rk {

/// PCG32: small state, cheap per draw, the same sequence on every platform for a given seed.
class RandomStream {
public:
    explicit RandomStream(uint64_t pSeed = 0) { Seed(pSeed); }

    /// Restarts the stream; the same seed gives the same sequence.
    void Seed(uint64_t pSeed);
    /// A uniform 32-bit draw.
    uint32_t NextUInt();
    /// A float in [0, 1).
    float Value();
    /// A float in [pMin, pMax).
    float Range(float pMin, float pMax) { return pMin + (pMax - pMin) * Value(); }
    /// A point uniformly inside the unit ball.
    glm::vec3 InsideUnitSphere();
    /// A uniformly distributed unit vector.
    glm::vec3 OnUnitSphere();

    /// One seed drawn from the engine's shared stream (so a run's seed fixes every effect).
    static uint32_t SeedFromRun();

private:
    uint64_t mState = 0;
    uint64_t mIncrement = 0;
};

} // namespace rk
