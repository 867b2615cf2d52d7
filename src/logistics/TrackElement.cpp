#include "logistics/TrackElement.h"

#include "logistics/Vehicle.h"

namespace ferro::logistics {

float TrackElement::GetDistanceToVehicleInFront(const Vehicle* pVehicle, Vehicle*& pInFront) const {
    std::size_t hint = trackVehicles.size();
    return GetDistanceToVehicleInFront(pVehicle, pInFront, hint);
}

float TrackElement::GetDistanceToVehicleInFront(const Vehicle* pVehicle, Vehicle*& pInFront,
                                                std::size_t& pHint) const {
    pInFront = nullptr;
    if (pVehicle == nullptr || trackVehicles.empty()) return -1;
    const std::size_t count = trackVehicles.size();
    std::size_t index = count;
    for (std::size_t i = pHint < count ? pHint + 1 : count; i-- > 0;) {
        if (trackVehicles[i] == pVehicle) {
            index = i;
            break;
        }
    }
    // Behind the hint after all (the list was changed some other way): the rest of it.
    for (std::size_t i = pHint + 1; index == count && i < count; ++i)
        if (trackVehicles[i] == pVehicle) index = i;
    if (index == count) return -1;
    pHint = index;
    if (index == 0) return -1;
    pInFront = trackVehicles[index - 1];
    return pInFront->currentPosition - pVehicle->currentPosition;
}

bool TrackElement::EntryFree(float pLength) const {
    // Vehicles cannot pass each other on an element, so the one that entered last is the one
    // nearest the start.
    return trackVehicles.empty() || trackVehicles.back()->currentPosition >= pLength;
}

void TrackElement::VehicleLeft(std::size_t pIndex) {
    const std::size_t count = trackVehicles.size();
    for (std::size_t i = pIndex; dormantVehicles > 0 && i < count; ++i) trackVehicles[i]->Wake();
    if (pIndex >= count) WakeRoomWaiters();
}

void TrackElement::WakeRoomWaiters() {
    // A waiter sleeps on nothing but this element's room for its length: while there is none it
    // would only fall asleep again. Each one woken takes itself off the list, the last one
    // taking its place, which has been looked at already.
    for (std::size_t i = roomWaiters.size(); i-- > 0;)
        if (i < roomWaiters.size() && EntryFree(roomWaiters[i]->vehicleLength)) roomWaiters[i]->Wake();
}

}  // namespace ferro::logistics
