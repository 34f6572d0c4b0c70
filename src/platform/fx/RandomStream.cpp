#include "platform/fx/RandomStream.h"

#include "platform/core/Random.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>
#include <numbers>

namespace rk {

void RandomStream::Seed(uint64_t pSeed) {
    // The reference initialisation: a fixed odd increment and one warm-up draw either side of the seed.
    mState = 0;
    mIncrement = (0xda3e39cb94b95bdbULL << 1u) | 1u;
    NextUInt();
    mState += pSeed;
    NextUInt();
}

uint32_t RandomStream::NextUInt() {
    const uint64_t old = mState;
    mState = old * 6364136223846793005ULL + mIncrement;
    const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (shifted >> rot) | (shifted << ((32u - rot) & 31u));
}

float RandomStream::Value() {
    // 24 bits fill a float's mantissa exactly, so the result never rounds up to 1.
    return static_cast<float>(NextUInt() >> 8u) * (1.f / 16777216.f);
}

glm::vec3 RandomStream::OnUnitSphere() {
    const float z = Range(-1.f, 1.f);
    const float a = Range(0.f, 2.f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

glm::vec3 RandomStream::InsideUnitSphere() {
    return OnUnitSphere() * std::cbrt(Value());
}

uint32_t RandomStream::SeedFromRun() {
    return static_cast<uint32_t>(Random::Range(0, std::numeric_limits<int>::max()));
}

} // namespace rk
