/*
 * Lends out containers and vehicles by name and takes them back for reuse. Each name has a shelf
 * whose `all` list owns the elements for the life of the pool, while `free` holds plain pointers
 * to those on the shelf. A take pops from `free`, making more elements first if it is empty, and
 * enters the element in the in-use list; a return checks that list, resets the element and puts it
 * back on the shelf it was made for. The name maps, keyed by pointer, lead a returned element to
 * its shelf.
 */
#include "logistics/GamePool.h"

#include <algorithm>
#include <utility>

#include "logistics/Vehicle.h"

namespace ferro::logistics {

namespace {
// Keeps the order of the remaining items; a missing item leaves the list as it was.
template <typename T>
void EraseFirst(std::vector<T*>& pList, const T* pItem) {
    auto it = std::find(pList.begin(), pList.end(), pItem);
    if (it != pList.end()) pList.erase(it);
}
// How many elements an empty shelf makes: one for the caller and, once the shelf is no longer
// small, a quarter of its size in reserve. Traffic that rises and falls around a level then stops
// making elements (and allocating) once it has seen that level, instead of at every new peak.
std::size_t GrowthFor(std::size_t pMade) {
    // Integer division: 0 to 3 made gives 1 more, 4 gives 2, 100 gives 26.
    return 1 + pMade / 4;
}
}  // namespace

GamePool::GamePool() = default;

GamePool::~GamePool() = default;

void GamePool::RegisterVehicleKind(const std::string& pName, VehicleMaker pMaker) {
    // Registering a name again replaces its maker for later growth; vehicles already made stay on
    // the shelf.
    makers_[pName] = std::move(pMaker);
}

void GamePool::SetContainersDrawn(bool pDrawn) {
    // Remembered as well as applied, because containers made later take the setting from here.
    // ResetForPool leaves it alone, so it survives reuse.
    containersDrawn_ = pDrawn;
    for (auto& [name, shelf] : containers_)
        for (const std::unique_ptr<Container>& container : shelf.all) container->SetDrawn(pDrawn);
}

Container* GamePool::TakeContainer(const std::string& pName) {
    // A name seen for the first time gets an empty shelf here, which the growth below then fills
    // with one container.
    ContainerShelf& shelf = containers_[pName];
    if (shelf.free.empty()) {
        for (std::size_t i = 0, n = GrowthFor(shelf.all.size()); i < n; ++i) {
            shelf.all.push_back(std::make_unique<Container>());
            shelf.all.back()->SetDrawn(containersDrawn_);
            containerNames_[shelf.all.back().get()] = pName;
            shelf.free.push_back(shelf.all.back().get());
        }
        // Room for every element made so far, so that takes and returns never grow a list.
        shelf.free.reserve(shelf.all.size());
        // The in-use list is shared by all shelves, so its room is measured by the name map, which
        // has an entry for every container made.
        containersInUse_.reserve(containerNames_.size());
    }
    Container* container = shelf.free.back();
    shelf.free.pop_back();
    containersInUse_.push_back(container);
    // Counts takes, not containers made: one container taken and returned three times adds 3. Each
    // accepted return raises one of the reason counters, which balances its take.
    ++ledger.created;
    return container;
}

void GamePool::ReturnContainer(Container* pContainer, RETURNREASON pReason) {
    if (pContainer == nullptr) return;
    auto named = containerNames_.find(pContainer);
    // Only what is out counts: a second return of the same container changes nothing.
    if (named == containerNames_.end() ||
        std::find(containersInUse_.begin(), containersInUse_.end(), pContainer) == containersInUse_.end())
        return;
    switch (pReason) {
        case RETURNREASON::USED_BY_FACTORY:
            ++ledger.usedByFactories;
            break;
        case RETURNREASON::SOLD:
            ++ledger.sold;
            break;
        case RETURNREASON::SHIPPED:
            ++ledger.shipped;
            break;
        case RETURNREASON::ROAD_END:
            ++ledger.lostAtRoadEnds;
            break;
        case RETURNREASON::SEAPLANE:
            ++ledger.seaplane;
            break;
        case RETURNREASON::WORLD_END:
            ++ledger.worldEnd;
            break;
    }
    EraseFirst(containersInUse_, pContainer);
    // The reset cancels a flight still under way and drops its completion without running it, so a
    // receiver waiting for that container is not called.
    pContainer->ResetForPool();
    containers_[named->second].free.push_back(pContainer);
}

Vehicle* GamePool::TakeVehicle(const std::string& pName) {
    VehicleShelf& shelf = vehicles_[pName];
    if (shelf.free.empty()) {
        auto maker = makers_.find(pName);
        for (std::size_t i = 0, n = GrowthFor(shelf.all.size()); i < n; ++i) {
            std::unique_ptr<Vehicle> made =
                maker != makers_.end() && maker->second ? maker->second() : nullptr;
            // A name without a maker, or a maker that returns null, still yields a plain Vehicle,
            // so the shelf is never empty when the take below pops from it.
            if (!made) made = std::make_unique<Vehicle>();
            shelf.all.push_back(std::move(made));
            vehicleNames_[shelf.all.back().get()] = pName;
            shelf.free.push_back(shelf.all.back().get());
        }
        shelf.free.reserve(shelf.all.size());
        vehiclesInUse_.reserve(vehicleNames_.size());
    }
    Vehicle* vehicle = shelf.free.back();
    shelf.free.pop_back();
    vehicle->poolName = pName;
    vehiclesInUse_.push_back(vehicle);
    // Raised on takes and accepted returns alike, since both change which vehicles are in use.
    ++VehicleOverlay::changes;
    return vehicle;
}

void GamePool::ReturnVehicle(Vehicle* pVehicle) {
    if (pVehicle == nullptr) return;
    auto named = vehicleNames_.find(pVehicle);
    if (named == vehicleNames_.end() ||
        std::find(vehiclesInUse_.begin(), vehiclesInUse_.end(), pVehicle) == vehiclesInUse_.end())
        return;
    // Taken off the list before the reset, so that a nested return of the same vehicle would stop
    // at the check above.
    EraseFirst(vehiclesInUse_, pVehicle);
    ++VehicleOverlay::changes;
    pVehicle->ResetForPool();
    vehicles_[named->second].free.push_back(pVehicle);
}

std::map<std::string, GamePool::Stats> GamePool::GetStats() const {
    std::map<std::string, Stats> stats;
    for (const auto& [name, shelf] : containers_) {
        Stats& s = stats[name];
        // Added rather than assigned, because containers, vehicles and vehicle parts of the same
        // name share one entry.
        s.created += static_cast<int>(shelf.all.size());
        s.inUse += static_cast<int>(shelf.all.size() - shelf.free.size());
    }
    for (const auto& [name, shelf] : vehicles_) {
        Stats& s = stats[name];
        s.created += static_cast<int>(shelf.all.size());
        s.inUse += static_cast<int>(shelf.all.size() - shelf.free.size());
        for (const auto& vehicle : shelf.all) {
            // Shelved vehicles are asked too, so their parts count as created even while the
            // vehicle is not out.
            vehicle->ForEachPooledPart([&stats](const std::string& pName, bool pInUse) {
                Stats& part = stats[pName];
                ++part.created;
                if (pInUse) ++part.inUse;
            });
        }
    }
    return stats;
}

}  // namespace ferro::logistics
