#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VehicleTestWorld.h"
#include "factories/FactoryController.h"
#include "goals/AchievementManager.h"
#include "harbour/HarbourStock.h"
#include "logistics/ConnectorFactory.h"
#include "logistics/ConnectorHarbour.h"
#include "logistics/ConnectorJoin.h"
#include "logistics/ConnectorSplit.h"
#include "logistics/OnlyConnect.h"

using namespace ferro;
using factories::FACTORYSTATE;
using logistics::TrackElement;
using logistics::Vehicle;
using testing_world::VehicleTestWorld;

namespace {

// A factory taking product 1 into slot 0 and product 2 into slot 1. Production is switched off
// so that the slots change only when a test says so.
class SlotFactory : public factories::FactoryController {
  public:
    SlotFactory() {
        state = FACTORYSTATE::UNLOCKED;
        factoryProductionValues.outputProductID = 5;
        factoryProductionValues.inputProducts = {{1, 0}, {2, 0}};
        inputSets.resize(2);
        inputSets[0].position = {20, 0, 0};
        inputSets[1].position = {20, 2, 0};
    }
    void CheckProduction(float pSkipSteps) override {
        (void)pSkipSteps;
        ++productionChecks;
    }
    bool SlotFull(int pIndex) const {
        return factoryProductionValues.inputProducts[static_cast<std::size_t>(pIndex)].inputAmount > 0;
    }
    // What the factory does when a run completes, minus the production.
    void EmptySlots() {
        for (auto& input : factoryProductionValues.inputProducts) input.inputAmount = 0;
        for (auto& slot : inputSets) slot.inputContainer = nullptr;
    }
    int productionChecks = 0;
};

class ConnectorTest : public ::testing::Test {
  protected:
    ConnectorTest() { w.values->carVelocity = 1.0f; }

    Vehicle* Loaded(TrackElement& pRoad, float pPosition, int pProduct) {
        Vehicle* vehicle = w.Truck(pRoad, pPosition);
        if (pProduct > 0) vehicle->SetContainer(w.Box(pProduct));
        return vehicle;
    }

