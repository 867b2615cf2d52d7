#pragma once
// A two-site world with a small roster whose factors are not 1, on a fake clock, reloaded as a
// player who closes the game and comes back later.
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryTestWorld.h"
#include "persistence/DateTimeStamp.h"
#include "persistence/SaveGameManager.h"
#include "platform/Log.h"
#include "progression/BoostManager.h"
#include "progression/WorkerLibrary.h"
#include "scene/WorldScene.h"

namespace ferro::progression::testing {

using factories::FactoryController;
using factories::FACTORYSTATE;
using factories::ManagerInfo;
using scene::WorldScene;

inline ManagerInfo Manager(int pID, float pSell, float pSpeed, float pCost, double pDuration,
                           double pCoolDown, int pDiamonds = 10) {
    ManagerInfo m;
    m.id = pID;
    m.name = "Manager " + std::to_string(pID);
    m.sellPrice = pSell;
    m.productionSpeed = pSpeed;
    m.upgradeCost = pCost;
    m.duration = pDuration;
    m.coolDown = pCoolDown;
    m.diamondCost = pDiamonds;
    return m;
}

class ManagerWorld : public factories::testing::WorldFixture {
  public:
    FactoryController* mine = nullptr;
    FactoryController* quarry = nullptr;
    WorldScene* scene = nullptr;
    std::vector<ManagerInfo> roster = {Manager(1, 1.5f, 0.75f, 0.8f, 10, 20), Manager(2, 1, 0.5f, 1, 30, 30),
                                       Manager(3, 1.25f, 1, 1, 60, 0, 40)};

    // Loads the world; the store keeps what the last visit saved.
    WorldScene& Start(const std::vector<persistence::FactoryArea>& pAreas = {}) {
        factories::testing::TestWorld world;
        mine = &world.Add("Mine", 1, 0, 1, {}, true);
        quarry = &world.Add("Quarry", 2, 0, 5, {}, true);
        mine->managerID = 1;
        quarry->managerID = 2;
        world.AddHarbour(9);
        world.def.managers = roster;
        if (!app.store().HasKey("W_1"))
            SaveWorld(1,
                      pAreas.empty()
                          ? std::vector<persistence::FactoryArea>{Entry(1, FACTORYSTATE::UNLOCKED, 1, 1, 1),
                                                                  Entry(2, FACTORYSTATE::UNLOCKED, 1, 1, 2)}
                          : pAreas);
        scene = &Load(world, factories::testing::FlatLibrary({{10, 1000, 10, 10}}));
        return *scene;
    }

    // Save-all's part for the managers, then the game is closed for pMinutes and started again.
    WorldScene& CloseAndReturn(double pMinutes) {
        scene->workers().SaveWorkers();
        scene->saves().SaveWorld();
        clock->AdvanceMinutes(pMinutes);
        return Start();
    }

    WorkerLibrary& workers() { return scene->workers(); }
    BoostManager& boosts() { return scene->boosts(); }

    // The stamp of a moment pMinutes ago, as the manager record writes it.
    std::string StampMinutesAgo(double pMinutes) const {
        const std::int64_t now = clock->LocalNowTicks();
        return persistence::DateTimeStamp::ToText(
            now - static_cast<std::int64_t>(pMinutes * static_cast<double>(platform::kTicksPerMinute)),
            clock->UtcOffsetTicks());
    }

    platform::MemoryLog& log() { return static_cast<platform::MemoryLog&>(app.log()); }
};

}  // namespace ferro::progression::testing
