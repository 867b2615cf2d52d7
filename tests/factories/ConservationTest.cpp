// World 1 played by the greedy bot, through the game's interface, for a long stretch: at many moments every
// container taken from the pool is in exactly one place, the ledger accounts for every container ever taken,
// and every vehicle in use drives on exactly one road.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GreedyBot.h"
#include "PlayReport.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "harbour/HarbourController.h"
#include "harbour/WaterPlaneController.h"
#include "logistics/Container.h"
#include "logistics/GamePool.h"
#include "logistics/TrackElement.h"
#include "logistics/TrackNetwork.h"
#include "logistics/Vehicle.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "scene/WorldScene.h"
#include "services/LocalAdNetwork.h"
#include "session/GameSession.h"

namespace ferro {
namespace {

using logistics::Container;
using logistics::CONTAINERPLACE;
using logistics::Vehicle;

const char* PlaceName(CONTAINERPLACE pPlace) {
    switch (pPlace) {
        case CONTAINERPLACE::POOL:
            return "pool";
        case CONTAINERPLACE::FACTORY_OUTPUT:
            return "factory output";
        case CONTAINERPLACE::FACTORY_SLOT:
            return "factory slot";
        case CONTAINERPLACE::VEHICLE:
            return "vehicle";
        case CONTAINERPLACE::STOCK:
            return "stock";
        case CONTAINERPLACE::SHIP:
            return "ship";
        case CONTAINERPLACE::SEAPLANE:
            return "seaplane";
    }
    return "?";
}

// Where each container is held, as found by walking every holder of the world.
class Holders {
  public:
    void Add(const Container* pContainer, CONTAINERPLACE pPlace, const std::string& pHolder) {
        if (pContainer == nullptr) return;
        seen_[pContainer].push_back(Seen{pPlace, pHolder});
    }

    // Every fault found, one line each; empty when the world is sound.
    std::vector<std::string> Check(const logistics::GamePool& pPool) const {
        std::vector<std::string> faults;
        std::map<const Container*, int> inUse;
        for (const Container* c : pPool.ContainersInUse()) ++inUse[c];
        for (const auto& [container, count] : inUse)
            if (count > 1)
                faults.push_back("a container is listed " + std::to_string(count) + " times as in use");

        for (const auto& [container, places] : seen_) {
            if (inUse.count(container) == 0) {
                faults.push_back(places.front().holder + " holds a container that is back in the pool");
                continue;
            }
            if (places.size() > 1) {
                std::string line = "one container is held by";
                for (const Seen& s : places) line += " [" + s.holder + "]";
                faults.push_back(line);
            }
            if (container->place != places.front().place)
                faults.push_back(places.front().holder + " holds a container marked as in " +
                                 PlaceName(container->place) + " instead of " +
                                 PlaceName(places.front().place));
        }
        for (const auto& [container, count] : inUse) {
            (void)count;
            if (seen_.count(container) != 0) continue;
            // Only a box on its way from a factory to its truck has no holder: the flight itself
            // hands it over on landing.
            if (container->IsMoving() && container->place == CONTAINERPLACE::FACTORY_OUTPUT) continue;
            faults.push_back(std::string("a container in use has no holder (marked ") +
                             PlaceName(container->place) +
                             (container->IsMoving() ? ", flying)" : ", not flying)"));
        }
        return faults;
    }

  private:
    struct Seen {
        CONTAINERPLACE place;
        std::string holder;
    };
    std::map<const Container*, std::vector<Seen>> seen_;
};

class ConservationTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        session::GameSessionOptions options;
        options.world = 1;
        options.seed = 7;
        options.systemClock = false;
        options.adsMode = services::LOCALADMODE::INSTANT;
        options.log = std::make_unique<platform::MemoryLog>();
        options.store = std::make_unique<platform::MemoryStore>();
        session_ = std::make_unique<session::GameSession>(std::move(options));
        session_->Start();
        const std::string problem = sim::GreedyBot::OpenWorld(*session_, kFrame);
        ASSERT_EQ(problem, "");
        scene_ = session_->World();
        bot_ = std::make_unique<sim::GreedyBot>(*session_);
    }

    void TearDown() override {
        bot_.reset();
        session_.reset();
    }

    void Frame() {
        session_->Frame(kFrame);
        bot_->Frame(kFrame);
    }

    Holders WalkContainers() const {
        Holders holders;
        for (const factories::FactoryConfig& config : scene_->area().allFactoryConfigs) {
            const factories::FactoryController* fc = config.factoryController;
            if (fc == nullptr) continue;
            holders.Add(fc->outputContainer, CONTAINERPLACE::FACTORY_OUTPUT, fc->factoryName + " output");
            for (std::size_t i = 0; i < fc->inputSets.size(); ++i)
                holders.Add(fc->inputSets[i].inputContainer, CONTAINERPLACE::FACTORY_SLOT,
                            fc->factoryName + " slot " + std::to_string(i));
            if (const auto* harbour = dynamic_cast<const harbour::HarbourController*>(fc)) {
                for (const Container* c : harbour->harbourStock.allContainers)
                    holders.Add(c, CONTAINERPLACE::STOCK, "stock");
                for (const Container* c : harbour->containerShip.allContainers)
                    holders.Add(c, CONTAINERPLACE::SHIP, "ship");
            }
            if (const auto* plane = dynamic_cast<const harbour::WaterPlaneController*>(fc))
                for (const Container* c : plane->allContainers)
                    holders.Add(c, CONTAINERPLACE::SEAPLANE, "seaplane");
        }
        for (const Vehicle* v : scene_->pool().VehiclesInUse())
            holders.Add(v->currentContainer, CONTAINERPLACE::VEHICLE, "a vehicle");
        return holders;
    }

