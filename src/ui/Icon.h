#pragma once

namespace ferro::ui {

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

}  // namespace ferro::ui
