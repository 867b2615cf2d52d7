#pragma once
#include <string>
#include <utility>
#include <vector>

namespace ferro::factories {

class FactoryController;

// One factory's timing record of the latest idle calculation. The live production runs take
// their production time from here, so it always matches what the idle rate assumes.
struct IdleFactory {
    std::string debugName;
    FactoryController* factoryController = nullptr;
    float productionTime = 0;            // steps, whole
    float effectiveProductionTime = -1;  // the slowest step of the chain up to this factory
    float effectiveDiff = 0;
    std::vector<double> inputs;
    int productionLevel = 1;
    int sellCostLevel = 1;
    double output = 0;
    bool isLast = false;

    // A fresh record that keeps the memory of its name and inputs for the next fill.
    void Reset() {
        std::string name = std::move(debugName);
        std::vector<double> kept = std::move(inputs);
        *this = IdleFactory{};
        debugName = std::move(name);
        inputs = std::move(kept);
        inputs.clear();
    }
};

}  // namespace ferro::factories
