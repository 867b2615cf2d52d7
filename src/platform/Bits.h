#pragma once
#include <cstdint>
#include <cstring>

namespace ferro::platform {

// A double's bits, for comparing numbers exactly (-0 and 0 apart, a NaN equal to itself) and for
// reading their parts.
inline std::uint64_t BitsOf(double pValue) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &pValue, sizeof bits);
    return bits;
}

// The same for a float.
inline std::uint32_t BitsOf(float pValue) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &pValue, sizeof bits);
    return bits;
}

}  // namespace ferro::platform
