#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/BoosterType.h"
#include "economy/LinearParameters.h"
#include "factories/FactoryController.h"
#include "factories/FactoryTypes.h"
#include "goals/AchievementDefinition.h"

namespace ferro::logistics {
class TrackElement;
class TrackSegment;
class TrackNetwork;
}  // namespace ferro::logistics

namespace ferro::factories {

// One entry of the world's ordered factory list.
struct FactoryConfig {
    std::string factoryName;
    FactoryController* factoryController = nullptr;
    FactoryProductionValues factoryProductionValues;
};

// A road piece between a supplier and the factory it leads to; it shows LOCKED, TRANSITION or
// UNLOCKED depending on the two factories.
struct TrackTransition {
    FactoryController* firstFactory = nullptr;
    FactoryController* secondFactory = nullptr;
    std::vector<logistics::TrackElement*> transitionObject;  // the road elements that change look
    FACTORYSTATE look = FACTORYSTATE::LOCKED;
};

struct ProductInfo {
    int id = 0;
    std::string name;
    unsigned colour = 0x808080;  // 0xRRGGBB
};

// A manager of the roster (design data; assignments come with the managers).
struct ManagerInfo {
    int id = 0;
    std::string name;
    float sellPrice = 1;
    float productionSpeed = 1;
    float upgradeCost = 1;
    double duration = 60;  // minutes
    double coolDown = 60;  // minutes
    int diamondCost = 10;
    // The painter's colours of the portrait and the figure at the factory (0xRRGGBB).
    unsigned skinColour = 0xE8B48A;
    unsigned hairColour = 0x4A3222;
    unsigned shirtColour = 0x3A7BC8;
};

// One booster offer of the shop: what it starts, for how long, for how many diamonds.
struct BoosterOfferInfo {
    core::BOOSTERTYPE boosterType = core::BOOSTERTYPE::DOUBLE;
    double timeAdd = 30;  // minutes added per purchase
    int coinCost = 10;
    int skillID = -1;        // above 0: the minutes are that skill's current value
    std::string priceLabel;  // the tag over the offer ("BEST VALUE"); empty for none
};

// A skill of the skill tree (design data; the levels are the player's, kept by the skills).
struct SkillInfo {
    int id = 0;
    std::string name;
    std::string description;
    std::vector<int> dependentID;  // any one of them unlocked makes this one unlockable
    int descriptionType = 0;       // SKILLDESCRIPTIONTYPE
    float lockedValue = 0;
    economy::LinearParameters costParameters;
    economy::LinearParameters skillParameters;
    // The idle-time skill: its description shows whole minutes as durations.
    bool idleLength = false;
    // Where its node sits in the tree, in tree units (x right, y down).
    float nodeX = 0;
    float nodeY = 0;
};

// An entry of the world list.
struct WorldInfo {
    int id = 1;
    std::string name;
    bool isAvailable = true;
    int dependentWorld = -1;
    int unlockedAtMedal = 0;
    int totalFactories = 0;
};

// Everything authored about one world, built by the world loader and owned for the scene's life:
// the factories in production order (harbour included), the road network, the ship's lanes, the
// names and colours of products, the manager roster and the world list.
struct WorldDefinition {
    int worldNumber = 1;
    std::string name;
    std::string harbourName = "Harbour";
    std::string vehicleKind = "truck";  // "truck", "trailer" or "boat": what "Car_W" + n gives

    std::vector<std::unique_ptr<FactoryController>> factories;  // owners, in production order
    std::vector<FactoryConfig> allFactoryConfigs;
    std::vector<TrackTransition> allTrackTransitions;

    // Every road element and junction of the world.
    std::unique_ptr<logistics::TrackNetwork> network;
    // The ship's arrival and departure lanes (owned here).
    std::unique_ptr<logistics::TrackSegment> shipInTrack;
    std::unique_ptr<logistics::TrackSegment> shipOutTrack;
    platform::Vec3 collectFocusPoint;
    platform::Vec3 stockFullFocusPoint;
    platform::Vec3 stockOrigin;  // where the harbour's slot grid sits on the map
    platform::Vec3 shipDock;     // where the ship's slot grid sits while docked

    std::vector<ProductInfo> products;  // index = product id - 1
    std::vector<ManagerInfo> managers;
    std::vector<WorldInfo> worlds;
    // The achievements in design order.
    std::vector<goals::AchievementDefinition> achievements;
    // The skill tree in tree order, and the store key of the player's skill levels.
    std::vector<SkillInfo> skills;
    std::string skillSaveKey = "Skills";
    std::vector<BoosterOfferInfo> boosterOffers;

    // Map extent, for the camera and the ground.
    platform::Vec3 mapMin;
    platform::Vec3 mapMax;

    WorldDefinition();
    ~WorldDefinition();
    WorldDefinition(WorldDefinition&&) noexcept;
    WorldDefinition& operator=(WorldDefinition&&) noexcept;
};

}  // namespace ferro::factories
