/*
 * An 8-bit-per-channel RGBA value; a default-constructed one is opaque white.
 */
#pragma once
#include <cstdint>

namespace ferro::ui {

// Alpha 0 means "nothing to draw" for fills and outlines.
struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    // Takes 0xRRGGBB and sets full alpha: 0x38D436 gives r 56, g 212, b 54. Bits above the lowest
    // 24 are dropped.
    static constexpr Color Rgb(std::uint32_t pRgb) {
        return {static_cast<std::uint8_t>((pRgb >> 16) & 0xFF), static_cast<std::uint8_t>((pRgb >> 8) & 0xFF),
                static_cast<std::uint8_t>(pRgb & 0xFF), 255};
    }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

inline bool operator==(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
inline bool operator!=(Color a, Color b) {
    return !(a == b);
}

}  // namespace ferro::ui
