#pragma once
#include "logistics/Vehicle.h"

namespace ferro::logistics {

class TrackSegment;

// The trailer of a `VehicleWithTrailer`: it follows its vehicle along the road at a fixed
// offset, carries the vehicle's cargo and has a tap button of its own that boosts the vehicle.
class TrailerBase {
  public:
    explicit TrailerBase(float pDistance = -1.0f);
    TrailerBase(const TrailerBase&) = delete;
    TrailerBase& operator=(const TrailerBase&) = delete;

    Vehicle* parentVehicle = nullptr;
    // Offset along the road relative to the vehicle (authored; negative is behind it).
    float distance = -1.0f;
    VehicleAttachPoint containerPosition;
    TrackSegment* currentTrack = nullptr;
    float currentPosition = 0;
    VehicleOverlay overlay;

    // Hooks the trailer to pVehicle; it snaps behind it on the next frame.
    void Attach(Vehicle* pVehicle);
    void Detach();
    bool IsAttached() const { return parentVehicle != nullptr; }

    // Every frame while attached: it keeps its place on the road; where that is drawn is worked
    // out when asked.
    void UpdateTrailer(float pFrameSeconds);

    TrackPlace DrawnPlace() const {
        TrackPlace place;
        WriteDrawnPlace(place);
        return place;
    }
    // The same, written field by field where it is kept (see Vehicle::WriteDrawnPlace).
    void WriteDrawnPlace(TrackPlace& pPlace) const {
        const bool onRoad = parentVehicle != nullptr;
        pPlace.track = onRoad ? currentTrack : nullptr;
        pPlace.position = onRoad ? currentPosition : 0;
        pPlace.lift = onRoad ? parentVehicle->yOffset : 0;
        pPlace.fallback = lastPoint_;
    }
    platform::Vec3 MapPoint() const { return DrawnPlace().MapPoint(); }
    platform::Vec3 Facing() const;
    // It grows and shrinks with its vehicle.
    float Scale() const { return parentVehicle != nullptr ? parentVehicle->draw.scale : 1.0f; }

  private:
    // Where it was last drawn from, for a trailer that is asked while it has no road.
    platform::Vec3 lastPoint_;
    platform::Vec3 lastFacing_;
};

}  // namespace ferro::logistics
