#include "logistics/ConnectorJoin.h"

#include "logistics/TrackElement.h"
#include "logistics/Vehicle.h"

namespace ferro::logistics {

void ConnectorJoin::InputVehicle(Vehicle* pVehicle) {
    if (pVehicle == nullptr) return;
    // Merging waits for room: the vehicle stays at the end of its road and asks again next tick.
    if (outputTrack != nullptr && !outputTrack->EntryFree(pVehicle->vehicleLength)) return;
    pVehicle->PassOnTo(outputTrack);
}

}  // namespace ferro::logistics
