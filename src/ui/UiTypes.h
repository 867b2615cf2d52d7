#pragma once
#include <cstdint>

#include "platform/Vec.h"

namespace ferro::ui {

// The interface is laid out on a portrait reference canvas of 1080 x 1920 units; the renderer
// scales it to the window. Canvas points have their origin at the top-left corner, x to the
// right and y down.
inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    platform::Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside, so a tap on a button's border still presses it.
    bool Contains(platform::Vec2 pPoint) const {
        return pPoint.x >= x && pPoint.x <= x + width && pPoint.y >= y && pPoint.y <= y + height;
    }
};

// Alpha 0 means "nothing to draw" for fills and outlines.
struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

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

// The icons the renderer generates at start-up; the game needs no picture files.
enum class ICON {
    NONE,
    CASH,
    DIAMOND,
    STAR,
    LOCK,
    ARROW,
    CLOSE,
    CHECK,
    INFO,
    PLUS,
    CLOCK,
    SETTINGS,
    SHOP,
    BOOSTER,
    SKILL,
    LAB,
    MEDAL,
    PRESTIGE,
    WORLD,
    FACTORY,
    TRUCK,
    SHIP,
    ADVERT,
    MUSIC,
    SOUND,
    NOTIFICATION,
    STOCK,
    ORDER,
    WORKER,
};

// The icon shown for a "<sprite=N>" code; sprites without a generated icon give NONE.
constexpr ICON IconForSprite(int pSprite) {
    switch (pSprite) {
        case 0:
            return ICON::CASH;
        case 1:
            return ICON::DIAMOND;
        case 4:
            return ICON::STAR;
        default:
            return ICON::NONE;
    }
}

enum class TEXTALIGN { LEFT, CENTER, RIGHT };

struct TextStyle {
    float fontSize = 48;  // canvas units
    Color color = Color::Rgb(0xFFFFFF);
    TEXTALIGN align = TEXTALIGN::CENTER;
    bool bold = false;
};

}  // namespace ferro::ui
