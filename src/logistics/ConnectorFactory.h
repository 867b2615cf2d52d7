#pragma once
#include <memory>
#include <vector>

#include "core/Stepper.h"
#include "logistics/ConnectorBase.h"

namespace ferro::logistics {

// The end of a factory's input road: a vehicle unloads into the input slot it serves, or waits
// at the slot while it is full. The factory on the other side holds its finished box while its
// own road out is full at the start, and produces no more until it can send it; with the joins
// and splits waiting for room this keeps every road's traffic to what the road carries.
class ConnectorFactory : public ConnectorBase {
  public:
    explicit ConnectorFactory(std::string pName = "")
        : ConnectorBase(CONNECTORKIND::FACTORY, std::move(pName)) {}
    ~ConnectorFactory() override;

    void InputVehicle(Vehicle* pVehicle) override;
    // The factory used its inputs: a waiting vehicle tries again.
    void RecheckInput();
    // Gives the factory's input slot `inputIndex` a reference to this junction, so the factory
    // can wake it.
    void RegisterWithFactory();

    // The vehicle waiting at the full slot, or none.
    Vehicle* currentVehicle = nullptr;

    // Vehicles that have unloaded and leave once their delay has run.
    std::size_t PendingDepartures() const;

  private:
    struct Departure {
        Vehicle* vehicle = nullptr;
        std::unique_ptr<core::Stepper> stepper;
    };
    void ScheduleDeparture(Vehicle* pVehicle);

    // Kept for reuse once their vehicle has left, so a busy junction stops allocating.
    std::vector<std::unique_ptr<Departure>> departures_;
};

}  // namespace ferro::logistics
