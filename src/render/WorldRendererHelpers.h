#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "factories/WorldDefinition.h"
#include "platform/Vec.h"
#include "ui/Color.h"

// Colour and scatter helpers the world renderer's parts share.
namespace ferro::render::world {

// How long a paid factory's money text rises.
inline constexpr float kMoneySeconds = 1.3f;

inline ui::Color Mix(ui::Color a, ui::Color b, float t) {
    const auto m = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(
            std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

inline ui::Color Shade(ui::Color c, float f) {
    const auto s = [f](std::uint8_t x) {
        return static_cast<std::uint8_t>(
            std::lround(std::min(255.0f, std::max(0.0f, static_cast<float>(x) * f))));
    };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

inline ui::Color WithAlpha(ui::Color c, float a) {
    c.a = static_cast<std::uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, a)) * 255.0f));
    return c;
}

inline ui::Color ProductColour(const factories::WorldDefinition& pWorld, int pProductID) {
    if (pProductID >= 1 && static_cast<std::size_t>(pProductID) <= pWorld.products.size())
        return ui::Color::Rgb(pWorld.products[static_cast<std::size_t>(pProductID - 1)].colour);
    return ui::Color::Rgb(0xB0B0B0);
}

// The direction on the ground, unit length; straight along x when there is none.
inline platform::Vec2 Flat(platform::Vec3 v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y);
    if (l < 1e-6f) return {1, 0};
    return {v.x / l, v.y / l};
}

// Cheap, repeatable scatter for scenery.
inline float Hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

}  // namespace ferro::render::world
