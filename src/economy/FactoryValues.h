#pragma once

namespace ferro::economy {

// One segment of a value curve. The designer sets the growth and the jump factors; the start and
// end values are derived by chaining the segments at world start.
struct FactoryValues {
    float slope = 0;
    int countUpgLevel = 0;
    double multiplierUpgCost = 1;
    double priceMultiplier = 1;
    double minUpgCost = 0;
    double maxUpgCost = 0;
};

}  // namespace ferro::economy
