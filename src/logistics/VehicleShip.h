#pragma once
#include "logistics/Vehicle.h"

namespace ferro::logistics {

// A boat on a water lane: it drives like a truck but turns towards the lane's direction
// gradually instead of at once.
class VehicleShip : public Vehicle {
  public:
    void SetCarOnTrack(bool pDirect) override;

    // Spherical interpolation between two unit directions; parallel and opposite ones are
    // handled without dividing by zero.
    static platform::Vec3 Slerp(platform::Vec3 pFrom, platform::Vec3 pTo, float pT);
};

}  // namespace ferro::logistics
