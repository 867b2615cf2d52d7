#pragma once
// A tiny harbour world built in code: a scene with the managers the harbour talks to, a few
// factories in list order with the harbour last, a table of sell prices, and a frame driver.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/GameManager.h"
#include "core/Scene.h"
#include "core/StepManager.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryController.h"
#include "factories/WorldDefinition.h"
#include "goals/AchievementManager.h"
#include "harbour/HarbourController.h"
#include "harbour/HarbourStock.h"
#include "logistics/BezierLinePoly.h"
#include "logistics/Container.h"
#include "logistics/GamePool.h"
#include "logistics/TrackSegment.h"
#include "persistence/MyLiveTimer.h"
#include "persistence/TimerManager.h"
#include "platform/Scheduler.h"
#include "services/AdNetworkAdapter.h"
#include "services/AdsManager.h"
#include "services/LocalAdNetwork.h"

namespace ferro::testing_harbour {

class FakeBoosters : public core::BoosterState {
  public:
    double boostMultiplicatorSell() const override { return sell; }
    bool IsSpeedActive() const override { return speed; }
    double sell = 1.0;
    bool speed = false;
};

// A straight lane between two map points.
inline std::unique_ptr<logistics::TrackSegment> StraightLane(platform::Vec3 pFrom, platform::Vec3 pTo) {
    auto segment = std::make_unique<logistics::TrackSegment>();
    auto line = std::make_unique<logistics::BezierLinePoly>();
    line->nodes = {pFrom, pTo};
    segment->bezierLines.push_back(std::move(line));
    segment->CalculateLength();
    return segment;
}

class HarbourWorld {
  public:
    core::App app;
    FakeBoosters boosters;
    core::GameManager* game = nullptr;
    platform::Scheduler* scheduler = nullptr;
    logistics::GamePool* pool = nullptr;
    economy::ValueLibrary* library = nullptr;
    persistence::TimerManager* timers = nullptr;
    goals::AchievementManager* reports = nullptr;
    services::AdNetworkAdapter* adapter = nullptr;
    services::AdsManager* ads = nullptr;

    factories::WorldDefinition world;
    harbour::HarbourController* harbour = nullptr;
    std::map<int, double> prices;
    double time = 0;
    // Runs on the new harbour before it starts (hooks that its start may already use).
    std::function<void(harbour::HarbourController&)> beforeStart;

    // Lanes: the ship arrives from the west to the dock at (0, 0) and leaves to the east.
    explicit HarbourWorld(bool pAdsAvailable = true) {
        core::Scene& scene = app.SetActiveScene(std::make_unique<core::Scene>("World_1_Level_1"));
        scene.Place<core::BoosterState>(boosters);
        scene.Add<core::StepManager>();
        game = &scene.Add<core::GameManager>();
        scheduler = &scene.Add<platform::Scheduler>();
        pool = &scene.Add<logistics::GamePool>();
        library = &scene.Add<economy::ValueLibrary>();
        timers = &scene.Add<persistence::TimerManager>();
        reports = &scene.Add<goals::AchievementManager>();
        timers->Init();

        adapter = &app.permanent().Add<services::AdNetworkAdapter>();
        ads = &app.permanent().Add<services::AdsManager>();
        adapter->SetNetwork(std::make_unique<services::LocalAdNetwork>(services::LOCALADMODE::INSTANT));
        adapter->Start();
        ads->adsAvailable = pAdsAvailable;

        world.worldNumber = 1;
        world.shipInTrack = StraightLane({-20, 0, 0}, {0, 0, 0});
        world.shipOutTrack = StraightLane({0, 0, 0}, {20, 0, 0});
        world.collectFocusPoint = {3, 4, 0};
        world.stockOrigin = {10, 10, 0};
        world.shipDock = {0, 2, 1};
    }

    ~HarbourWorld() {
        // The harbour and factories go first; nothing scheduled for them runs after this.
        world.factories.clear();
        core::GameManager::OnMoneyUpdate.Clear();
        core::GameManager::OnMegaCashUpdate.Clear();
        core::GameManager::OnStarUpdate.Clear();
        core::StepManager::OnStepperUpdate.Clear();
        persistence::TimerManager::OnUpdateTimer.Clear();
        goals::AchievementManager::ClearReportEvents();
        harbour::HarbourStock::OnStockUpdate.Clear();
        services::AdsManager::OnAdsAvailableUpdate.Clear();
    }

    factories::FactoryController& AddFactory(const std::string& pName, int pProductID, int pStockSize = 0,
                                             int pOrderSize = 0) {
        auto factory = std::make_unique<factories::FactoryController>();
        factory->factoryName = pName;
        factory->factoryProductionValues.factoryID = static_cast<int>(world.factories.size()) + 1;
        factory->factoryProductionValues.outputProductID = pProductID;
        factory->stockSize = pStockSize;
        factory->orderSize = pOrderSize;
        factories::FactoryController& ref = *factory;
        world.allFactoryConfigs.push_back({pName, &ref, ref.factoryProductionValues});
        world.factories.push_back(std::move(factory));
        return ref;
    }

    // Appends the harbour as the list's last entry and starts it as the world start does.
    harbour::HarbourController& StartHarbour() {
        auto made = std::make_unique<harbour::HarbourController>();
        harbour = made.get();
        harbour->factoryName = "Harbour";
        world.allFactoryConfigs.push_back({"Harbour", harbour, harbour->factoryProductionValues});
        world.factories.push_back(std::move(made));
        // The interface finds the harbour through the scene, as in a loaded world.
        app.activeScene()->Place(*harbour);
        harbour->SetWorld(world);
        harbour->harbourStock.sellPriceByID = [this](int pID) {
            const auto it = prices.find(pID);
            return it != prices.end() ? it->second : 0.0;
        };
        if (beforeStart) beforeStart(*harbour);
        harbour->InitHarbour();
        return *harbour;
    }

    // A container that has arrived in the stock, as the harbour junction delivers it.
    logistics::Container* Deliver(int pProductID) {
        logistics::Container* container = pool->TakeContainer("Container_W1");
        container->SetContainer(pProductID);
        harbour->harbourStock.AddContainer(container);
        harbour->harbourStock.SetContainer(container);
        return container;
    }

    std::vector<int> StockProducts() const {
        std::vector<int> ids;
        for (const logistics::Container* c : harbour->harbourStock.allContainers)
            ids.push_back(c->containerLoad.id);
        return ids;
    }
    std::vector<int> ShipProducts() const {
        std::vector<int> ids;
        for (const logistics::Container* c : harbour->containerShip.allContainers)
            ids.push_back(c->containerLoad.id);
        return ids;
    }

    // One rendered frame in the game's order: step clock, timers, frame-time delays.
    void Frame(float pSeconds) {
        game->Update(pSeconds);
        timers->Tick(pSeconds);
        scheduler->Update(pSeconds);
        time += pSeconds;
    }
    void Run(double pSeconds, float pFrame = 0.01f) {
        const double end = time + pSeconds - 1e-9;
        while (time < end) Frame(pFrame);
    }
    // Plays until the condition holds or the time runs out; answers whether it held.
    template <typename Condition>
    bool RunUntil(Condition pCondition, double pMaxSeconds, float pFrame = 0.01f) {
        const double end = time + pMaxSeconds;
        while (!pCondition()) {
            if (time >= end) return false;
            Frame(pFrame);
        }
        return true;
    }
};

}  // namespace ferro::testing_harbour
