#include "platform/core/Random.h"

#include <random>

namespace rk {

namespace {
std::mt19937& Generator() {
    static std::mt19937 sGenerator(0x5eed);
    return sGenerator;
}
} // namespace

void Random::InitState(uint32_t pSeed) {
    Generator().seed(pSeed);
}

float Random::value() {
    // Dividing by the largest draw puts both 0 and 1 in reach, as an inclusive range needs.
    auto& gen = Generator();
    return static_cast<float>(static_cast<double>(gen() - std::mt19937::min()) /
                              static_cast<double>(std::mt19937::max() - std::mt19937::min()));
}

float Random::Range(float pMin, float pMax) {
    return pMin + (pMax - pMin) * value();
}

int Random::Range(int pMin, int pMax) {
    if (pMax <= pMin) return pMin;
    std::uniform_int_distribution<int64_t> dist(pMin, static_cast<int64_t>(pMax) - 1);
    return static_cast<int>(dist(Generator()));
}

} // namespace rk