    VehicleTestWorld w;
    SlotFactory factory;
};

TEST_F(ConnectorTest, SplitSendsToTheFactoryOnlyWhenItCanTakeTheProduct) {
    struct Case {
        const char* name;
        FACTORYSTATE state;
        int product;  // 0: empty vehicle
        int queued;   // vehicles already on the factory track for product 2
        bool withFactory;
        bool withTracks;
        int expectedTrack;  // factory input index, or -1 for the harbour track
        bool logsMissing;
    };
    const Case cases[] = {
        {"needed product", FACTORYSTATE::UNLOCKED, 2, 0, true, true, 1, false},
        {"input 0 product", FACTORYSTATE::UNLOCKED, 1, 0, true, true, 0, false},
        {"two queued", FACTORYSTATE::UNLOCKED, 2, 2, true, true, 1, false},
        {"fourth vehicle", FACTORYSTATE::UNLOCKED, 2, 3, true, true, -1, false},
        {"locked factory", FACTORYSTATE::LOCKED, 2, 0, true, true, -1, false},
        {"transition look", FACTORYSTATE::TRANSITION, 2, 0, true, true, -1, false},
        {"product not taken", FACTORYSTATE::UNLOCKED, 7, 0, true, true, -1, false},
        {"empty vehicle", FACTORYSTATE::UNLOCKED, 0, 0, true, true, -1, false},
        {"no factory", FACTORYSTATE::UNLOCKED, 2, 0, false, true, -1, true},
        {"no factory tracks", FACTORYSTATE::UNLOCKED, 2, 0, true, false, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        auto& in = w.Road(n + " in", {0, 0, 0}, {5, 0, 0});
        auto& harbour = w.Road(n + " harbour", {5, 0, 0}, {30, 0, 0});
        auto& track0 = w.Road(n + " 0", {5, 0, 0}, {10, 0, 0});
        auto& track1 = w.Road(n + " 1", {5, 0, 0}, {10, 5, 0});
        auto& split = w.Junction<logistics::ConnectorSplit>(n);
        split.harbourTrack = &harbour;
        if (c.withTracks) split.factoryTracks = {&track0, &track1};
        if (c.withFactory) split.factory = &factory;
        in.cross = &split;
        factory.state = c.state;
        for (int i = 0; i < c.queued; ++i) w.Truck(track1, 4.0f - 1.5f * static_cast<float>(i));
        w.Log().lines.clear();

        Vehicle* vehicle = Loaded(in, 4.95f, c.product);
        vehicle->velocity = 1.0f;
        w.Frame(0.1f);

        TrackElement* expected = c.expectedTrack < 0 ? &harbour : c.expectedTrack == 0 ? &track0 : &track1;
        EXPECT_EQ(vehicle->currentElement, expected);
        EXPECT_EQ(vehicle->currentPosition, 0.0f);
        EXPECT_TRUE(vehicle->IsDriving());
        EXPECT_TRUE(in.trackVehicles.empty());
        EXPECT_EQ(w.Log().Contains("FACTORY MISSING"), c.logsMissing);
        vehicle->StopVehicle();  // keep it off the roads of the next case
        for (Vehicle* queued : track1.trackVehicles) queued->StopVehicle();
    }
}

// Joins, and splits sending a vehicle onwards, wait for room at the start of the next road: a
// vehicle stands at the end of its road, the one behind stops behind it, and both go on once the
// vehicle ahead has moved a vehicle length in.
TEST_F(ConnectorTest, MergingAndOnwardVehiclesWaitForRoomAtTheNextRoad) {
    struct Case {
        const char* name;
        bool split;
    };
    for (const Case c : {Case{"join", false}, Case{"split onwards", true}}) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        auto& in = w.Road(n + " in", {0, 0, 0}, {5, 0, 0});
        auto& next = w.Road(n + " next", {5, 0, 0}, {30, 0, 0});
        if (c.split) {
            auto& split = w.Junction<logistics::ConnectorSplit>(n);
            split.harbourTrack = &next;
            split.factory = &factory;
            split.factoryTracks = {&w.Road(n + " 0", {5, 0, 0}, {9, 0, 0}),
                                   &w.Road(n + " 1", {5, 0, 0}, {9, 4, 0})};
            in.cross = &split;
        } else {
            auto& join = w.Junction<logistics::ConnectorJoin>(n);
            join.outputTrack = &next;
            in.cross = &join;
        }
        // Just entered the next road, standing still: its start is taken.
        Vehicle* blocker = Loaded(next, 0.2f, 7);
        blocker->StopVehicle();
        Vehicle* first = Loaded(in, 4.9f, 7);
        Vehicle* second = Loaded(in, 3.5f, 7);
        first->velocity = 1.0f;
        second->velocity = 1.0f;
        w.Frame(0.1f, 30);

        EXPECT_EQ(first->currentElement, &in) << "held at the junction";
        EXPECT_FLOAT_EQ(first->currentPosition, in.forewardTrack.GetLength())
            << "standing at the end of its road";
        EXPECT_EQ(first->velocity, 0.0f);
        EXPECT_EQ(second->currentElement, &in);
        EXPECT_LE(second->currentPosition, first->currentPosition - first->vehicleLength + 0.1f)
            << "stopped behind";

        blocker->PlaceAt(10.0f);  // the start is clear again
        w.Frame(0.1f, 2);
        EXPECT_EQ(first->currentElement, &next);
        EXPECT_EQ(second->currentElement, &in) << "the next one waits until the first has moved in";
        w.Frame(0.1f, 60);
        EXPECT_EQ(second->currentElement, &next);
        EXPECT_GE(first->currentPosition - second->currentPosition, first->vehicleLength - 0.1f);
        for (Vehicle* v : {blocker, first, second}) v->StopVehicle();
    }
}

// A vehicle kept waiting skips its ticks until what holds it changes, then drives on as it would
// have. A junction whose answer may change with anything keeps its vehicle asking every tick.
TEST_F(ConnectorTest, WaitingVehiclesSleepUntilWhatHoldsThemMoves) {
    struct Case {
        const char* name;
        int kind;  // 0 join, 1 dead end, 2 a junction that moves nobody on
        bool headSleeps;
    };
    for (const Case c : {Case{"join", 0, true}, Case{"dead end", 1, true}, Case{"plain", 2, false}}) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        auto& in = w.Road(n + " in", {0, 0, 0}, {5, 0, 0});
        auto& next = w.Road(n + " next", {5, 0, 0}, {30, 0, 0});
        if (c.kind == 0) {
            auto& join = w.Junction<logistics::ConnectorJoin>(n);
            join.outputTrack = &next;
            in.cross = &join;
        } else if (c.kind == 1) {
            in.cross = &w.Junction<logistics::OnlyConnect>(n);
        } else {
            in.cross = &w.network.AddConnector(logistics::CONNECTORKIND::JOIN, n);
        }
        Vehicle* blocker = Loaded(next, 0.2f, 7);
        blocker->StopVehicle();
        Vehicle* first = Loaded(in, 4.9f, 7);
        Vehicle* second = Loaded(in, 2.0f, 7);
        w.Frame(0.1f, 40);
        EXPECT_EQ(first->IsAsleep(), c.headSleeps) << "held at the junction";
        EXPECT_TRUE(second->IsAsleep()) << "queued behind";
        // Nothing near them changes: the clock passes them over until something does.
        EXPECT_EQ(first->IsDormant(), c.headSleeps);
        EXPECT_TRUE(second->IsDormant());
        EXPECT_EQ(next.roomWaiters.size(), c.kind == 0 ? 1u : 0u)
            << "the join's head waits for the next road's room";
        EXPECT_FALSE(blocker->IsAsleep()) << "a stopped vehicle is not ticked at all";
        const float head = first->currentPosition;
        const float queued = second->currentPosition;
        w.Frame(0.1f, 10);
        EXPECT_EQ(first->currentPosition, head);
        EXPECT_EQ(second->currentPosition, queued);

        // Pushed from behind, the head takes the push off on its next tick, as awake.
        first->Push(0.5f);
        w.Frame(0.1f);
        EXPECT_EQ(first->velocity, 0.0f);
        EXPECT_EQ(first->currentPosition, head);

        if (c.kind == 0) {
            // Traffic on the next road that leaves too little room lets the head sleep on; room
            // for its length wakes it at once.
            blocker->PlaceAt(first->vehicleLength * 0.5f);
            EXPECT_TRUE(first->IsDormant());
            blocker->PlaceAt(first->vehicleLength);
            EXPECT_FALSE(first->IsDormant());
            blocker->PlaceAt(0.2f);
            w.Frame(0.1f);
            EXPECT_TRUE(first->IsDormant()) << "no room again: asleep again after one look";
            // The blocker drives off: the join has room, the head goes on, the queue follows.
            blocker->StartVehicle();
            w.Frame(0.1f, 30);
            EXPECT_EQ(first->currentElement, &next);
            w.Frame(0.1f, 60);
            EXPECT_EQ(second->currentElement, &next);
        } else {
            // Moved by hand, the head leaves a gap; the one behind wakes and closes it.
            second->PlaceAt(queued - 1.0f);
            w.Frame(0.1f, 30);
            EXPECT_GT(second->currentPosition, queued - 1.0f);
        }
        for (Vehicle* v : {blocker, first, second}) v->StopVehicle();
    }
}

