/*
 * Exercises three jobs of the track classes: finding the gap to the vehicle ahead on one element,
 * walking from element to element by distance, and listing the faults of a network as text. An
 * element points at the connector on its end through cross, and the connector leads on through
 * outputTrack or harbourTrack. The walk follows these links and spends each element's length as it
 * leaves it. The check also compares end points with junction positions, so the tests wire both
 * the pointers and the positions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logistics/BezierLine.h"
#include "logistics/BezierLinePoly.h"
#include "logistics/ConnectorBase.h"
#include "logistics/TrackElement.h"
#include "logistics/TrackNetwork.h"
#include "logistics/Vehicle.h"

using namespace ferro;
using logistics::ConnectorBase;
using logistics::CONNECTORKIND;
using logistics::TrackElement;
using logistics::TrackNetwork;
using logistics::Vehicle;
using platform::Vec3;

namespace {

// A straight run between nodes; its length is exact, which keeps the walks easy to read.
void SetStraight(TrackElement& pElement, Vec3 pFrom, Vec3 pTo) {
    auto poly = std::make_unique<logistics::BezierLinePoly>();
    poly->nodes = {pFrom, pTo};
    // Clearing first lets the helper run again on an element that already has a piece, as
    // SoundNetworkHasNoMessages does with D.
    pElement.forewardTrack.bezierLines.clear();
    pElement.forewardTrack.bezierLines.push_back(std::move(poly));
    pElement.forewardTrack.CalculateLength();
}

}  // namespace

// The list runs from front to rear, and the gap is the position of the entry before minus the
// vehicle's own: 8 - 5 = 3 for middle, 5 - 1 = 4 for last. A vehicle with nobody before it, one
// missing from the list and null all answer -1 with a null vehicle in front.
TEST(TrackElement, DistanceToVehicleInFrontSeesOnlyItsOwnElement) {
    Vehicle lead, middle, last, stranger, onNext;
    lead.currentPosition = 8;
    middle.currentPosition = 5;
    last.currentPosition = 1;
    // Position 7 falls between lead and middle, so a search by position instead of by identity
    // would find lead ahead of it.
    stranger.currentPosition = 7;
    onNext.currentPosition = 0.5f;
    TrackElement road("road"), next("next");
    road.trackVehicles = {&lead, &middle, &last};
    next.trackVehicles = {&onNext};

    struct Case {
        Vehicle* vehicle;
        float distance;
        Vehicle* inFront;
    };
    const Case cases[] = {
        {&lead, -1, nullptr},  // first on its element, although a vehicle is ahead on the next one
        {&middle, 3, &lead},  {&last, 4, &middle}, {&stranger, -1, nullptr}, {nullptr, -1, nullptr},
    };
    for (const Case& c : cases) {
        // Starts as a real vehicle, so a null result proves that the call writes the output even
        // when it finds nothing.
        Vehicle* inFront = &stranger;
        EXPECT_EQ(road.GetDistanceToVehicleInFront(c.vehicle, inFront), c.distance);
        EXPECT_EQ(inFront, c.inFront);
        // A remembered place, right or stale in either direction, changes nothing.
        for (std::size_t hint : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{9}}) {
            Vehicle* hinted = &stranger;
            EXPECT_EQ(road.GetDistanceToVehicleInFront(c.vehicle, hinted, hint), c.distance)
                << "hint " << hint;
            EXPECT_EQ(hinted, c.inFront) << "hint " << hint;
        }
    }
}

// Six vehicles stand at 10, 9, down to 5, and the tail is at index 5. Each pass removes the front
// one after the lookup, so on the next call the hint is one too high and the lookup has to correct
// it: 5 becomes 4, then 3, and so on to 0.
TEST(TrackElement, TheRememberedPlaceFollowsAQueueMovingUp) {
    std::vector<Vehicle> queue(6);
    TrackElement road("road");
    for (std::size_t i = 0; i < queue.size(); ++i) {
        queue[i].currentPosition = 10.0f - static_cast<float>(i);
        road.trackVehicles.push_back(&queue[i]);
    }
    Vehicle& tail = queue.back();
    std::size_t hint = 5;
    for (std::size_t left = 0; left < 5; ++left) {
        Vehicle* inFront = nullptr;
        EXPECT_FLOAT_EQ(road.GetDistanceToVehicleInFront(&tail, inFront, hint), 1.0f);
        EXPECT_EQ(inFront, &queue[queue.size() - 2]);
        EXPECT_EQ(hint, road.trackVehicles.size() - 1);
        road.trackVehicles.erase(road.trackVehicles.begin());  // the front vehicle leaves
    }
    Vehicle* inFront = &tail;
    EXPECT_EQ(road.GetDistanceToVehicleInFront(&tail, inFront, hint), -1.0f);
    EXPECT_EQ(inFront, nullptr);
    EXPECT_EQ(hint, 0u);
}

namespace {

// A -> join -> B -> split (harbour side C, factory side F) ; C -> harbour junction -> D;
// E is a road that simply ends. Lengths: A 3, B 4, C 5, F 2, D 6, E 1.
struct WalkFixture {
    // Declared before the pointers, because members are initialised in declaration order and these
    // initialisers call it. The pointers are used after further AddElement calls, so elements must
    // keep their addresses as the network grows.
    TrackNetwork network;
    TrackElement* a = &network.AddElement("A");
    TrackElement* b = &network.AddElement("B");
    TrackElement* c = &network.AddElement("C");
    TrackElement* f = &network.AddElement("F");
    TrackElement* d = &network.AddElement("D");
    TrackElement* e = &network.AddElement("E");

    WalkFixture() {
        SetStraight(*a, {0, 0, 0}, {3, 0, 0});
        SetStraight(*b, {3, 0, 0}, {7, 0, 0});
        SetStraight(*c, {7, 0, 0}, {12, 0, 0});
        SetStraight(*f, {7, 0, 0}, {7, 2, 0});
        SetStraight(*d, {12, 0, 0}, {18, 0, 0});
        SetStraight(*e, {0, 5, 0}, {1, 5, 0});
        ConnectorBase& join = network.AddConnector(CONNECTORKIND::JOIN, "join");
        join.position = {3, 0, 0};
        join.outputTrack = b;
        a->cross = &join;
        ConnectorBase& split = network.AddConnector(CONNECTORKIND::SPLIT, "split");
        split.position = {7, 0, 0};
        // C and F both start at the split, so a walk of 8 from A would leave a rest of 1 on
        // either; only the element returned shows which side was taken.
        split.factoryTracks = {f};
        split.harbourTrack = c;
        b->cross = &split;
        ConnectorBase& harbour = network.AddConnector(CONNECTORKIND::HARBOUR, "harbour");
        harbour.position = {12, 0, 0};
        // D is a valid way on, so a walk that stops here stops because of the junction's kind and
        // not for want of a track.
        harbour.outputTrack = d;
        c->cross = &harbour;
    }
};

}  // namespace

// While the distance is greater than an element's length, the walk subtracts that length and moves
// on: 8 from A leaves 5 on B, then 1 on C. Equality stays put, so 12 from A is the end of C. A
// walk that can't go on returns null and hands back the full distance asked for, 12.5 and not the
// 0.5 left over.
TEST(TrackNetwork, WalksByDistanceThroughJoinsAndSplits) {
    WalkFixture w;
    struct Case {
        const char* name;
        TrackElement* start;
        float distance;
        TrackElement* found;
        float rest;
    };
    const Case cases[] = {
        {"inside the start", w.a, 2, w.a, 2},
        {"exactly its end stays on it", w.a, 3, w.a, 3},
        {"negative stays on the start", w.a, -1, w.a, -1},
        {"over a join", w.a, 5, w.b, 2},
        {"over a split to the harbour side", w.a, 8, w.c, 1},
        {"to the end of the harbour side", w.a, 12, w.c, 5},
        {"starting on a later element", w.b, 4.5f, w.c, 0.5f},
        {"a harbour junction ends the walk", w.a, 12.5f, nullptr, 12.5f},
        {"a road end ends the walk", w.e, 3, nullptr, 3},
        {"no start", nullptr, 1, nullptr, 1},
    };
    for (const Case& c : cases) {
        float rest = -99;
        EXPECT_EQ(TrackNetwork::GetTrackElementByDistance(c.start, c.distance, rest), c.found) << c.name;
        EXPECT_FLOAT_EQ(rest, c.rest) << c.name;
    }
}

TEST(TrackNetwork, SplitWithoutHarbourSideEndsTheWalk) {
    WalkFixture w;
    w.b->cross->harbourTrack = nullptr;
    float rest = 0;
    EXPECT_EQ(TrackNetwork::GetTrackElementByDistance(w.a, 8, rest), nullptr);
    EXPECT_EQ(rest, 8.0f);
}

// A has no pieces and leads back to itself, so each round takes nothing off the distance of 1.
// Subtracting until the rest fits would never finish; the walk has to give up and return null.
TEST(TrackNetwork, LoopWithoutLengthDoesNotHang) {
    TrackNetwork network;
    TrackElement& a = network.AddElement("A");
    ConnectorBase& join = network.AddConnector(CONNECTORKIND::JOIN, "join");
    join.outputTrack = &a;
    a.cross = &join;
    float rest = 0;
    EXPECT_EQ(TrackNetwork::GetTrackElementByDistance(&a, 1, rest), nullptr);
}

TEST(TrackNetwork, SoundNetworkHasNoMessages) {
    WalkFixture w;
    // Within the tolerance, and a spline element whose ends meet its junctions.
    SetStraight(*w.d, {12.005f, 0, 0}, {18, 0, 0});
    TrackElement& curve = w.network.AddElement("curve");
    curve.forewardTrack.easySpline2D = platform::Spline2D({{18, 0}, {20, 1}, {22, 0}});
    ConnectorBase& end = w.network.AddConnector(CONNECTORKIND::JOIN, "end");
    end.position = {18, 0, 0};
    end.outputTrack = &curve;
    w.d->cross = &end;
    // This kind may lack an outputTrack without a message, unlike the FACTORY junction in the next
    // test.
    ConnectorBase& stop = w.network.AddConnector(CONNECTORKIND::ONLYCONNECT, "stop");
    stop.position = {22, 0, 0};
    curve.cross = &stop;

    EXPECT_EQ(w.network.CheckNetwork(), std::vector<std::string>{});
}

// Element faults come first, in the order the elements were added, then junction faults in the
// order of the junctions. Gaps between an end and a junction belong to the second group, which is
// why A's message follows X's.
TEST(TrackNetwork, CheckNamesEveryFault) {
    TrackNetwork network;
    TrackElement outsider("outsider");
    ConnectorBase elsewhere(CONNECTORKIND::JOIN, "elsewhere");

    TrackElement& a = network.AddElement("A");
    TrackElement& b = network.AddElement("B");
    TrackElement& f0 = network.AddElement("F0");
    TrackElement& e = network.AddElement("E");
    TrackElement& unnamed = network.AddElement("");
    TrackElement& x = network.AddElement("X");
    SetStraight(a, {0, 0, 0}, {2.5f, 0, 0});
    SetStraight(b, {3.5f, 0, 0}, {7, 0, 0});
    SetStraight(f0, {7, 0, 0}, {7, 3, 0});
    SetStraight(x, {0, 9, 0}, {1, 9, 0});
    auto handleless = std::make_unique<logistics::BezierLine>();
    handleless->point1 = Vec3{0, 0, 0};
    unnamed.forewardTrack.bezierLines.push_back(std::move(handleless));
    x.cross = &elsewhere;

    ConnectorBase& j1 = network.AddConnector(CONNECTORKIND::JOIN, "J1");
    j1.position = {3, 0, 0};
    j1.outputTrack = &b;
    a.cross = &j1;
    e.cross = &j1;
    ConnectorBase& split = network.AddConnector(CONNECTORKIND::SPLIT, "S");
    split.position = {7, 0, 0};
    split.factoryTracks = {&f0, nullptr};
    b.cross = &split;
    ConnectorBase& harbour = network.AddConnector(CONNECTORKIND::HARBOUR, "H");
    harbour.outputTrack = &outsider;
    ConnectorBase& factory = network.AddConnector(CONNECTORKIND::FACTORY, "FJ");
    // F0's cross was never set, so this link exists in one direction only.
    factory.inputTrack = &f0;

    const std::vector<std::string> expected = {
        "Track element \"E\" has an empty segment.",
        "Track element #4 (element without a name): piece 0 is missing a handle.",
        "Track element \"X\" ends at a junction that is not part of the network.",
        "Track element \"A\" ends at (2.50, 0.00, 0.00), 0.50 away from junction \"J1\" at (3.00, 0.00, "
        "0.00).",
        "Track element \"B\" starts at (3.50, 0.00, 0.00), 0.50 away from junction \"J1\" at (3.00, 0.00, "
        "0.00).",
        "Junction \"S\" has no factoryTracks[1].",
        "Junction \"S\" has no harbourTrack.",
        "Junction \"H\": outputTrack \"outsider\" is not part of the network.",
        "Junction \"FJ\" has no outputTrack.",
        "Junction \"FJ\": its inputTrack \"F0\" does not lead to it.",
    };
    EXPECT_EQ(network.CheckNetwork(), expected);
}

TEST(TrackNetwork, CheckReportsSplitWithoutFactoryTracksAndEmptyPieces) {
    TrackNetwork network;
    TrackElement& road = network.AddElement("road");
    SetStraight(road, {0, 0, 0}, {1, 0, 0});
    auto noNodes = std::make_unique<logistics::BezierLinePoly>();
    // A new BezierLinePoly already holds default nodes, so they have to be removed to get the
    // empty case.
    noNodes->nodes.clear();
    road.forewardTrack.bezierLines.push_back(std::move(noNodes));
    TrackElement& shortSpline = network.AddElement("shortSpline");
    shortSpline.forewardTrack.easySpline2D = platform::Spline2D({{1, 0}});
    ConnectorBase& split = network.AddConnector(CONNECTORKIND::SPLIT, "");
    split.position = {1, 0, 0};
    split.harbourTrack = &shortSpline;
    road.cross = &split;

    const std::vector<std::string> expected = {
        "Track element \"road\": piece 1 has no nodes.",
        "Track element \"shortSpline\" has a spline with fewer than two control points.",
        "Junction #0 (junction without a name) has no factoryTracks.",
        // The broken last piece also leaves the segment's end at the origin.
        "Track element \"road\" ends at (0.00, 0.00, 0.00), 1.00 away from junction #0 (junction without a "
        "name) at (1.00, 0.00, 0.00).",
    };
    EXPECT_EQ(network.CheckNetwork(), expected);
}
