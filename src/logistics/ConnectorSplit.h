#pragma once
#include "logistics/ConnectorBase.h"

namespace ferro::logistics {

// Sends a vehicle to the factory input track of its cargo when the factory can take it (unlocked,
// needing the product, and fewer than `maxCarsInQueue` vehicles on that track: no wait for room
// there), else on towards the harbour. Onwards waits for room as a join does; each new try looks
// at the factory's needs afresh.
class ConnectorSplit : public ConnectorBase {
  public:
    explicit ConnectorSplit(std::string pName = "") : ConnectorBase(CONNECTORKIND::SPLIT, std::move(pName)) {}
    void InputVehicle(Vehicle* pVehicle) override;
};

}  // namespace ferro::logistics