// A vehicle that drives on without looking at the one ahead must still look behind when it is
// the last one on a road whose room a waiting vehicle needs: its moves make that room.
TEST_F(ConnectorTest, TheLastOneOnARoadWakesWhoWaitsForItsRoomAsItDrivesOff) {
    struct Case {
        const char* name;
        bool behindLeaves;  // it became the last one when the one behind it left the road
    };
    for (const Case c : {Case{"last one all along", false}, Case{"last one once the rear one left", true}}) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        auto& in = w.Road(n + " in", {0, 0, 0}, {5, 0, 0});
        auto& next = w.Road(n + " next", {5, 0, 0}, {30, 0, 0});
        auto& join = w.Junction<logistics::ConnectorJoin>(n);
        join.outputTrack = &next;
        in.cross = &join;
        // Crawling off the start of the next road, with a clear road ahead.
        Vehicle* crawler = Loaded(next, c.behindLeaves ? 0.6f : 0.0f, 7);
        crawler->targetVelocity = crawler->velocity = 0.1f;
        Vehicle* rear = c.behindLeaves ? Loaded(next, 0.0f, 7) : nullptr;
        if (rear != nullptr) rear->StopVehicle();
        Vehicle* head = Loaded(in, 4.0f, 7);
        w.Frame(0.1f, 20);
        ASSERT_TRUE(head->IsDormant()) << "waits at the join for the next road's room";
        ASSERT_EQ(next.roomWaiters.size(), 1u);
        if (rear != nullptr) rear->DespawnVehicle();
        // The crawler clears the road's start after about 12.5 s of driving.
        w.Frame(0.1f, 150);
        EXPECT_EQ(head->currentElement, &next);
        EXPECT_GE(crawler->currentPosition - head->currentPosition, head->vehicleLength - 0.1f);
        for (Vehicle* v : {crawler, head}) v->StopVehicle();
    }
}

