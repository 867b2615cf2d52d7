#pragma once
#include "logistics/ConnectorBase.h"

namespace ferro::logistics {

// Sends a vehicle to the factory input track of its cargo when the factory can take it, else on
// towards the harbour.
class ConnectorSplit : public ConnectorBase {
  public:
    explicit ConnectorSplit(std::string pName = "") : ConnectorBase(CONNECTORKIND::SPLIT, std::move(pName)) {}
    void InputVehicle(Vehicle* pVehicle) override;
};

}  // namespace ferro::logistics
