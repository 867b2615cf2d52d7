#pragma once
#include <vector>

namespace ferro::factories {

class FactoryController;

// A factory is only ever LOCKED or UNLOCKED; TRANSITION is the look of a road leading from an
// unlocked factory to a locked one.
enum class FACTORYSTATE { LOCKED = 0, UNLOCKED = 1, TRANSITION = 2 };

struct FactoryInputValues {
    int productID = 0;
    // 1 while the slot holds a container, 0 when it is empty.
    double inputAmount = 0;
};

// A factory's fixed identity, from the world data.
struct FactoryProductionValues {
    int factoryID = 1;
    int factoryRank = 1;
    int outputProductID = 1;
    std::vector<FactoryInputValues> inputProducts;

    bool NeedsProduct(int pID) const {
        for (const auto& input : inputProducts)
            if (input.productID == pID) return true;
        return false;
    }
};

// An order a consuming factory places with its supplier when it starts.
struct FactoryOrder {
    int productID = 0;
    FactoryController* targetFactory = nullptr;
};

// Which of a factory's buttons are shown (tutorials switch them).
struct ButtonVisibilityFactories {
    bool production = true;
    bool sellCost = true;
    bool manager = true;
};

}  // namespace ferro::factories