class FactoryJunctionTest : public ConnectorTest {
  protected:
    FactoryJunctionTest() {
        in = &w.Road("in", {0, 0, 0}, {5, 0, 0});
        out = &w.Road("out", {5, 0, 0}, {5, 20, 0});
        junction = &w.Junction<logistics::ConnectorFactory>("slot");
        junction->factoryController = &factory;
        junction->inputTrack = in;
        junction->outputTrack = out;
        in->cross = junction;
    }
    TrackElement* in = nullptr;
    TrackElement* out = nullptr;
    logistics::ConnectorFactory* junction = nullptr;
};

TEST_F(FactoryJunctionTest, RegistersWithItsFactoryInputSlot) {
    junction->inputIndex = 1;
    junction->RegisterWithFactory();
    EXPECT_EQ(factory.inputSets[1].connectorFactory, junction);
    EXPECT_EQ(factory.inputSets[0].connectorFactory, nullptr);
}

TEST_F(FactoryJunctionTest, InputZeroVehicleStaysAsTheFactorysOwnAndTheNextQueuesBehind) {
    junction->inputIndex = 0;
    Vehicle* first = Loaded(*in, 4.95f, 1);
    logistics::Container* firstBox = first->currentContainer;
    Vehicle* second = Loaded(*in, 2.0f, 1);
    first->velocity = 1.0f;
    w.Frame(0.1f);

    EXPECT_EQ(factory.myVehicle, first);
    EXPECT_FALSE(first->IsDriving());
    EXPECT_EQ(first->currentContainer, nullptr);
    EXPECT_TRUE(factory.SlotFull(0));
    EXPECT_EQ(factory.inputSets[0].inputContainer, firstBox);
    EXPECT_EQ(firstBox->place, logistics::CONTAINERPLACE::FACTORY_SLOT);
    EXPECT_EQ(junction->currentVehicle, nullptr);

    w.Frame(0.1f, 60);
    EXPECT_EQ(first->currentElement, in);
    EXPECT_EQ(second->currentElement, in);
    EXPECT_EQ(second->velocity, 0.0f);
    EXPECT_LT(first->currentPosition - second->currentPosition, second->vehicleLength);
    EXPECT_NE(second->currentContainer, nullptr);
    EXPECT_EQ(junction->PendingDepartures(), 0u);
}

// Slot 1 is full when the vehicle arrives; the factory then empties it. The vehicle unloads at
// once and leaves inputIndex seconds of game time later, with or without the speed booster.
TEST_F(FactoryJunctionTest, WaitingVehicleUnloadsOnRecheckAndLeavesInputIndexSecondsLater) {
    struct Case {
        int inputIndex;
        bool speed;
    };
    const Case cases[] = {{1, false}, {1, true}, {2, false}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("input index " + std::to_string(c.inputIndex) + (c.speed ? " boosted" : ""));
        junction->inputIndex = c.inputIndex;
        w.boosters.speed = c.speed;
        factory.EmptySlots();
        factory.factoryProductionValues.inputProducts[1].inputAmount = 1;

        Vehicle* vehicle = Loaded(*in, 4.95f, 2);
        logistics::Container* box = vehicle->currentContainer;
        vehicle->velocity = 1.0f;
        w.Frame(0.125f);
        EXPECT_EQ(junction->currentVehicle, vehicle);
        EXPECT_FALSE(vehicle->IsDriving());
        EXPECT_EQ(vehicle->currentContainer, box);
        w.Frame(0.25f, 8);
        EXPECT_EQ(vehicle->currentElement, in);  // still waiting

        factory.EmptySlots();
        junction->RecheckInput();
        EXPECT_EQ(junction->currentVehicle, nullptr);
        EXPECT_EQ(vehicle->currentContainer, nullptr);
        EXPECT_EQ(factory.inputSets[1].inputContainer, box);
        EXPECT_NE(factory.myVehicle, vehicle);

        // A wait of n seconds is n * 4 quarter-second frames, noticed on the second frame after.
        const int frames = c.inputIndex * 4 + 1;
        w.Frame(0.25f, frames);
        EXPECT_EQ(vehicle->currentElement, in);
        EXPECT_FALSE(vehicle->IsDriving());
        w.Frame(0.25f);
        EXPECT_EQ(vehicle->currentElement, out);
        EXPECT_TRUE(vehicle->IsDriving());
        EXPECT_EQ(vehicle->currentContainer, nullptr);
        EXPECT_TRUE(in->trackVehicles.empty());
        vehicle->StopVehicle();
        vehicle->LeaveElement();
    }
}

