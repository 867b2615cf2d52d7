#include "logistics/TrackElement.h"

#include "logistics/Vehicle.h"

namespace ferro::logistics {

float TrackElement::GetDistanceToVehicleInFront(const Vehicle* pVehicle, Vehicle*& pInFront) const {
    pInFront = nullptr;
    if (pVehicle == nullptr) return -1;
    for (std::size_t i = 1; i < trackVehicles.size(); ++i) {
        if (trackVehicles[i] != pVehicle) continue;
        pInFront = trackVehicles[i - 1];
        return pInFront->currentPosition - pVehicle->currentPosition;
    }
    return -1;
}

}  // namespace ferro::logistics
