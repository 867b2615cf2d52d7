#pragma once
#include "logistics/ConnectorBase.h"

namespace ferro::logistics {

class ContainerReceiver;

// The harbour gate: every vehicle drives on at once; its container drops into the stock when
// there is room, else it stays on the vehicle.
class ConnectorHarbour : public ConnectorBase {
  public:
    explicit ConnectorHarbour(std::string pName = "")
        : ConnectorBase(CONNECTORKIND::HARBOUR, std::move(pName)) {}
    void InputVehicle(Vehicle* pVehicle) override;

    // Set by the world when it wires the harbour; without a stock nothing is unloaded.
    ContainerReceiver* stock = nullptr;
};

}  // namespace ferro::logistics
