/*
 * Checks how GamePool lends out containers and vehicles by name and takes them back for reuse.
 * Returned elements go to a shelf for their name, and a later take under that name is served from
 * it before anything new is made. Two counts run side by side: GetStats tells how many objects
 * exist and are in use per name, while the ledger counts every container take and sorts the
 * returns by reason. The last test looks below the pool, at the arena that provides the memory for
 * vehicles.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "logistics/GamePool.h"
#include "logistics/Vehicle.h"
#include "logistics/VehicleArena.h"
#include "logistics/VehicleShip.h"
#include "logistics/VehicleWithTrailer.h"

using namespace ferro;
using logistics::GamePool;
using logistics::RETURNREASON;

namespace {

TEST(GamePool, ReturnedElementsAreHandedOutAgainPerName) {
    GamePool pool;
    logistics::Container* a = pool.TakeContainer("Container_W1");
    logistics::Container* b = pool.TakeContainer("Container_W2");
    EXPECT_NE(a, b);
    pool.ReturnContainer(a, RETURNREASON::SOLD);
    // The shelf for W2 is empty, as its only container is still out, so a second one is made
    // although a W1 container lies idle.
    EXPECT_NE(pool.TakeContainer("Container_W2"), a);  // another name's shelf
    EXPECT_EQ(pool.TakeContainer("Container_W1"), a);

    const auto stats = pool.GetStats();
    EXPECT_EQ(stats.at("Container_W1").created, 1);
    EXPECT_EQ(stats.at("Container_W1").inUse, 1);
    EXPECT_EQ(stats.at("Container_W2").created, 2);
    EXPECT_EQ(stats.at("Container_W2").inUse, 2);
    EXPECT_EQ(pool.ContainersInUse().size(), 3u);
}

TEST(GamePool, LedgerCountsReturnsByReasonAndIgnoresASecondReturn) {
    GamePool pool;
    const RETURNREASON reasons[] = {RETURNREASON::USED_BY_FACTORY, RETURNREASON::SOLD,
                                    RETURNREASON::SHIPPED,         RETURNREASON::ROAD_END,
                                    RETURNREASON::SEAPLANE,        RETURNREASON::WORLD_END};
    for (RETURNREASON reason : reasons) {
        logistics::Container* c = pool.TakeContainer("Container_W1");
        pool.ReturnContainer(c, reason);
        // The second return of the same container must leave the ledger alone; otherwise each
        // reason would count 2.
        pool.ReturnContainer(c, reason);
    }
    pool.TakeContainer("Container_W1");
    const logistics::ContainerLedger& l = pool.ledger;
    // The ledger counts takes, not objects: six in the loop and one after it make 7, though a
    // single container served them all. With 6 returned, 1 is in play.
    EXPECT_EQ(l.created, 7);
    const long counts[] = {l.usedByFactories, l.sold, l.shipped, l.lostAtRoadEnds, l.seaplane, l.worldEnd};
    for (long count : counts) EXPECT_EQ(count, 1);
    EXPECT_EQ(l.Returned(), 6);
    EXPECT_EQ(l.InPlay(), 1);
    EXPECT_EQ(pool.GetStats().at("Container_W1").created, 1);
}

TEST(GamePool, AGrowingShelfMakesAheadSoNewPeaksSeldomMakeElements) {
    GamePool pool;
    std::vector<logistics::Container*> taken;
    int growths = 0;
    int made = 0;
    for (int i = 1; i <= 400; ++i) {
        taken.push_back(pool.TakeContainer("Container_W1"));
        const int now = pool.GetStats().at("Container_W1").created;
        // Counts the takes at which the shelf grew, however many elements were made at once.
        if (now != made) ++growths;
        made = now;
        // Never far ahead of what is in use: at most a quarter more, plus the one taken.
        ASSERT_LE(made, i + i / 4 + 1) << "after " << i << " takes";
    }
    // Growing one at a time would have made elements at each of the 400 new peaks.
    EXPECT_LT(growths, 40);
    for (logistics::Container* c : taken) pool.ReturnContainer(c, RETURNREASON::SOLD);
    for (int i = 0; i < 400; ++i) pool.TakeContainer("Container_W1");
    EXPECT_EQ(pool.GetStats().at("Container_W1").created, made) << "the same peak again makes nothing";
    // Two rounds of 400 takes, although no container was made in the second round.
    EXPECT_EQ(pool.ledger.created, 800);
    EXPECT_EQ(pool.ContainersInUse().size(), 400u);
}

TEST(GamePool, ReturnedContainerIsLikeNew) {
    GamePool pool;
    logistics::Container* c = pool.TakeContainer("Container_W1");
    // These fields are changed from their defaults first, so that the checks below prove a reset.
    // The pointer stays usable after the return because the pool keeps the object.
    c->SetContainer(7);
    c->place = logistics::CONTAINERPLACE::STOCK;
    c->scale = 0.3f;
    c->visible = false;
    pool.ReturnContainer(c, RETURNREASON::SOLD);
    EXPECT_EQ(c->containerLoad.id, 0);
    EXPECT_EQ(c->place, logistics::CONTAINERPLACE::POOL);
    EXPECT_EQ(c->scale, 1.0f);
    EXPECT_TRUE(c->visible);
    EXPECT_EQ(c->parent, nullptr);
}

TEST(GamePool, VehicleKindFollowsTheRegisteredName) {
    GamePool pool;
    // The pool calls this maker when it needs a new element of that name. A name without a maker,
    // such as Car_W1 below, gets a vehicle that is neither a ship nor one with a trailer.
    pool.RegisterVehicleKind("Car_W2", [] { return std::make_unique<logistics::VehicleShip>(); });
    pool.RegisterVehicleKind("Car_W3",
                             [] { return std::make_unique<logistics::VehicleWithTrailer>("Trailer_W3"); });
    logistics::Vehicle* boat = pool.TakeVehicle("Car_W2");
    logistics::Vehicle* trailer = pool.TakeVehicle("Car_W3");
    logistics::Vehicle* truck = pool.TakeVehicle("Car_W1");
    EXPECT_NE(dynamic_cast<logistics::VehicleShip*>(boat), nullptr);
    EXPECT_NE(dynamic_cast<logistics::VehicleWithTrailer*>(trailer), nullptr);
    EXPECT_EQ(dynamic_cast<logistics::VehicleShip*>(truck), nullptr);
    EXPECT_EQ(dynamic_cast<logistics::VehicleWithTrailer*>(truck), nullptr);
    EXPECT_EQ(boat->poolName, "Car_W2");

    pool.ReturnVehicle(boat);
    // If a repeated return put the boat on the shelf twice, two later takes could receive the same
    // vehicle.
    pool.ReturnVehicle(boat);
    EXPECT_EQ(pool.VehiclesInUse().size(), 2u);
    EXPECT_EQ(pool.TakeVehicle("Car_W2"), boat);
    EXPECT_EQ(pool.GetStats().at("Car_W2").created, 1);
}

// Vehicles are made in their own arena: cache-line aligned, and a place given back goes to the
// next vehicle of the same size instead of a new one.
TEST(VehicleArena, VehiclesLieAlignedAndAFreedPlaceServesTheNextOfItsSize) {
    using logistics::VehicleArena;
    std::vector<std::unique_ptr<logistics::Vehicle>> made;
    made.push_back(std::make_unique<logistics::Vehicle>());
    made.push_back(std::make_unique<logistics::VehicleWithTrailer>());
    made.push_back(std::make_unique<logistics::VehicleShip>());
    made.push_back(std::make_unique<logistics::Vehicle>());
    for (const auto& vehicle : made)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(vehicle.get()) % VehicleArena::kLine, 0u);

    // Kept only as an address to compare with; the vehicle itself is destroyed two lines below.
    const void* truckPlace = made[0].get();
    // The counter is shared by the whole program and may include vehicles of earlier tests, so the
    // test compares readings instead of expecting fixed numbers.
    const std::size_t placesBefore = VehicleArena::PlacesMade();
    made[0].reset();
    // Where both types need places of equal size, a trailer vehicle could rightly take the freed
    // place, and the check for a different address would not hold.
    if (VehicleArena::PlaceBytes(sizeof(logistics::VehicleWithTrailer)) !=
        VehicleArena::PlaceBytes(sizeof(logistics::Vehicle))) {
        // Another size does not take it.
        made.push_back(std::make_unique<logistics::VehicleWithTrailer>());
        EXPECT_NE(static_cast<const void*>(made.back().get()), truckPlace);
    }
    // Read again after the possible trailer vehicle, so that a place made for it is not blamed on
    // the plain vehicle that follows.
    const std::size_t placesWithOther = VehicleArena::PlacesMade();
    made.push_back(std::make_unique<logistics::Vehicle>());
    EXPECT_EQ(static_cast<const void*>(made.back().get()), truckPlace);
    EXPECT_EQ(VehicleArena::PlacesMade(), placesWithOther) << "the freed place was used, no new one";
    EXPECT_GE(placesWithOther, placesBefore);
}

}  // namespace
