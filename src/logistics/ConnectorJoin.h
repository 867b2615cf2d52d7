#pragma once
#include "logistics/ConnectorBase.h"

namespace ferro::logistics {

// Two or more roads become one: every vehicle continues on `outputTrack`, but only once there is
// room at its start (the vehicle that entered last has moved one vehicle length in). Until then
// the vehicle waits at the end of its own road and asks again on the next tick, so traffic beyond
// what the output road carries queues on the roads behind instead of growing without bound.
class ConnectorJoin : public ConnectorBase {
  public:
    explicit ConnectorJoin(std::string pName = "") : ConnectorBase(CONNECTORKIND::JOIN, std::move(pName)) {}
    void InputVehicle(Vehicle* pVehicle) override;
    TrackElement* RoomAwaited() const override { return outputTrack; }
};

}  // namespace ferro::logistics
