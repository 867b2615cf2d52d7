#pragma once
// Small worlds built in code for the factory tests: flat value curves whose numbers can be read
// off directly, factories in production order, and optional straight roads.
#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/Bonuses.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryController.h"
#include "factories/WorldDefinition.h"
#include "harbour/HarbourController.h"
#include "logistics/BezierLinePoly.h"
#include "logistics/ConnectorFactory.h"
#include "logistics/TrackElement.h"
#include "logistics/TrackNetwork.h"
#include "persistence/Records.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "scene/WorldScene.h"

namespace ferro::factories::testing {

using scene::WorldScene;
using scene::WorldSceneOptions;

// One rank of the flat curves: every level of the rank's segment has these values.
struct RankValues {
    double sellPrice = 10;
    double productionTime = 1000;  // steps
    double levelCost = 10;
    int levels = 10;  // segment length, for both level tracks
};

// Segments that hold one value each, without the curve building of a world start, so that a
// rank's sell price, production time and level cost at a level are the segment's numbers.
inline economy::ValueLibrary FlatLibrary(const std::vector<RankValues>& pRanks) {
    economy::ValueLibrary library;
    library.segmentsCount = static_cast<int>(pRanks.size()) + 2;
    library.minProductionTime = 0;
    library.megaUpgradeBonus = {1.0f, 1.3f, 1.75f, 2.25f, 3.0f};
    auto flat = [](double pValue, int pLevels) {
        economy::FactoryValues v;
        v.countUpgLevel = pLevels;
        v.minUpgCost = pValue;
        v.maxUpgCost = pValue;
        return v;
    };
    for (const RankValues& r : pRanks) {
        library.allSellCostValues.push_back(flat(r.sellPrice, r.levels));
        library.allProductionTimeValues.push_back(flat(r.productionTime, r.levels));
        library.allProductivityValues.push_back(flat(6000.0 / r.productionTime, r.levels));
        library.allFactoryValues.push_back(flat(r.levelCost, r.levels));
        library.allSellCostModifiers.emplace_back();
        library.allProductionTimeModifiers.emplace_back();
        library.allProductivityModifiers.emplace_back();
        library.allFactoryModifiers.emplace_back();
        library.unlockMultiplicator.push_back(5);
        library.timeWanted.push_back(1);
    }
    return library;
}

// Builds a WorldDefinition entry by entry.
class TestWorld {
  public:
    WorldDefinition def;

    TestWorld() { def.network = std::make_unique<logistics::TrackNetwork>(); }

    FactoryController& Add(const std::string& pName, int pID, int pRank, int pOutput,
                           std::vector<int> pInputs = {}, bool pResource = false) {
        auto owned = std::make_unique<FactoryController>();
        FactoryController& fc = *owned;
        fc.factoryName = pName;
        fc.isResource = pResource;
        fc.managerID = pID;
        FactoryConfig config;
        config.factoryName = pName;
        config.factoryController = &fc;
        config.factoryProductionValues.factoryID = pID;
        config.factoryProductionValues.factoryRank = pRank;
        config.factoryProductionValues.outputProductID = pOutput;
        for (int product : pInputs) config.factoryProductionValues.inputProducts.push_back({product, 0});
        fc.factoryProductionValues = config.factoryProductionValues;
        fc.inputSets.resize(pInputs.size());
        def.allFactoryConfigs.push_back(config);
        def.factories.push_back(std::move(owned));
        return fc;
    }

    harbour::HarbourController& AddHarbour(int pID) {
        auto owned = std::make_unique<harbour::HarbourController>();
        harbour::HarbourController& harbour = *owned;
        harbour.factoryName = "Harbour";
        FactoryConfig config;
        config.factoryName = "Harbour";
        config.factoryController = &harbour;
        config.factoryProductionValues.factoryID = pID;
        config.factoryProductionValues.outputProductID = 0;
        def.allFactoryConfigs.push_back(config);
        def.factories.push_back(std::move(owned));
        return harbour;
    }

