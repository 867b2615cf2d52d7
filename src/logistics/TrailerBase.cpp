#include "logistics/TrailerBase.h"

#include "core/Bonuses.h"
#include "logistics/TrackSegment.h"

namespace ferro::logistics {

TrailerBase::TrailerBase(float pDistance) : distance(pDistance), containerPosition(nullptr) {
    containerPosition.trailer = this;
    overlay.visible = false;
}

void TrailerBase::Attach(Vehicle* pVehicle) {
    parentVehicle = pVehicle;
    containerPosition.owner = pVehicle;
    currentTrack = nullptr;
    currentPosition = 0;
    overlay.vehicle = pVehicle;
    overlay.visible = pVehicle != nullptr;
    ++VehicleOverlay::changes;
    ++VehicleOverlay::attaches;
    lastPoint_ = {};
    lastFacing_ = {};
    UpdateTrailer(0);
}

void TrailerBase::Detach() {
    lastPoint_ = MapPoint();
    lastFacing_ = Facing();
    parentVehicle = nullptr;
    containerPosition.owner = nullptr;
    currentTrack = nullptr;
    overlay.vehicle = nullptr;
    overlay.visible = false;
    ++VehicleOverlay::changes;
}

void TrailerBase::UpdateTrailer(float pFrameSeconds) {
    if (parentVehicle == nullptr) return;
    // The trailer stays on the segment it is on until it has run past its end, so it rounds a
    // junction after the vehicle instead of jumping with it.
    if (currentTrack == nullptr || currentPosition > currentTrack->GetLength()) {
        currentTrack = parentVehicle->currentTrack;
        currentPosition = parentVehicle->currentPosition + distance;
    }
    if (parentVehicle->IsDriving()) {
        currentPosition += parentVehicle->velocity * pFrameSeconds * core::Boosters().SpeedFactor();
    }
}

platform::Vec3 TrailerBase::Facing() const {
    return DrawnPlace().Facing(lastFacing_);
}

}  // namespace ferro::logistics
