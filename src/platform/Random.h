#pragma once
#include <cstdint>

namespace ferro::platform {

// A seeded uniform random source. Its own generator and mappings, so the same seed gives the
// same game on every compiler and standard library.
class Random {
  public:
    explicit Random(std::uint64_t pSeed = 0x5EED5EEDULL) { Seed(pSeed); }
    void Seed(std::uint64_t pSeed);

    std::uint64_t NextU64();
    // Uniform in [0, 1).
    double Value01();
    // Uniform integer in [pMin, pMaxExclusive); pMin when the range is empty.
    int Range(int pMin, int pMaxExclusive);
    // Uniform float in [pMin, pMax].
    float Range(float pMin, float pMax);

  private:
    std::uint64_t state_[4] = {};
};

}  // namespace ferro::platform
