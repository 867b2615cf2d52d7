#pragma once
#include "logistics/Vehicle.h"

namespace ferro::logistics {

// A boat on a water lane: it drives like a truck but turns towards the lane's direction
// gradually instead of at once. The turning is only drawn, so it runs on frame time.
class VehicleShip : public Vehicle {
  public:
    VehicleShip() { WantFramesAlways(); }
    void InitVehicle(TrackElement* pElement, float pPosition) override;
    void UpdateFrame(float pFrameSeconds) override;
    void ResetForPool() override;
    platform::Vec3 Facing() const override { return facing_; }

    // Sets the drawn heading, as if it had been turned that far.
    void SetFacing(platform::Vec3 pFacing) { facing_ = pFacing; }

    // Spherical interpolation between two unit directions; parallel and opposite ones are
    // handled without dividing by zero.
    static platform::Vec3 Slerp(platform::Vec3 pFrom, platform::Vec3 pTo, float pT);

  private:
    platform::Vec3 facing_;
};

}  // namespace ferro::logistics