    // Every vehicle in use is on exactly one road's list, and no road lists a vehicle that is
    // back in the pool.
    std::vector<std::string> CheckVehicles() const {
        std::vector<std::string> faults;
        std::map<const Vehicle*, std::vector<std::string>> onRoads;
        for (const auto& element : scene_->world().network->elements)
            for (const Vehicle* v : element->trackVehicles) onRoads[v].push_back(element->name);
        std::map<const Vehicle*, int> inUse;
        for (const Vehicle* v : scene_->pool().VehiclesInUse()) ++inUse[v];
        for (const auto& [vehicle, count] : inUse) {
            if (count > 1)
                faults.push_back("a vehicle is listed " + std::to_string(count) + " times as in use");
            const auto found = onRoads.find(vehicle);
            if (found == onRoads.end()) {
                faults.push_back(std::string("a vehicle in use is on no road") +
                                 (vehicle->IsDespawning() ? " (despawning)" : ""));
            } else if (found->second.size() > 1) {
                std::string line = "a vehicle is on several roads:";
                for (const std::string& name : found->second) line += " " + name;
                faults.push_back(line);
            }
        }
        for (const auto& [vehicle, roads] : onRoads)
            if (inUse.count(vehicle) == 0)
                faults.push_back("road " + roads.front() + " lists a pooled vehicle");
        return faults;
    }

    std::unique_ptr<session::GameSession> session_;
    scene::WorldScene* scene_ = nullptr;
    std::unique_ptr<sim::GreedyBot> bot_;
};

TEST_F(ConservationTest, EveryContainerAndVehicleIsInExactlyOnePlaceThroughoutAGreedyGame) {
    ASSERT_NE(scene_, nullptr);
    // 20 game minutes reach the chip fab's chain with dozens of trucks on the roads and fits
    // the sanitizer build's time. Checks fall on a prime number of frames so that they meet
    // every phase of the bot's decisions and the production cycles.
    constexpr int kMinutes = 20;
    constexpr int kFrames = kMinutes * 60 * 60;
    constexpr int kCheckEvery = 97;
    long maxInPlay = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        Frame();
        if (frame % kCheckEvery != 0 && frame != kFrames) continue;
        const logistics::GamePool& pool = scene_->pool();
        const long inPlay = static_cast<long>(pool.ContainersInUse().size());
        maxInPlay = std::max(maxInPlay, inPlay);
        bool conserved = false;
        const std::string ledger = sim::PlayReport::CheckLedger(pool.ledger, inPlay, conserved);
        ASSERT_TRUE(conserved) << "frame " << frame << ": " << ledger;

        std::vector<std::string> faults = WalkContainers().Check(pool);
        const std::vector<std::string> vehicleFaults = CheckVehicles();
        faults.insert(faults.end(), vehicleFaults.begin(), vehicleFaults.end());
        if (!faults.empty()) {
            std::ostringstream all;
            for (const std::string& f : faults) all << "\n  " << f;
            FAIL() << "frame " << frame << " (minute " << frame / 3600.0 << "):" << all.str();
        }
    }
    // The run must have been a real game, not an empty world that trivially conserves.
    const logistics::ContainerLedger& ledger = scene_->pool().ledger;
    EXPECT_GE(scene_->area().GetUnlockedFactoryCount(), 6);
    EXPECT_GT(ledger.usedByFactories, 100);
    EXPECT_GT(ledger.shipped, 0);
    EXPECT_GT(ledger.sold, 0);
    EXPECT_GT(maxInPlay, 20);
    EXPECT_GT(scene_->pool().VehiclesInUse().size(), 10u);
    // The bot got through the level panels as well as through the unlock offers.
    EXPECT_GT(bot_->actions["productionLevel"] + bot_->actions["sellLevel"], 0);
    EXPECT_TRUE(bot_->refused.empty())
        << bot_->refused.size()
        << " kinds of press failed, first: " << (bot_->refused.empty() ? "" : bot_->refused.begin()->first);

    // Ending the world returns everything, and the ledger still adds up.
    scene_->Teardown();
    const logistics::GamePool& pool = scene_->pool();
    EXPECT_TRUE(pool.ContainersInUse().empty());
    EXPECT_TRUE(pool.VehiclesInUse().empty());
    bool conserved = false;
    EXPECT_EQ(sim::PlayReport::CheckLedger(pool.ledger, 0, conserved), "ok");
    EXPECT_GT(pool.ledger.worldEnd, 0);
}

}  // namespace
}  // namespace ferro
