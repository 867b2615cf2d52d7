/*
 * Loads world 1 and two small fixture worlds through WorldLoader, checks the factories, roads,
 * rosters and map that come out, then feeds it faulty data and checks the wording of the refusals.
 * The world 1 tests share one definition, loaded once for the suite, so a test that changed it
 * would affect those that run after it. Road checks mostly follow pointers from element to
 * junction to the next element with FollowFallback, which shows where a truck really ends up.
 * Refusals are tested in two ways: whole faulty files on disk, and single edits made to a parsed
 * copy of a good file. The last test calls WorldBuilder directly and inspects its road plan by
 * name, with no world loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/BalancingLoader.h"
#include "factories/WorldBuilder.h"
#include "factories/WorldLoader.h"
#include "harbour/HarbourController.h"
#include "logistics/ConnectorFactory.h"
#include "logistics/ConnectorHarbour.h"
#include "logistics/TrackNetwork.h"

namespace ferro::factories {
namespace {

using logistics::ConnectorBase;
using logistics::CONNECTORKIND;
using logistics::TrackElement;
using nlohmann::json;

// Ends in a slash because callers append bare file names to it.
const std::string kWorlds = std::string(FERRO_FIXTURES_DIR) + "/worlds/";

// Parses with exceptions turned off, so malformed text gives a discarded value instead of a throw.
// A file that cannot be opened leaves the text empty, which is also discarded; callers therefore
// assert on is_discarded() before they edit the result.
json ReadFixture(const std::string& pName) {
    std::ifstream in(kWorlds + pName);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str(), nullptr, false);
}

// Linear search that returns the first match, or null if no junction has the name. The network
// keeps ownership, so the pointer is good only while pWorld's network lives.
const ConnectorBase* JunctionNamed(const WorldDefinition& pWorld, const std::string& pName) {
    for (const auto& junction : pWorld.network->connectors)
        if (junction->name == pName) return junction.get();
    return nullptr;
}

// What a truck meets when no factory takes its load: the factories whose splits it passes, in
// order, and whether it reaches the harbour. Walks the live network, not the loader's plan.
struct Route {
    // Borrowed pointers into the world's factories, compared by address in the tests.
    std::vector<const FactoryController*> splits;
    // Stays false when the road simply ends or runs in a circle, so one check catches both.
    bool harbour = false;
    bool loops = false;
};

// Alternates between a road element and the junction at its end until it meets the harbour, a dead
// end or an element it has already passed. A null start gives an empty route with harbour false,
// so a missing road fails the callers' harbour check rather than crashing here.
Route FollowFallback(const TrackElement* pStart) {
    Route route;
    std::set<const TrackElement*> seen;
    for (const TrackElement* element = pStart; element != nullptr;) {
        // insert() reports false in second when the element is already in the set. Without this
        // stop a ring road would keep the walk going for ever.
        if (!seen.insert(element).second) {
            route.loops = true;
            break;
        }
        const ConnectorBase* junction = element->cross;
        // An element with no junction is a dead end; harbour stays false.
        if (junction == nullptr) break;
        // Must come before the step to the next element: the harbour junction has an outputTrack
        // too, and following it would lead past the gate to a dead end.
        if (junction->kind == CONNECTORKIND::HARBOUR) {
            route.harbour = true;
            break;
        }
        if (junction->kind == CONNECTORKIND::SPLIT)
            route.splits.push_back(static_cast<const FactoryController*>(junction->factory));
        // A split has several exits. harbourTrack is the one for a truck whose load is not wanted,
        // while factoryTracks lead to the factory's inputs; other junctions have just the one way
        // on.
        element = junction->kind == CONNECTORKIND::SPLIT ? junction->harbourTrack : junction->outputTrack;
    }
    return route;
}

// Holds the loaded world in statics so that the file is read once and not again for each test.
class WorldOne : public ::testing::Test {
  protected:
    // The definition is created before loading because the loader fills an existing object. error_
    // is static as well, so its text can be printed with the failed assertion.
    static void SetUpTestSuite() {
        world_ = new WorldDefinition();
        ASSERT_TRUE(WorldLoader::LoadWorldDefinition(FERRO_DATA_DIR, 1, *world_, error_)) << error_;
    }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    static WorldDefinition* world_;
    static std::string error_;
};
WorldDefinition* WorldOne::world_ = nullptr;
std::string WorldOne::error_;

// The position in the list matters here: it is the factory's rank and its place in the production
// chain.
TEST_F(WorldOne, HoldsTheTechChainInProductionOrderWithTheHarbourLast) {
    const WorldDefinition& world = *world_;
    EXPECT_EQ(world.worldNumber, 1);
    EXPECT_EQ(world.name, "VEVO ZARODU");
    const std::vector<std::string> names = {
        "Sand Factory",   "Silicon Smelter", "Copper Mine",    "Wire Mill",      "Oil Well",
        "Plastics Plant", "Glassworks",      "Chip Fab",       "Watch Workshop", "Board Assembly",
        "Lithium Pit",    "Battery Works",   "Phone Assembly", "Harbour"};
    // Stops the test on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(world.allFactoryConfigs.size(), names.size());

    economy::ValueLibrary balancing;
    std::string error;
    ASSERT_TRUE(economy::BalancingLoader::LoadWorld(FERRO_DATA_DIR, 1, balancing, nullptr, error)) << error;
    // The balancing needs a segment for each entry, harbour included: 14 here.
    ASSERT_EQ(balancing.SegmentCount(), static_cast<int>(names.size()));

    // Products made so far. Inputs are looked up before the factory's own output is added, so a
    // factory that consumed its own product would fail.
    std::set<int> produced;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const FactoryConfig& config = world.allFactoryConfigs[i];
        SCOPED_TRACE(config.factoryName);
        EXPECT_EQ(config.factoryName, names[i]);
        // The config must point at the very object that world.factories owns, not at a second one.
        // It is an assertion because the pointer is dereferenced further down.
        ASSERT_EQ(config.factoryController, world.factories[i].get());
        EXPECT_EQ(config.factoryProductionValues.factoryRank, static_cast<int>(i));
        // Every input is made earlier in the list (product 3 comes out of the product 2 maker).
        for (const FactoryInputValues& input : config.factoryProductionValues.inputProducts)
            EXPECT_EQ(produced.count(input.productID), 1u) << "product " << input.productID;
        produced.insert(config.factoryProductionValues.outputProductID);
        // Without this the Watch Workshop at index 8, which takes products 3 and 7, would fail: no
        // factory lists product 3 as its outputProductID.
        if (config.factoryProductionValues.outputProductID == 2) produced.insert(3);
        // A resource site is a factory without inputs. The last entry is excluded by its index, so
        // the harbour must report false whatever its input list holds.
        EXPECT_EQ(config.factoryController->isResource,
                  config.factoryProductionValues.inputProducts.empty() && i + 1 < names.size());
    }
    auto* harbour =
        dynamic_cast<harbour::HarbourController*>(world.allFactoryConfigs.back().factoryController);
    // The cast gives null if the last entry was built as a plain factory, and the checks below
    // need the harbour type.
    ASSERT_NE(harbour, nullptr);
    EXPECT_TRUE(harbour->isHarbour);
    EXPECT_EQ(harbour->GetOrderTimerKey(), "HarbourOrder_Harbour_W1");

    // Takes a list index but returns product ids, which are different numbers: index 7 is the Chip
    // Fab, and its inputs are products 2 and 5. The order is kept, so the comparisons below also
    // fix which slot takes which product; {9, 5, 7} is not sorted.
    const auto inputsOf = [&](std::size_t pIndex) {
        std::vector<int> ids;
        for (const auto& input : world.allFactoryConfigs[pIndex].factoryProductionValues.inputProducts)
            ids.push_back(input.productID);
        return ids;
    };
    EXPECT_EQ(inputsOf(7), (std::vector<int>{2, 5}));
    EXPECT_EQ(inputsOf(8), (std::vector<int>{3, 7}));
    EXPECT_EQ(inputsOf(9), (std::vector<int>{9, 5, 7}));
    EXPECT_EQ(inputsOf(12), (std::vector<int>{11, 8, 13}));
    // One more product than the 13 producing factories, because the maker of product 2 also yields
    // product 3. Ids start at 1 and the vector at 0, so products[2] is product 3.
    ASSERT_EQ(world.products.size(), 14u);
    EXPECT_EQ(world.products[2].name, "Quartz");
    EXPECT_EQ(world.products[13].name, "Smartphone");
}

TEST_F(WorldOne, ResourceSitesUnlockWithTheFactoriesThatNeedThem) {
    const WorldDefinition& world = *world_;
    for (const auto& factory : world.factories) {
        // A factory that unlocks nothing passes straight through. Otherwise each site must be a
        // resource site whose output the unlocking factory takes as an input.
        for (const FactoryController* site : factory->unlockResources) {
            ASSERT_NE(site, nullptr);
            EXPECT_TRUE(site->isResource);
            EXPECT_TRUE(factory->NeedsInputProduct(site->factoryProductionValues.outputProductID))
                << factory->factoryName << " unlocks " << site->factoryName;
        }
    }
    // The lithium pit comes with the battery works.
    const auto& battery = world.factories[11];
    // Asserted before element 0 is read. Index 11 is the Battery Works and index 10 the Lithium
    // Pit.
    ASSERT_EQ(battery->unlockResources.size(), 1u);
    EXPECT_EQ(battery->unlockResources[0], world.factories[10].get());
}

TEST_F(WorldOne, RoadsAreContinuousAndEveryInputSlotHasItsJunction) {
    WorldDefinition& world = *world_;
    ASSERT_NE(world.network, nullptr);
    // CheckNetwork returns a list of problems. Comparing it with an empty list, rather than asking
    // whether it is empty, makes a failure print the problems themselves.
    EXPECT_EQ(world.network->CheckNetwork(), std::vector<std::string>{});

    for (const auto& factory : world.factories) {
        SCOPED_TRACE(factory->factoryName);
        // The harbour is the end of the line and is not required to have an output road.
        if (!factory->isHarbour) {
            ASSERT_NE(factory->GetOutputTrack(), nullptr);
            // Trucks start where the boxes appear.
            const auto& road = factory->GetOutputTrack()->forewardTrack;
            // Compared with a small tolerance, as the point on the path is computed in floating
            // point.
            EXPECT_LT(platform::Distance(road.GetPointOnPath(0), factory->outputPosition), 1e-3f);
        }
        for (std::size_t k = 0; k < factory->inputSets.size(); ++k) {
            const logistics::ConnectorFactory* slot = factory->inputSets[k].connectorFactory;
            ASSERT_NE(slot, nullptr) << "input " << k;
            // The link must hold in both directions: the factory's set k points to the slot, and
            // the slot names the same factory and the same k. A swapped index would deliver boxes
            // to the wrong input.
            EXPECT_EQ(slot->factoryController, factory.get());
            EXPECT_EQ(slot->inputIndex, static_cast<int>(k));
            // A queue of three trucks (1.25 long each) fits on every input road.
            ASSERT_NE(slot->inputTrack, nullptr);
            // The limit works out at 3.75 units of road.
            EXPECT_GE(slot->inputTrack->forewardTrack.GetLength(), 3 * 1.25f) << slot->inputTrack->name;
            // Unloaded trucks drive on and end at the harbour's road end.
            const Route onwards = FollowFallback(slot->outputTrack);
            EXPECT_FALSE(onwards.loops);
            EXPECT_TRUE(onwards.harbour);
        }
    }
    auto* harbour = dynamic_cast<harbour::HarbourController*>(world.factories.back().get());
    int gates = 0;
    for (const auto& junction : world.network->connectors) {
        if (junction->kind != CONNECTORKIND::HARBOUR) continue;
        ++gates;
        // Compared by address: the gate must feed the harbour's own stock, not a copy of it. The
        // cast to ConnectorHarbour relies on the kind check above.
        EXPECT_EQ(static_cast<const logistics::ConnectorHarbour*>(junction.get())->stock,
                  &harbour->harbourStock);
        ASSERT_NE(junction->outputTrack, nullptr);
        // The road beyond the gate is the last one, with no junction at its end.
        EXPECT_EQ(junction->outputTrack->cross, nullptr);
    }
    EXPECT_EQ(gates, 1);
}

TEST_F(WorldOne, TrucksPassTheSplitOfEveryConsumerBeforeTheHarbour) {
    const WorldDefinition& world = *world_;
    for (const auto& supplier : world.factories) {
        if (supplier->isHarbour) continue;
        SCOPED_TRACE(supplier->factoryName);
        // One walk per supplier is enough for all its consumers, because the route collects each
        // split on the way.
        const Route route = FollowFallback(supplier->GetOutputTrack());
        EXPECT_FALSE(route.loops);
        EXPECT_TRUE(route.harbour);
        std::vector<int> products{supplier->factoryProductionValues.outputProductID};
        // The same trucks carry product 3 as well, so the consumers of both products have to lie
        // on this one route.
        if (products[0] == 2) products.push_back(3);
        for (int product : products)
            for (const auto& consumer : world.factories) {
                if (!consumer->NeedsInputProduct(product)) continue;
                // Asks only that the consumer's split is somewhere on the route; the order of the
                // splits is not tested.
                EXPECT_NE(std::find(route.splits.begin(), route.splits.end(), consumer.get()),
                          route.splits.end())
                    << consumer->factoryName << " never sees product " << product;
            }
    }
    // A split sends a truck for input k down a road that ends at input k of its own factory.
    for (const auto& junction : world.network->connectors) {
        if (junction->kind != CONNECTORKIND::SPLIT) continue;
        // The index into factoryTracks doubles as the input index, so track 0 has to end at input
        // 0, track 1 at input 1 and so on.
        for (std::size_t k = 0; k < junction->factoryTracks.size(); ++k) {
            const ConnectorBase* end = junction->factoryTracks[k]->cross;
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(end->kind, CONNECTORKIND::FACTORY);
            EXPECT_EQ(end->factoryController, junction->factory);
            EXPECT_EQ(end->inputIndex, static_cast<int>(k));
        }
    }
}

TEST_F(WorldOne, RostersWorldListTransitionsAndMap) {
    const WorldDefinition& world = *world_;
    // Every factory but the harbour needs a manager, so 14 entries call for at least 13.
    ASSERT_GE(world.managers.size(), world.factories.size() - 1);
    std::set<int> ids;
    for (const ManagerInfo& manager : world.managers) {
        SCOPED_TRACE(manager.name);
        // insert() reports false for an id already in the set, which exposes duplicates.
        EXPECT_TRUE(ids.insert(manager.id).second);
        // Brings three factors into one range. sellPrice is a gain from 1.0 to 1.5, while the
        // other two are reductions from 1.0 down to 0.5, so they are mirrored around 1: a
        // productionSpeed of 0.8 becomes 1.2.
        for (float factor : {manager.sellPrice, 2.0f - manager.productionSpeed, 2.0f - manager.upgradeCost}) {
            EXPECT_GE(factor, 1.0f);
            EXPECT_LE(factor, 1.5f + 1e-6f);
        }
        EXPECT_GE(manager.duration, 30);
        EXPECT_LE(manager.duration, 240);
        EXPECT_GE(manager.diamondCost, 10);
        EXPECT_LE(manager.diamondCost, 60);
    }

    ASSERT_EQ(world.worlds.size(), 2u);
    // Counts the factories without the harbour, hence 13 and not 14.
    EXPECT_EQ(world.worlds[0].totalFactories, 13);
    const WorldInfo& farm = world.worlds[1];
    EXPECT_EQ(farm.name, "FARM LAND");
    EXPECT_FALSE(farm.isAvailable);
    EXPECT_EQ(farm.dependentWorld, 1);
    EXPECT_EQ(farm.unlockedAtMedal, 8);

    // A transition is the consumer's input road for the supplier's product.
    ASSERT_FALSE(world.allTrackTransitions.empty());
    for (const TrackTransition& transition : world.allTrackTransitions) {
        // An empty list would let the inner loop pass without checking a thing.
        ASSERT_FALSE(transition.transitionObject.empty());
        for (const TrackElement* element : transition.transitionObject) {
            ASSERT_NE(element->cross, nullptr);
            EXPECT_EQ(element->cross->kind, CONNECTORKIND::FACTORY);
            // The road has to end at an input of the consuming factory, which is the second of the
            // pair.
            EXPECT_EQ(element->cross->factoryController, transition.secondFactory);
        }
    }

    // Sites on the hills (far up the screen), the harbour at the bottom, the map around all.
    const auto depth = [](const FactoryController* pFactory) {
        return pFactory->position.x + pFactory->position.y;
    };
    const float harbourDepth = depth(world.factories.back().get());
    for (const auto& factory : world.factories) {
        // The bounds are inclusive; a factory may stand right on the edge of the map.
        EXPECT_GE(factory->position.x, world.mapMin.x);
        EXPECT_LE(factory->position.x, world.mapMax.x);
        EXPECT_GE(factory->position.y, world.mapMin.y);
        EXPECT_LE(factory->position.y, world.mapMax.y);
        if (!factory->isHarbour) {
            EXPECT_GT(depth(factory.get()), harbourDepth);
        }
    }
    // The sand site must lie behind the smelter that follows it in the list.
    EXPECT_GT(depth(world.factories[0].get()), depth(world.factories[1].get()));
    ASSERT_NE(world.shipInTrack, nullptr);
    ASSERT_NE(world.shipOutTrack, nullptr);
    // The last point of the arrival lane is compared with the first of the departure lane. A gap
    // would make the ship jump when it changes lanes.
    EXPECT_LT(platform::Distance(world.shipInTrack->GetPointOnPath(world.shipInTrack->GetLength()),
                                 world.shipOutTrack->GetPointOnPath(0)),
              1e-3f);
}

// Both files must give the same small world of a site, a smelter and a harbour, so one set of
// checks covers the roads the loader builds itself and those spelled out in the file.
TEST(WorldLoader, TinyWorldsLoadWithGeneratedAndAuthoredRoads) {
    for (const char* file : {"tiny.json", "tiny_authored.json"}) {
        SCOPED_TRACE(file);
        WorldDefinition world;
        std::string error;
        ASSERT_TRUE(WorldLoader::LoadWorldDefinition(kWorlds + file, world, error)) << error;
        ASSERT_EQ(world.factories.size(), 3u);
        EXPECT_TRUE(world.factories[0]->isResource);
        // Compares the whole list, so the smelter must unlock the pit and nothing else.
        EXPECT_EQ(world.factories[1]->unlockResources,
                  std::vector<FactoryController*>{world.factories[0].get()});
        EXPECT_NE(dynamic_cast<harbour::HarbourController*>(world.factories[2].get()), nullptr);
        EXPECT_EQ(world.network->CheckNetwork(), std::vector<std::string>{});
        ASSERT_EQ(world.factories[1]->inputSets.size(), 1u);
        EXPECT_NE(world.factories[1]->inputSets[0].connectorFactory, nullptr);
        ASSERT_EQ(world.allTrackTransitions.size(), 1u);
        EXPECT_EQ(world.allTrackTransitions[0].transitionObject.size(), 1u);
        ASSERT_EQ(world.managers.size(), 2u);
        EXPECT_FLOAT_EQ(world.managers[1].productionSpeed, 0.8f);
        EXPECT_FLOAT_EQ(world.managers[1].sellPrice, 1.0f);
        EXPECT_EQ(world.products[0].colour, 0x8A6E4Bu);

        const Route pit = FollowFallback(world.factories[0]->GetOutputTrack());
        // Exactly one split, the smelter's, lies between the pit and the harbour.
        EXPECT_EQ(pit.splits, std::vector<const FactoryController*>{world.factories[1].get()});
        EXPECT_TRUE(pit.harbour);
    }
    WorldDefinition authored;
    std::string error;
    ASSERT_TRUE(WorldLoader::LoadWorldDefinition(kWorlds + "tiny_authored.json", authored, error)) << error;
    // The names below exist in the authored file, so this part runs on that world alone.
    const ConnectorBase* split = JunctionNamed(authored, "smelter.split");
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->kind, CONNECTORKIND::SPLIT);
    EXPECT_EQ(split->factory, authored.factories[1].get());
    EXPECT_EQ(split->harbourTrack->name, "trunk.past");
    // Two pieces of one element join end to end.
    const TrackElement* out = JunctionNamed(authored, "gate")->outputTrack;
    // The point at full length lies on the last piece. If the second piece were dropped or not
    // joined on, x would not come to 16.
    EXPECT_FLOAT_EQ(out->forewardTrack.GetPointOnPath(out->forewardTrack.GetLength()).x, 16.0f);
}

// A faulty fixture and the fragments its error must contain. All of them have to appear, in no
// particular order.
struct BadFile {
    const char* file;
    std::vector<std::string> says;
};

// Paths in the messages count from 0: /factories/1/inputProducts/0 is the first input of the
// second factory. The road faults name factories and junctions instead, because they appear only
// once the whole network is followed.
TEST(WorldLoader, FaultyFilesNameFilePathAndProblem) {
    const BadFile cases[] = {
        {"bad_unknown_product.json", {"/factories/1/inputProducts/0: unknown product id 9"}},
        {"bad_duplicate_id.json", {"/factories/1/factoryID: duplicate factoryID 0", "\"Ore Pit\""}},
        {"bad_harbour_not_last.json", {"/factories/1: the harbour must be the last entry"}},
        {"bad_no_harbour_road.json",
         {"/roads: ", "\"Smelter\" (factoryID 1) makes product 2 (Metal), which no factory takes",
          "does not reach the harbour"}},
        {"bad_broken_network.json",
         {"/roads: the road network is not continuous", "\"trunk.past\"", "junction \"smelter.join\""}},
        {"bad_missed_split.json",
         {"/roads: trucks leaving \"Ore Pit\" (factoryID 0) pass no split for \"Smelter\" (factoryID 1)",
          "product 1 (Ore)"}},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.file);
        WorldDefinition world;
        // A marker that shows whether a failed load wrote to the caller's world before it gave up.
        world.name = "untouched";
        std::string error;
        EXPECT_FALSE(WorldLoader::LoadWorldDefinition(kWorlds + bad.file, world, error));
        // rfind with position 0 can match only at the very start, so this is a prefix test: the
        // message must open with the full path of the file.
        EXPECT_EQ(error.rfind(kWorlds + bad.file + ": ", 0), 0u) << error;
        for (const std::string& part : bad.says) EXPECT_NE(error.find(part), std::string::npos) << error;
        // A refused file must leave the output as it was, with neither a new name nor half a
        // factory list.
        EXPECT_EQ(world.name, "untouched");
        EXPECT_TRUE(world.factories.empty());
    }
}

// One edit to a good document and the text the refusal must contain. change works in place on the
// copy it is handed.
struct Mutation {
    const char* what;
    std::function<void(json&)> change;
    const char* says;
};

// Faults made in the tiny world's text: the loader must refuse each with its message.
TEST(WorldLoader, RefusesBrokenWorldData) {
    // Read once and kept const; the cases work on copies of it.
    const json tiny = ReadFixture("tiny.json");
    ASSERT_FALSE(tiny.is_discarded());
    // Some edits show up at a different place from where they were made. Erasing worlds[0] moves
    // world 2 into its slot, so the message is about /worlds/0/id with "expected 1, got 2".
    // Erasing products[2] removes product 3, yet the complaint is about the factory that makes
    // product 2.
    const Mutation cases[] = {
        {"no products", [](json& j) { j.erase("products"); }, "/products: missing"},
        {"product ids out of order", [](json& j) { j["products"][1]["id"] = 5; },
         "/products/1/id: expected 2, got 5"},
        {"colour", [](json& j) { j["products"][0]["colour"] = "brown"; },
         "/products/0/colour: expected a colour \"#RRGGBB\""},
        {"product 2 without product 3", [](json& j) { j["products"].erase(2); },
         "/factories/1/outputProductID: one box of product 2 in five comes out as product 3"},
        {"rank beyond the balancing", [](json& j) { j["factories"][1]["factoryRank"] = 3; },
         "/factories/1/factoryRank: rank 3 is beyond the 3 ranks of the balancing (0 to 2)"},
        {"input made later", [](json& j) { j["factories"][1]["inputProducts"] = {2}; },
         "/factories/1/inputProducts/0: product 2 (Metal) is made by no factory before this one"},
        {"site with inputs", [](json& j) { j["factories"][0]["inputProducts"] = {1}; },
         "/factories/0/inputProducts"},
        {"factory without inputs", [](json& j) { j["factories"][1]["inputProducts"] = json::array(); },
         "/factories/1/inputProducts: a factory that is not a resource site needs at least one input"},
        {"no harbour", [](json& j) { j["factories"].erase(2); }, "/factories: no entry is the harbour"},
        {"unlocks a factory", [](json& j) { j["factories"][1]["unlockResources"] = {1}; },
         "/factories/1/unlockResources/0: \"Smelter\" is not a resource site"},
        {"position", [](json& j) { j["factories"][0]["position"] = {1}; },
         "/factories/0/position: expected a map point"},
        {"state", [](json& j) { j["factories"][0]["state"] = "OPEN"; },
         "/factories/0/state: expected \"LOCKED\" or \"UNLOCKED\""},
        {"vehicle kind", [](json& j) { j["vehicleKind"] = "bike"; }, "/vehicleKind: expected \"truck\""},
        {"roads",
         [](json& j) {
             // Replaces the whole roads object, so the generated flag goes with everything else
             // and its absence is what gets reported.
             j["roads"] = {{"trunkStart", {0, 0}}};
         },
         "/roads/generated: missing"},
        {"lanes apart",
         [](json& j) {
             // Moves only the first point of the departure lane, which breaks its join with the
             // arrival lane and leaves both lanes valid in themselves.
             j["ship"]["outTrack"]["pieces"][0]["poly"][0] = {13, -2, 0};
         },
         "/ship/outTrack: the departure lane must start where the arrival lane ends"},
        {"piece kind",
         [](json& j) {
             // The new object holds a single key that is no known kind of piece.
             j["ship"]["inTrack"]["pieces"][0] = {{"arc", {1, 2}}};
         },
         "/ship/inTrack/pieces/0: expected a piece"},
        {"too few managers", [](json& j) { j["managers"].erase(1); },
         "/managers: 1 managers for 2 factories; every factory needs its own"},
        {"duplicate manager", [](json& j) { j["managers"][1]["id"] = 1; },
         "/managers/1/id: duplicate manager id 1"},
        {"manager duration", [](json& j) { j["managers"][0]["duration"] = 0; },
         "/managers/0/duration: expected a positive number"},
        {"world missing", [](json& j) { j["worlds"].erase(0); }, "/worlds/0/id: expected 1, got 2"},
        {"own world's count", [](json& j) { j["worlds"][0]["totalFactories"] = 3; },
         "/worlds/0/totalFactories: expected 2 (the factories before the harbour), got 3"},
        {"transition pair", [](json& j) { j["trackTransitions"][0]["firstFactory"] = 2; },
         "/trackTransitions/0: \"Harbour\" (factoryID 2) supplies nothing to \"Smelter\" (factoryID 1)"},
        {"transition element", [](json& j) { j["trackTransitions"][0]["elements"] = {"F1.nowhere"}; },
         "/trackTransitions/0/elements/0: \"F1.nowhere\" is no element of the roads"},
        {"balancing", [](json& j) { j["balancing"]["timeWanted"][1] = "soon"; }, "/balancing/timeWanted/1"},
    };
    for (const Mutation& mutation : cases) {
        SCOPED_TRACE(mutation.what);
        // A fresh copy for each case; otherwise the edits would pile up and an earlier fault could
        // hide the one under test.
        json broken = tiny;
        mutation.change(broken);
        WorldDefinition world;
        std::string error;
        // The document is already parsed, so the file name serves here to label the messages,
        // which must begin with it.
        EXPECT_FALSE(WorldLoader::LoadWorldJson(broken, "tiny.json", world, error));
        EXPECT_EQ(error.rfind("tiny.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(mutation.says), std::string::npos) << error;
    }
    // The untouched text loads, so every refusal above is the change's doing.
    WorldDefinition world;
    std::string error;
    EXPECT_TRUE(WorldLoader::LoadWorldJson(tiny, "tiny.json", world, error)) << error;
}

// These faults need roads written out in the file, since they break single elements and junctions
// by name. Junction 1 is smelter.split and junction 2 is smelter.join, so turning junction 2 into
// a harbour makes two with the gate.
TEST(WorldLoader, AuthoredRoadFaults) {
    const json tiny = ReadFixture("tiny_authored.json");
    ASSERT_FALSE(tiny.is_discarded());
    const Mutation cases[] = {
        {"unknown junction", [](json& j) { j["roads"]["elements"][0]["cross"] = "nowhere"; },
         "/roads/elements/0: element \"pit.out\" ends at unknown junction \"nowhere\""},
        {"unknown exit", [](json& j) { j["roads"]["junctions"][2]["outputTrack"] = "gone"; },
         "/roads/junctions/2: outputTrack \"gone\" of junction \"smelter.join\" is no element of the roads"},
        {"duplicate element", [](json& j) { j["roads"]["elements"][1]["name"] = "pit.out"; },
         "duplicate element name \"pit.out\""},
        {"slot wired to another input", [](json& j) { j["roads"]["junctions"][1]["inputIndex"] = 1; },
         "junction \"smelter.split\": factory track 0 \"smelter.in0\" does not end at input 0 of "
         "\"Smelter\""},
        {"no output road", [](json& j) { j["roads"]["outputTracks"].erase(1); },
         "/roads: \"Smelter\" (factoryID 1) has no output road"},
        {"two harbours", [](json& j) { j["roads"]["junctions"][2]["kind"] = "harbour"; },
         "/roads: expected exactly one harbour junction, found 2"},
        {"stuck at a connection",
         [](json& j) {
             // The new junction has no outputTrack, so a truck that reached it would have nowhere
             // to go. The wiring still names known things, and the fault comes to light only by
             // following the trucks.
             j["roads"]["junctions"][2] = {
                 {"name", "smelter.join"}, {"kind", "onlyConnect"}, {"position", {0, 4}}, {"factoryID", 1}};
         },
         "would stop for good at \"smelter.join\""},
        {"a piece without points",
         [](json& j) {
             // A straight piece needs a start and an end, and this one gets a single point.
             j["roads"]["elements"][0]["pieces"][0] = {{"linear", {{0, 18}}}};
         },
         "/roads/elements/0/pieces/0/linear: expected 2 points, got 1"},
    };
    for (const Mutation& mutation : cases) {
        SCOPED_TRACE(mutation.what);
        json broken = tiny;
        mutation.change(broken);
        WorldDefinition world;
        std::string error;
        EXPECT_FALSE(WorldLoader::LoadWorldJson(broken, "tiny_authored.json", world, error));
        // Looks for the text anywhere in the message, because several entries leave out the path
        // in front.
        EXPECT_NE(error.find(mutation.says), std::string::npos) << error;
    }
}

TEST(WorldLoader, MissingFilesAreReported) {
    WorldDefinition world;
    std::string error;
    // This overload takes the path of a file. The one below takes a data directory and a world
    // number and adds /worlds/2.json itself, so the error must show the path it built.
    EXPECT_FALSE(WorldLoader::LoadWorldDefinition(kWorlds + "missing.json", world, error));
    EXPECT_NE(error.find("missing.json: cannot be read"), std::string::npos) << error;

    EXPECT_FALSE(WorldLoader::LoadWorldDefinition(FERRO_FIXTURES_DIR, 2, world, error));
    EXPECT_NE(error.find("/worlds/2.json: cannot be read"), std::string::npos) << error;
}

// One read of the world file gives the same library, settings and world as its two readers alone,
// and a file either reader refuses hands out nothing.
TEST(WorldLoader, OneReadFeedsTheCurvesAndTheWorld) {
    WorldDefinition world;
    economy::ValueLibrary library;
    core::GeneralLibrary general;
    std::string error;
    // The general settings go in by pointer because they are optional: the balancing reader is
    // called with null for them in the world 1 test.
    ASSERT_TRUE(WorldLoader::LoadWorld(FERRO_DATA_DIR, 1, world, library, &general, error)) << error;
    economy::ValueLibrary alone;
    core::GeneralLibrary generalAlone;
    WorldDefinition worldAlone;
    ASSERT_TRUE(economy::BalancingLoader::LoadWorld(FERRO_DATA_DIR, 1, alone, &generalAlone, error)) << error;
    ASSERT_TRUE(WorldLoader::LoadWorldDefinition(FERRO_DATA_DIR, 1, worldAlone, error)) << error;
    EXPECT_EQ(library.worldNumber, alone.worldNumber);
    EXPECT_EQ(library.allPrestige.size(), alone.allPrestige.size());
    EXPECT_EQ(library.SegmentCount(), alone.SegmentCount());
    // Exact equality is fine for this value, as both sides are read from the same text in the same
    // way.
    EXPECT_EQ(general.idleCashMultiplier, generalAlone.idleCashMultiplier);
    EXPECT_EQ(world.worldNumber, 1);
    EXPECT_EQ(world.allFactoryConfigs.size(), worldAlone.allFactoryConfigs.size());

    // 9.json claims to be world 8; 2.json does not exist.
    const std::string fixtures = FERRO_FIXTURES_DIR + std::string("/balancing");
    // Remembered from the good load. The two failing calls below reuse the filled objects, so any
    // partial write would show against this count and the library's world number.
    const std::size_t factories = world.allFactoryConfigs.size();
    // Here the file exists and is readable, but its own world number contradicts its name, so it
    // must be refused even so.
    EXPECT_FALSE(WorldLoader::LoadWorld(fixtures, 9, world, library, &general, error));
    EXPECT_NE(error.find("/worlds/9.json: /world: expected 9 (the file's own number), got 8"),
              std::string::npos)
        << error;
    EXPECT_FALSE(WorldLoader::LoadWorld(fixtures, 2, world, library, &general, error));
    EXPECT_NE(error.find("/worlds/2.json: cannot be read"), std::string::npos) << error;
    EXPECT_EQ(world.allFactoryConfigs.size(), factories);
    EXPECT_EQ(library.worldNumber, 1);
}

// Sites that come after a factory in the list join the trunk behind that factory's split, so a
// later consumer still sees them; the first sites enter at the head of the trunk.
TEST(WorldBuilder, SitesJoinTheTrunkAfterTheLastStationBeforeThem) {
    // Entries 0 and 2 are sites without inputs, 1 and 3 are stations, and 4 is the harbour. Site 2
    // stands between the two stations in the list, which is the case under test.
    std::vector<FactoryLayout> layout = {
        {0, {0, 30, 0}, false, {}, std::nullopt},  {1, {0, 20, 0}, false, {1}, std::nullopt},
        {2, {20, 30, 0}, false, {}, std::nullopt}, {3, {10, 10, 0}, false, {3, 2}, std::nullopt},
        {4, {0, 0, 0}, true, {}, std::nullopt},
    };
    RoadPlan plan;
    std::vector<FactoryPlaces> places;
    std::string error;
    ASSERT_TRUE(WorldBuilder::BuildRoads(layout, {}, plan, places, error)) << error;
    // Looks up where a road of the plan ends. An unknown name gives a readable text instead of an
    // empty string, so a missing road is obvious in the failure output.
    const auto crossOf = [&](const std::string& pElement) {
        for (const RoadElement& element : plan.elements)
            if (element.name == pElement) return element.cross;
        return std::string("(no such element)");
    };
    // No station comes before site 0, so it enters at the head. Site 2 follows station 1 and
    // shares that station's join; its boxes still pass station 3, but not station 1.
    EXPECT_EQ(crossOf(WorldBuilder::OutputRoadName(0)), "trunk.head");
    EXPECT_EQ(crossOf(WorldBuilder::OutputRoadName(2)), "F1.join");
    EXPECT_EQ(crossOf(WorldBuilder::OutputRoadName(1)), "F1.join");
    EXPECT_EQ(crossOf(WorldBuilder::OutputRoadName(3)), "F3.join");
    // Slots count from 0, so this is the second input of factory 3.
    EXPECT_EQ(crossOf(WorldBuilder::InputRoadName(3, 1)), "F3.slot1");
    ASSERT_EQ(places.size(), layout.size());
    EXPECT_EQ(places[3].slotPositions.size(), 2u);

    // Puts the harbour at index 3 with a factory behind it, which breaks the order the builder
    // relies on.
    std::swap(layout[3], layout[4]);
    EXPECT_FALSE(WorldBuilder::BuildRoads(layout, {}, plan, places, error));
    EXPECT_NE(error.find("harbour must be the last"), std::string::npos) << error;
}

}  // namespace
}  // namespace ferro::factories
