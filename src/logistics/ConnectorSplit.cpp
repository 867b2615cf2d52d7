#include "logistics/ConnectorSplit.h"

#include "core/App.h"
#include "core/Singleton.h"
#include "economy/ValueLibrary.h"
#include "logistics/ContainerReceiver.h"
#include "logistics/TrackElement.h"
#include "logistics/Vehicle.h"

namespace ferro::logistics {

void ConnectorSplit::InputVehicle(Vehicle* pVehicle) {
    if (pVehicle == nullptr) return;
    if (factoryTracks.empty() || factory == nullptr) {
        if (core::App* app = core::App::Current()) app->log().Error("FACTORY MISSING");
    } else if (pVehicle->currentContainer != nullptr) {
        const int product = pVehicle->currentContainer->containerLoad.id;
        const int index = factory->GetContainerIndex(product);
        const economy::ValueLibrary* values = core::Singleton<economy::ValueLibrary>::KeptInstance();
        const std::size_t maxCars = static_cast<std::size_t>(values != nullptr ? values->maxCarsInQueue : 3);
        if (index >= 0 && static_cast<std::size_t>(index) < factoryTracks.size()) {
            TrackElement* track = factoryTracks[static_cast<std::size_t>(index)];
            if (track != nullptr && track->trackVehicles.size() < maxCars && factory->IsReceiving() &&
                factory->NeedsInputProduct(product)) {
                // The factory's road is short and never full beyond maxCars: no wait for room.
                pVehicle->PassOnTo(track);
                return;
            }
        }
    }
    // Onwards waits for room, like a join: the vehicle asks again next tick, with the factory's
    // needs looked at afresh.
    if (harbourTrack != nullptr && !harbourTrack->EntryFree(pVehicle->vehicleLength)) return;
    pVehicle->PassOnTo(harbourTrack);
}

}  // namespace ferro::logistics
