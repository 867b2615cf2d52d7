#pragma once
#include <string>
#include <utility>
#include <vector>

#include "logistics/TrackSegment.h"

namespace ferro::logistics {

class ConnectorBase;
class Vehicle;

// One node of the track network: the segment vehicles drive along, the junction at its end,
// and the vehicles on it in order of entry.
class TrackElement {
  public:
    static constexpr std::size_t kVehiclesReserved = 32;
    static constexpr std::size_t kWaitersReserved = 8;

    explicit TrackElement(std::string pName = "") : name(std::move(pName)) {
        // Room for the traffic of a busy road up front, so that vehicles entering do not grow
        // the list while the game runs.
        trackVehicles.reserve(kVehiclesReserved);
        roomWaiters.reserve(kWaitersReserved);
    }
    TrackElement(const TrackElement&) = delete;
    TrackElement& operator=(const TrackElement&) = delete;

    // Distance from pVehicle to the vehicle that entered just before it, and that vehicle in
    // pInFront. Vehicles only see their own element: the first one, or one not on this element,
    // gets -1 and no vehicle.
    float GetDistanceToVehicleInFront(const Vehicle* pVehicle, Vehicle*& pInFront) const;
    // The same, starting the search for pVehicle at pHint, where it was found last time, and
    // leaving its place there. Vehicles join at the back and leave mostly at the front, so a
    // vehicle's place only moves frontwards: on a long queue this is a step or two instead of a
    // walk through everyone ahead.
    float GetDistanceToVehicleInFront(const Vehicle* pVehicle, Vehicle*& pInFront, std::size_t& pHint) const;

    // Whether a vehicle of pLength can drive onto the start of this element: the one that entered
    // last has moved at least that far in. Junctions that merge or choose hold a vehicle at the end
    // of its road until this holds, so that traffic beyond what a road carries queues on the
    // roads behind instead of piling up at one point without end.
    bool EntryFree(float pLength) const;

    // Authored name, used in messages about the network.
    std::string name;
    TrackSegment forewardTrack;
    // None: the road ends here.
    ConnectorBase* cross = nullptr;
    std::vector<Vehicle*> trackVehicles;

    // Dormant vehicles are woken by the traffic that could change their check (see
    // Vehicle::IsDormant): those on this element by the vehicle ahead of them moving or the list
    // changing, those held at the end of another road by this element's room changing.
    int dormantVehicles = 0;
    std::vector<Vehicle*> roomWaiters;
    // The vehicle at pIndex left: everyone behind it has a new place, and the room may have changed.
    void VehicleLeft(std::size_t pIndex);
    // Wakes the vehicles waiting for room here that now have it.
    void WakeRoomWaiters();
};

}  // namespace ferro::logistics
