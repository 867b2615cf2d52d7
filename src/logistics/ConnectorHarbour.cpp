/*
 * Passes a vehicle on to the output track, then offers the container it arrived with to the stock.
 */
#include "logistics/ConnectorHarbour.h"

#include "logistics/ContainerReceiver.h"
#include "logistics/Vehicle.h"

namespace ferro::logistics {

void ConnectorHarbour::InputVehicle(Vehicle* pVehicle) {
    if (pVehicle == nullptr) return;
    Container* cargo = pVehicle->currentContainer;
    pVehicle->PassOnTo(outputTrack);
    if (cargo == nullptr || stock == nullptr || !stock->IsInputEmpty(cargo)) return;

    // Cleared before the hand-over, so that the vehicle no longer points at a container the stock
    // now has.
    pVehicle->currentContainer = nullptr;
    stock->InputProduct(cargo, false, 0);
}

}  // namespace ferro::logistics
