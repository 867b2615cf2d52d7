#pragma once

namespace ferro::persistence {

// What the world record keeps of one live factory.
struct LiveFactory {
    int factoryID = 0;
    int state = 0;  // the FACTORYSTATE value: 0 locked, 1 unlocked, 2 transition
    int productionLevel = 0;
    int sellCostLevel = 0;
    int managerID = 0;
    int megaUpgradeLevel = 0;
    int stockContent = 0;  // the harbour stock's count of the factory's output product
    int orderContent = 0;  // the container ship's count of that product
};

// The live factories of the loaded world as the record layer sees them. The factory area places
// itself in the world scene under this type (`scene.Place<persistence::LiveWorld>(area)`); a scene
// without one saves a world without factories.
class LiveWorld {
  public:
    static constexpr const char* kTypeName = "LiveWorld";

    virtual ~LiveWorld() = default;
    // Number of factory configurations, the harbour included.
    virtual int GetFactoryCount() const = 0;
    // The factory at that position in configuration order.
    virtual LiveFactory GetFactory(int pIndex) const = 0;
};

}  // namespace ferro::persistence
