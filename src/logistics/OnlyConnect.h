#pragma once
#include "logistics/ConnectorBase.h"

namespace ferro::logistics {

// Marks where a road meets a factory without moving vehicles on: a vehicle that reaches it
// waits at the segment's end for good.
class OnlyConnect : public ConnectorBase {
  public:
    explicit OnlyConnect(std::string pName = "")
        : ConnectorBase(CONNECTORKIND::ONLYCONNECT, std::move(pName)) {}
    void InputVehicle(Vehicle* pVehicle) override;
    bool KeepsForGood() const override { return true; }
};

}  // namespace ferro::logistics