    // A straight road along x of the given length; no junction at its end unless one is added.
    logistics::TrackElement& Road(const std::string& pName, float pLength, float pY = 0) {
        logistics::TrackElement& element = def.network->AddElement(pName);
        auto poly = std::make_unique<logistics::BezierLinePoly>();
        poly->nodes = {{0, pY, 0}, {pLength, pY, 0}};
        element.forewardTrack.bezierLines.push_back(std::move(poly));
        element.forewardTrack.CalculateLength();
        return element;
    }

    // The junction at the end of a factory's input road, registered with the slot.
    logistics::ConnectorFactory& FactoryJunction(logistics::TrackElement& pInput, FactoryController& pFactory,
                                                 int pIndex, logistics::TrackElement* pOutput) {
        auto owned = std::make_unique<logistics::ConnectorFactory>("to " + pFactory.factoryName);
        logistics::ConnectorFactory& junction = *owned;
        junction.factoryController = &pFactory;
        junction.inputIndex = pIndex;
        junction.inputTrack = &pInput;
        junction.outputTrack = pOutput;
        def.network->AddConnector(std::move(owned));
        pInput.cross = &junction;
        junction.RegisterWithFactory();
        return junction;
    }

    void World(int pID, int pDependent, int pAtMedal) {
        WorldInfo info;
        info.id = pID;
        info.name = "World " + std::to_string(pID);
        info.dependentWorld = pDependent;
        info.unlockedAtMedal = pAtMedal;
        def.worlds.push_back(info);
    }

    void Managers(std::vector<int> pIDs) {
        for (int id : pIDs) {
            ManagerInfo manager;
            manager.id = id;
            def.managers.push_back(manager);
        }
    }
};

// Boosters a test switches by hand.
class TestBoosters : public core::BoosterState {
  public:
    double income = 1;
    bool speed = false;
    bool reduce = false;
    bool production = false;
    double boostMultiplicatorSell() const override { return income; }
    bool IsSpeedActive() const override { return speed; }
    bool IsReduceActive() const override { return reduce; }
    bool IsProductionActive() const override { return production; }
};

// An app with a fake clock; the world scene is loaded from a TestWorld.
class WorldFixture {
  public:
    core::App app;
    platform::FakeClock* clock;

    WorldFixture() {
        auto fake = std::make_unique<platform::FakeClock>();
        clock = fake.get();
        app.SetClock(std::move(fake));
    }

    // A saved world record "W_" + world: one entry per factory {id, state, production level,
    // sell level, manager, research level}.
    void SaveWorld(int pWorld, const std::vector<persistence::FactoryArea>& pAreas,
                   const std::string& pCash = "0") {
        persistence::SaveWorldClass record;
        record.allFactoryAreas = pAreas;
        record.cash = pCash;
        record.prestige = 1;
        app.store().SetString("W_" + std::to_string(pWorld), record.ToText());
    }

    // Written the way a live factory writes its entry.
    static persistence::FactoryArea Entry(int pID, FACTORYSTATE pState, int pProduction = 1, int pSell = 1,
                                          int pManager = 1, int pMega = 0) {
        FactoryController factory;
        factory.factoryProductionValues.factoryID = pID;
        factory.state = pState;
        factory.productionLevel = pProduction;
        factory.sellCostLevel = pSell;
        factory.managerID = pManager;
        factory.megaUpgradeLevel = pMega;
        return factory.ToRecord(0, 0);
    }

    WorldScene& Load(TestWorld& pWorld, economy::ValueLibrary pLibrary, WorldSceneOptions pOptions = {}) {
        pOptions.curvesBuilt = true;
        return WorldScene::Load(app, std::move(pWorld.def), std::move(pLibrary), core::GeneralLibrary{},
                                pOptions);
    }

    // Runs frames of pSeconds until pDone holds or pMaxFrames ran; returns the frames run.
    template <typename Done>
    int RunUntil(WorldScene& pScene, float pSeconds, int pMaxFrames, Done pDone) {
        int frames = 0;
        while (frames < pMaxFrames && !pDone()) {
            pScene.Frame(pSeconds);
            ++frames;
        }
        return frames;
    }
};

}  // namespace ferro::factories::testing
