#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logistics/Container.h"

namespace ferro::logistics {

class Vehicle;

// Counts of what happened to containers in this world visit; with the containers in play they
// account for every container ever taken from the pool.
struct ContainerLedger {
    long created = 0;
    long usedByFactories = 0;
    long sold = 0;
    long shipped = 0;
    long lostAtRoadEnds = 0;
    long seaplane = 0;
    long worldEnd = 0;
    long deliveredToFactories = 0;  // arrivals in a factory input slot (also counted when used later)
    long stocked = 0;               // arrivals in the harbour stock
    long Returned() const { return usedByFactories + sold + shipped + lostAtRoadEnds + seaplane + worldEnd; }
    long InPlay() const { return created - Returned(); }
};

// The shared pool "GamePool": hands out and takes back named elements, so nothing in play is
// created and destroyed per trip. Elements are made on demand, a few ahead once a shelf has
// grown, and kept for reuse.
class GamePool {
  public:
    static constexpr const char* kTypeName = "GamePool";
    using VehicleMaker = std::function<std::unique_ptr<Vehicle>()>;

    GamePool();
    ~GamePool();
    GamePool(const GamePool&) = delete;
    GamePool& operator=(const GamePool&) = delete;

    // Which vehicle kind an element name ("Car_W1") gives; unknown names give plain trucks.
    void RegisterVehicleKind(const std::string& pName, VehicleMaker pMaker);

    // "Container_W" + world number.
    Container* TakeContainer(const std::string& pName);
    // Whether the world's containers work out their flights' paths for the picture (see
    // `Container::SetDrawn`); those made later follow.
    void SetContainersDrawn(bool pDrawn);
    void ReturnContainer(Container* pContainer, RETURNREASON pReason);
    // "Car_W" + world number.
    Vehicle* TakeVehicle(const std::string& pName);
    void ReturnVehicle(Vehicle* pVehicle);

    ContainerLedger ledger;

    struct Stats {
        int created = 0;  // elements ever made under the name
        int inUse = 0;    // handed out and not returned
    };
    // Per element name, sorted by name.
    std::map<std::string, Stats> GetStats() const;

    // Every container handed out and not yet returned.
    const std::vector<Container*>& ContainersInUse() const { return containersInUse_; }
    const std::vector<Vehicle*>& VehiclesInUse() const { return vehiclesInUse_; }

  private:
    struct ContainerShelf {
        std::vector<std::unique_ptr<Container>> all;
        std::vector<Container*> free;
    };
    struct VehicleShelf {
        std::vector<std::unique_ptr<Vehicle>> all;
        std::vector<Vehicle*> free;
    };
    std::map<std::string, ContainerShelf> containers_;
    std::map<std::string, VehicleShelf> vehicles_;
    std::map<std::string, VehicleMaker> makers_;
    std::map<const Container*, std::string> containerNames_;
    std::map<const Vehicle*, std::string> vehicleNames_;
    std::vector<Container*> containersInUse_;
    bool containersDrawn_ = true;
    std::vector<Vehicle*> vehiclesInUse_;
};

}  // namespace ferro::logistics
