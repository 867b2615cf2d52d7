#pragma once

namespace ferro::core {

// The four timed boosters: income (DOUBLE), the whole game at double speed, half-price levels
// (REDUCE) and one-second production everywhere.
enum class BOOSTERTYPE { DOUBLE = 0, SPEED = 1, REDUCE = 2, PRODUCTION = 3 };

// "DOUBLE", "SPEED", "REDUCE" or "PRODUCTION": the name the diamond-spend reason carries.
inline const char* BoosterTypeName(BOOSTERTYPE pType) {
    switch (pType) {
        case BOOSTERTYPE::DOUBLE:
            return "DOUBLE";
        case BOOSTERTYPE::SPEED:
            return "SPEED";
        case BOOSTERTYPE::REDUCE:
            return "REDUCE";
        case BOOSTERTYPE::PRODUCTION:
            return "PRODUCTION";
    }
    return "DOUBLE";
}

}  // namespace ferro::core
