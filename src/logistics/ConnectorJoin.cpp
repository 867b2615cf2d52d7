#include "logistics/ConnectorJoin.h"

#include "logistics/Vehicle.h"

namespace ferro::logistics {

void ConnectorJoin::InputVehicle(Vehicle* pVehicle) {
    if (pVehicle != nullptr) pVehicle->PassOnTo(outputTrack);
}

}  // namespace ferro::logistics
