/*
 * Produces a repeatable 64-bit stream from one seed and maps it to integers and floating-point
 * values. Each mapping takes one draw from the shared state, except that an empty range takes
 * none, so adding or reordering calls changes every later result.
 */
#include "platform/Random.h"

namespace ferro::platform {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(std::uint64_t pSeed) {
    std::uint64_t x = pSeed;
    // SplitMix advances x on each call, so the four words differ even for seed 0; an all-zero
    // state would stay zero forever.
    for (auto& s : state_) s = SplitMix(x);
}

// xoshiro256**
std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

double Random::Value01() {
    return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0);
}

int Random::Range(int pMin, int pMaxExclusive) {
    if (pMaxExclusive <= pMin) return pMin;
    // Widened first because the span can exceed int: -2000000000 to 2000000000 spans 4000000000.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(pMaxExclusive) - pMin);
    return static_cast<int>(pMin + static_cast<std::int64_t>(NextU64() % span));
}

float Random::Range(float pMin, float pMax) {
    if (pMax <= pMin) return pMin;
    const double u = static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740991.0);  // [0, 1]
    return static_cast<float>(pMin + (pMax - pMin) * u);
}

}  // namespace ferro::platform
