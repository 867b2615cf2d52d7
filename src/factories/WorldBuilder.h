#pragma once
#include <optional>
#include <string>
#include <vector>

#include "logistics/ConnectorBase.h"
#include "platform/Vec.h"

namespace ferro::factories {

// The road network of a world as plain data: what the world file authors, or what the builder
// generates from the factory layout. The world loader turns it into track elements and junctions.
enum class ROADPIECE { CUBIC, LINEAR, POLY };

struct RoadPiece {
    ROADPIECE kind = ROADPIECE::CUBIC;
    // CUBIC: P0, C1, C2, P3; LINEAR: from, to; POLY: the nodes.
    std::vector<platform::Vec3> points;
};

struct RoadElement {
    std::string name;
    std::vector<RoadPiece> pieces;
    // The junction at the end; empty when the road ends there (vehicles leave the world).
    std::string cross;
};

struct RoadJunction {
    std::string name;
    logistics::CONNECTORKIND kind = logistics::CONNECTORKIND::JOIN;
    platform::Vec3 position;
    // SPLIT: the factory served; FACTORY: the factory unloaded into; ONLYCONNECT: the one met.
    int factoryID = -1;
    int inputIndex = 0;
    std::vector<std::string> factoryTracks;
    std::string harbourTrack;
    std::string outputTrack;
    std::string inputTrack;
};

// The road a factory's products leave on.
struct FactoryRoad {
    int factoryID = 0;
    std::string outputTrack;
};

struct RoadPlan {
    std::vector<RoadElement> elements;
    std::vector<RoadJunction> junctions;
    std::vector<FactoryRoad> outputs;
};

// What the builder needs of one entry of the production list.
struct FactoryLayout {
    int factoryID = 0;
    platform::Vec3 position;
    bool isHarbour = false;
    std::vector<int> inputProducts;
    // Where the road passes the building (consumers) or the harbour's gate; the builder picks
    // a point downhill of the building when absent.
    std::optional<platform::Vec3> roadPoint;
};

// The points of a building that the rules use: where its boxes appear, where input containers
// sit, where the "+$" rises.
struct FactoryPlaces {
    platform::Vec3 outputPosition;
    std::vector<platform::Vec3> slotPositions;
    platform::Vec3 moneyAnchor;
};

struct RoadLayoutOptions {
    // Where the trunk begins (the roads of the first resource sites meet there).
    std::optional<platform::Vec3> trunkStart;
    // Where the harbour's road ends; vehicles that get there leave the world.
    std::optional<platform::Vec3> roadEnd;
};

// Generates a world's roads from its factory layout, so that nobody has to author every curve.
//
// The map is the isometric ground: the screen shows x + y upwards (far away, the hills) and
// x - y to the right; downhill is (-1, -1). Every factory with inputs is a station on one trunk
// that runs from the hills to the harbour in production order: the trunk first meets the
// station's split, whose factory tracks lead to the building's input slots, then its join,
// where the factory's own output road and its slots' exits come back in. A resource site's
// road runs downhill to the join of the last station before it in production order (or to the
// head of the trunk), so it meets the split of every factory that can consume its product,
// since consumers always come later in the list. The trunk ends at the harbour's gate, whose
// output road runs on to the road end.
class WorldBuilder {
  public:
    // How far the trunk passes downhill of a building when the layout does not say.
    static constexpr float kRoadDistance = 3.0f;
    // The trunk's straight run past a station: from the split upstream of the building to the
    // join downstream of it; long enough for a queue of three trucks on every input road.
    static constexpr float kSplitBefore = 6.0f;
    static constexpr float kJoinAfter = 2.5f;

    // pLayout is the production list with the harbour last. Fails (with pError saying why) only
    // on a layout it cannot lay roads for: no harbour, or the harbour not last.
    static bool BuildRoads(const std::vector<FactoryLayout>& pLayout, const RoadLayoutOptions& pOptions,
                           RoadPlan& pPlan, std::vector<FactoryPlaces>& pPlaces, std::string& pError);

    // The building's points for a world whose roads are authored: boxes appear downhill of the
    // building, input slots sit side by side uphill of it.
    static FactoryPlaces DefaultPlaces(platform::Vec3 pPosition, int pInputCount);

    // Names the builder gives, so that world data (road transitions) can refer to them.
    static std::string OutputRoadName(int pFactoryID) { return "F" + std::to_string(pFactoryID) + ".out"; }
    static std::string InputRoadName(int pFactoryID, int pSlot) {
        return "F" + std::to_string(pFactoryID) + ".in" + std::to_string(pSlot);
    }
};

}  // namespace ferro::factories
