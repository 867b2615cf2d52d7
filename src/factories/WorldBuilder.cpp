#include "factories/WorldBuilder.h"

#include <cmath>
#include <utility>

namespace ferro::factories {

using logistics::CONNECTORKIND;
using platform::Vec3;

namespace {

const float kInvSqrt2 = 1.0f / std::sqrt(2.0f);
// Downhill on the map, and across the screen to the right.
const Vec3 kDownhill{-kInvSqrt2, -kInvSqrt2, 0};

Vec3 Flat(Vec3 pV) {
    return {pV.x, pV.y, 0};
}

Vec3 Unit(Vec3 pV, Vec3 pFallback) {
    const float length = platform::Length(pV);
    return length > 1e-4f ? pV * (1.0f / length) : pFallback;
}

// Perpendicular on the ground, a quarter turn counter-clockwise.
Vec3 Perpendicular(Vec3 pV) {
    return {-pV.y, pV.x, 0};
}

RoadPiece Linear(Vec3 pFrom, Vec3 pTo) {
    return {ROADPIECE::LINEAR, {pFrom, pTo}};
}

// A bend leaving pFrom along pLeave and arriving at pTo heading pArrive; the handles are a
// third of the way, which keeps the curve close to a circular arc for right angles.
RoadPiece Bend(Vec3 pFrom, Vec3 pLeave, Vec3 pTo, Vec3 pArrive) {
    const float third = platform::Distance(pFrom, pTo) / 3.0f;
    return {ROADPIECE::CUBIC, {pFrom, pFrom + pLeave * third, pTo - pArrive * third, pTo}};
}

std::string Id(int pFactoryID) {
    return "F" + std::to_string(pFactoryID);
}

// A station of the trunk: a factory with inputs, the road point in front of it and the
// direction the trunk runs there.
struct Station {
    std::size_t entry = 0;
    Vec3 roadPoint;
    Vec3 toRoad;     // unit, from the building towards the trunk
    Vec3 direction;  // unit, along the trunk
    Vec3 split, join;
};

}  // namespace

FactoryPlaces WorldBuilder::DefaultPlaces(Vec3 pPosition, int pInputCount) {
    FactoryPlaces places;
    places.outputPosition = pPosition + kDownhill * 1.2f;
    const Vec3 across = Perpendicular(kDownhill);
    for (int k = 0; k < pInputCount; ++k) {
        const float offset = (static_cast<float>(k) - 0.5f * static_cast<float>(pInputCount - 1)) * 0.9f;
        places.slotPositions.push_back(pPosition - kDownhill * 1.0f + across * offset);
    }
    places.moneyAnchor = pPosition + Vec3{0, 0, 2};
    return places;
}

bool WorldBuilder::BuildRoads(const std::vector<FactoryLayout>& pLayout, const RoadLayoutOptions& pOptions,
                              RoadPlan& pPlan, std::vector<FactoryPlaces>& pPlaces, std::string& pError) {
    if (pLayout.empty() || !pLayout.back().isHarbour) {
        pError = "the harbour must be the last factory of the list; the roads lead to it";
        return false;
    }
    for (std::size_t i = 0; i + 1 < pLayout.size(); ++i) {
        if (pLayout[i].isHarbour) {
            pError = "the harbour must be the last factory of the list";
            return false;
        }
    }

    RoadPlan plan;
    std::vector<FactoryPlaces> places(pLayout.size());
    const FactoryLayout& harbour = pLayout.back();
    const Vec3 gate = harbour.roadPoint ? *harbour.roadPoint : harbour.position - kDownhill * kRoadDistance;

    std::vector<Station> stations;
    for (std::size_t i = 0; i + 1 < pLayout.size(); ++i) {
        const FactoryLayout& factory = pLayout[i];
        if (factory.inputProducts.empty()) continue;
        Station station;
        station.entry = i;
        station.roadPoint =
            factory.roadPoint ? *factory.roadPoint : factory.position + kDownhill * kRoadDistance;
        station.toRoad = Unit(Flat(station.roadPoint - factory.position), kDownhill);
        stations.push_back(station);
    }

    // The trunk passes straight across each building's front, in the sense that leads on to
    // the next station.
    for (std::size_t s = 0; s < stations.size(); ++s) {
        Station& station = stations[s];
        const Vec3 previous = s > 0 ? stations[s - 1].roadPoint : station.roadPoint;
        const Vec3 next = s + 1 < stations.size() ? stations[s + 1].roadPoint : gate;
        Vec3 across = Perpendicular(station.toRoad);
        if (platform::Dot(across, next - previous) < 0) across = across * -1.0f;
        station.direction = across;
        station.split = station.roadPoint - across * kSplitBefore;
        station.join = station.roadPoint + across * kJoinAfter;
    }

    const std::string headName = "trunk.head";
    Vec3 head;
    Vec3 headDirection;
    if (!stations.empty()) {
        headDirection = stations.front().direction;
        head = pOptions.trunkStart ? *pOptions.trunkStart : stations.front().split - headDirection * 4.0f;
    } else {
        head = pOptions.trunkStart ? *pOptions.trunkStart : gate - kDownhill * 4.0f;
        headDirection = Unit(Flat(gate - head), kDownhill);
    }
    const Vec3 gateDirection = Unit(Flat(gate - (stations.empty() ? head : stations.back().join)), kDownhill);

    plan.junctions.push_back({headName, CONNECTORKIND::JOIN, head, -1, 0, {}, "", "", ""});
    std::size_t trunkCount = 0;
    auto nextTrunkName = [&trunkCount] { return "trunk." + std::to_string(trunkCount++); };

    // From the head, station by station, to the harbour's gate.
    std::size_t fromJunction = 0;
    Vec3 fromPoint = head;
    Vec3 fromDirection = headDirection;
    for (const Station& station : stations) {
        const FactoryLayout& factory = pLayout[station.entry];
        const std::string id = Id(factory.factoryID);
        const Vec3 t = station.direction;
        const Vec3 n = station.toRoad;

        const std::string approach = nextTrunkName();
        plan.junctions[fromJunction].outputTrack = approach;
        plan.elements.push_back(
            {approach, {Bend(fromPoint, fromDirection, station.split, t)}, id + ".split"});

        const std::string past = nextTrunkName();
        RoadJunction split{
            id + ".split", CONNECTORKIND::SPLIT, station.split, factory.factoryID, 0, {}, past, "", ""};
        plan.elements.push_back({past, {Linear(station.split, station.join)}, id + ".join"});

        // The building's front, between it and the trunk.
        FactoryPlaces& own = places[station.entry];
        const float depth = platform::Distance(Flat(station.roadPoint), Flat(factory.position));
        const Vec3 front = factory.position + n * (depth * 0.45f);
        own.outputPosition = front + t * 0.9f;
        own.moneyAnchor = factory.position + Vec3{0, 0, 2};
        for (std::size_t k = 0; k < factory.inputProducts.size(); ++k) {
            const int slot = static_cast<int>(k);
            const float along = 0.6f + 0.9f * static_cast<float>(k);
            const Vec3 unload = front - t * along;
            own.slotPositions.push_back(factory.position + n * (depth * 0.2f) - t * along);

            const std::string in = InputRoadName(factory.factoryID, slot);
            const std::string exit = id + ".exit" + std::to_string(slot);
            const std::string slotName = id + ".slot" + std::to_string(slot);
            split.factoryTracks.push_back(in);
            // Trucks turn off towards the building and drive up to the slot facing it.
            plan.elements.push_back({in, {Bend(station.split, t, unload, n * -1.0f)}, slotName});
            plan.elements.push_back({exit, {Bend(unload, Unit(n + t, t), station.join, t)}, id + ".join"});
            plan.junctions.push_back(
                {slotName, CONNECTORKIND::FACTORY, unload, factory.factoryID, slot, {}, "", exit, in});
        }
        plan.junctions.push_back(split);

        const std::string out = OutputRoadName(factory.factoryID);
        plan.elements.push_back({out, {Bend(own.outputPosition, n, station.join, t)}, id + ".join"});
        plan.outputs.push_back({factory.factoryID, out});

        plan.junctions.push_back({id + ".join", CONNECTORKIND::JOIN, station.join, -1, 0, {}, "", "", ""});
        fromJunction = plan.junctions.size() - 1;
        fromPoint = station.join;
        fromDirection = t;
    }

    const std::string gateName = "harbour.gate";
    const std::string toGate = nextTrunkName();
    plan.junctions[fromJunction].outputTrack = toGate;
    plan.elements.push_back({toGate, {Bend(fromPoint, fromDirection, gate, gateDirection)}, gateName});

    const std::string leaving = "harbour.out";
    const Vec3 roadEnd = pOptions.roadEnd ? *pOptions.roadEnd : gate + gateDirection * 8.0f;
    plan.elements.push_back({leaving, {{ROADPIECE::POLY, {gate, gate + gateDirection * 2.0f, roadEnd}}}, ""});
    plan.junctions.push_back(
        {gateName, CONNECTORKIND::HARBOUR, gate, harbour.factoryID, 0, {}, "", leaving, ""});
    places.back().outputPosition = gate;
    places.back().moneyAnchor = harbour.position + Vec3{0, 0, 2};

    // Resource sites: downhill to the last join before them in the list, so that their trucks
    // meet every consumer's split. A valid list starts with a site (the first consumer needs a
    // supplier before it), so something always enters at the head.
    for (std::size_t i = 0; i + 1 < pLayout.size(); ++i) {
        const FactoryLayout& site = pLayout[i];
        if (!site.inputProducts.empty()) continue;
        Vec3 target = head;
        std::string targetName = headName;
        for (const Station& station : stations) {
            if (station.entry > i) break;
            target = station.join;
            targetName = Id(pLayout[station.entry].factoryID) + ".join";
        }
        FactoryPlaces& own = places[i];
        own.outputPosition = site.position + kDownhill * 1.2f;
        own.moneyAnchor = site.position + Vec3{0, 0, 2};
        const std::string out = OutputRoadName(site.factoryID);
        plan.elements.push_back({out, {Bend(own.outputPosition, kDownhill, target, kDownhill)}, targetName});
        plan.outputs.push_back({site.factoryID, out});
    }

    pPlan = std::move(plan);
    pPlaces = std::move(places);
    return true;
}

}  // namespace ferro::factories
