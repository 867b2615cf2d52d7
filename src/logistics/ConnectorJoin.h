#pragma once
#include "logistics/ConnectorBase.h"

namespace ferro::logistics {

// Two or more roads become one: every vehicle continues on `outputTrack`.
class ConnectorJoin : public ConnectorBase {
  public:
    explicit ConnectorJoin(std::string pName = "") : ConnectorBase(CONNECTORKIND::JOIN, std::move(pName)) {}
    void InputVehicle(Vehicle* pVehicle) override;
};

}  // namespace ferro::logistics
