#include "logistics/ConnectorFactory.h"

#include <algorithm>

#include "core/Bonuses.h"
#include "core/Singleton.h"
#include "core/StepManager.h"
#include "factories/FactoryController.h"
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
    auto& slots = factoryController->inputSets;
    if (static_cast<std::size_t>(inputIndex) < slots.size())
        slots[static_cast<std::size_t>(inputIndex)].connectorFactory = this;
}

std::size_t ConnectorFactory::PendingDepartures() const {
    return static_cast<std::size_t>(
        std::count_if(departures_.begin(), departures_.end(),
                      [](const Departure& d) { return d.stepper && d.stepper->running; }));
}

void ConnectorFactory::ScheduleDeparture(Vehicle* pVehicle) {
    departures_.erase(std::remove_if(departures_.begin(), departures_.end(),
                                     [](const Departure& d) { return !d.stepper || !d.stepper->running; }),
                      departures_.end());
    departures_.push_back(Departure{pVehicle, nullptr});
    const std::size_t slot = departures_.size() - 1;
    auto stepper = std::make_unique<core::Stepper>(
        static_cast<float>(inputIndex) * 100.0f, false, [this, pVehicle] { pVehicle->PassOnTo(outputTrack); },
        nullptr);
    // The wait is in game time that the speed booster does not hurry, while the step clock runs
    // twice as fast under it: a boosted tick only counts half.
    core::Stepper* raw = stepper.get();
    stepper->_step = [raw] {
        if (!core::Boosters().IsSpeedActive()) return;
        const core::StepManager* clock = core::Singleton<core::StepManager>::Find();
        if (clock != nullptr) raw->_stepCount -= clock->stepLength * 0.5f;
    };
    departures_[slot].stepper = std::move(stepper);
}

}  // namespace ferro::logistics
