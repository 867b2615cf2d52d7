#include "logistics/ConnectorFactory.h"

#include <algorithm>

#include "core/Bonuses.h"
#include "core/Singleton.h"
#include "core/StepManager.h"
#include "logistics/ContainerReceiver.h"
#include "logistics/Vehicle.h"

namespace ferro::logistics {

ConnectorFactory::~ConnectorFactory() = default;

void ConnectorFactory::InputVehicle(Vehicle* pVehicle) {
    if (pVehicle == nullptr) return;
    Container* cargo = pVehicle->currentContainer;
    // Correctly wired worlds only send loaded vehicles with a product the factory takes here;
    // anything else is let through rather than blocking the road.
    if (factoryController == nullptr || cargo == nullptr) {
        if (currentVehicle == pVehicle) currentVehicle = nullptr;
        pVehicle->PassOnTo(outputTrack);
        return;
    }

    if (factoryController->GetContainerIndex(cargo->containerLoad.id) == 0) {
        // It stays as the factory's own vehicle and leaves with the factory's next product.
        if (currentVehicle == pVehicle) currentVehicle = nullptr;
        pVehicle->CheckUnloadingToFactory(factoryController);
        return;
    }
    if (factoryController->IsInputEmpty(cargo)) {
        pVehicle->CheckUnloadingToFactory(factoryController);
        currentVehicle = nullptr;
        ScheduleDeparture(pVehicle);
        return;
    }
    pVehicle->StopVehicle();
    currentVehicle = pVehicle;
}

void ConnectorFactory::RecheckInput() {
    if (currentVehicle != nullptr) InputVehicle(currentVehicle);
}

void ConnectorFactory::RegisterWithFactory() {
    if (factoryController == nullptr || inputIndex < 0) return;
    factoryController->SetInputJunction(inputIndex, this);
}

std::size_t ConnectorFactory::PendingDepartures() const {
    return static_cast<std::size_t>(
        std::count_if(departures_.begin(), departures_.end(),
                      [](const std::unique_ptr<Departure>& d) { return d->stepper->running; }));
}

void ConnectorFactory::ScheduleDeparture(Vehicle* pVehicle) {
    const float steps = static_cast<float>(inputIndex) * 100.0f;
    for (const std::unique_ptr<Departure>& departure : departures_) {
        if (departure->stepper->running) continue;
        departure->vehicle = pVehicle;
        departure->stepper->Restart(steps);
        return;
    }
    departures_.push_back(std::make_unique<Departure>());
    Departure* departure = departures_.back().get();
    departure->vehicle = pVehicle;
    departure->stepper = std::make_unique<core::Stepper>(
        steps, false, [this, departure] { departure->vehicle->PassOnTo(outputTrack); }, nullptr);
    // The wait is in game time that the speed booster does not hurry, while the step clock runs
    // twice as fast under it: a boosted tick only counts half.
    core::Stepper* raw = departure->stepper.get();
    raw->_step = [raw] {
        if (!core::Boosters().IsSpeedActive()) return;
        const core::StepManager* clock = core::Singleton<core::StepManager>::Find();
        if (clock != nullptr) raw->_stepCount -= clock->stepLength * 0.5f;
    };
}

}  // namespace ferro::logistics