TEST_F(FactoryJunctionTest, RecheckWithoutAWaitingVehicleDoesNothing) {
    junction->inputIndex = 1;
    junction->RecheckInput();
    EXPECT_FALSE(factory.SlotFull(1));
    EXPECT_EQ(junction->PendingDepartures(), 0u);
}

class HarbourJunctionTest : public ConnectorTest {
  protected:
    HarbourJunctionTest() {
        in = &w.Road("in", {0, 0, 0}, {5, 0, 0});
        out = &w.Road("out", {5, 0, 0}, {25, 0, 0});
        gate = &w.Junction<logistics::ConnectorHarbour>("harbour");
        gate->outputTrack = out;
        gate->stock = &stock;
        in->cross = gate;
        stock.Init(1);
    }
    TrackElement* in = nullptr;
    TrackElement* out = nullptr;
    logistics::ConnectorHarbour* gate = nullptr;
    harbour::HarbourStock stock;
};

TEST_F(HarbourJunctionTest, ContainerDropsIntoTheStockWhileTheVehicleDrivesOn) {
    std::vector<int> inputs;
    goals::AchievementManager::OnHarbourInput.Subscribe(
        [&](int pProduct, int) { inputs.push_back(pProduct); });
    Vehicle* vehicle = Loaded(*in, 4.95f, 3);
    logistics::Container* box = vehicle->currentContainer;
    vehicle->velocity = 1.0f;
    w.Frame(0.1f);

    EXPECT_EQ(vehicle->currentElement, out);
    EXPECT_TRUE(vehicle->IsDriving());
    EXPECT_EQ(vehicle->currentContainer, nullptr);
    EXPECT_EQ(stock.allContainers, std::vector<logistics::Container*>{box});
    EXPECT_EQ(box->place, logistics::CONTAINERPLACE::STOCK);
    EXPECT_TRUE(box->IsMoving());
    EXPECT_TRUE(inputs.empty());

    w.Frame(0.25f, 6);  // 100 steps of flight, completed on the sixth quarter second
    EXPECT_FALSE(box->IsMoving());
    EXPECT_EQ(inputs, std::vector<int>{3});
    EXPECT_EQ(box->parent, nullptr);
    const platform::Vec3 slot = stock.GetContainerWorldPosition(box);
    EXPECT_FLOAT_EQ(box->position.x, slot.x);
    EXPECT_FLOAT_EQ(box->position.y, slot.y);
    EXPECT_EQ(w.pool->ledger.stocked, 1);
}

TEST_F(HarbourJunctionTest, FullStockLeavesTheContainerOnTheVehicle) {
    stock.AddContainer(w.Box(1));
    ASSERT_TRUE(stock.IsHarbourFull());
    Vehicle* vehicle = Loaded(*in, 4.95f, 3);
    logistics::Container* box = vehicle->currentContainer;
    vehicle->velocity = 1.0f;
    w.Frame(0.1f);

    EXPECT_EQ(vehicle->currentElement, out);
    EXPECT_TRUE(vehicle->IsDriving());
    EXPECT_EQ(vehicle->currentContainer, box);
    EXPECT_EQ(box->place, logistics::CONTAINERPLACE::VEHICLE);
    EXPECT_EQ(stock.allContainers.size(), 1u);
}

TEST_F(HarbourJunctionTest, EmptyVehiclePassesThrough) {
    Vehicle* vehicle = Loaded(*in, 4.95f, 0);
    vehicle->velocity = 1.0f;
    w.Frame(0.1f);
    EXPECT_EQ(vehicle->currentElement, out);
    EXPECT_TRUE(stock.allContainers.empty());
}

}  // namespace
