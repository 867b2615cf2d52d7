/*
 * Keeps one trailer object for the vehicle's whole life and only attaches or detaches it.
 * ownedTrailer_ owns the object, while trailer and the pointer in the first container position are
 * set and cleared together. InitVehicle attaches it; DespawnVehicle and ResetForPool both let go
 * of it through ReleaseTrailer.
 */
#include "logistics/VehicleWithTrailer.h"

#include <utility>

namespace ferro::logistics {

VehicleWithTrailer::VehicleWithTrailer(std::string pTrailerName, float pTrailerDistance)
    : trailerName(std::move(pTrailerName)),
      trailerDistance(pTrailerDistance),
      ownedTrailer_(std::make_unique<TrailerBase>(trailerDistance)) {
    WantFramesAlways();
}

VehicleWithTrailer::~VehicleWithTrailer() = default;

void VehicleWithTrailer::InitVehicle(TrackElement* pElement, float pPosition) {
    Vehicle::InitVehicle(pElement, pPosition);
    // A repeated call while the trailer is on must not attach it again.
    if (pElement == nullptr || trailer != nullptr) return;
    trailer = ownedTrailer_.get();
    trailer->Attach(this);
    containerPositions.front()->trailer = trailer;
}

void VehicleWithTrailer::DespawnVehicle() {
    // ReleaseTrailer still reads containerPositions, so it runs before the base class's own
    // clean-up.
    ReleaseTrailer();
    Vehicle::DespawnVehicle();
}

void VehicleWithTrailer::UpdateFrame(float pFrameSeconds) {
    Vehicle::UpdateFrame(pFrameSeconds);
    if (trailer != nullptr) trailer->UpdateTrailer(pFrameSeconds);
}

void VehicleWithTrailer::ResetForPool() {
    ReleaseTrailer();
    Vehicle::ResetForPool();
}

void VehicleWithTrailer::ForEachPooledPart(
    const std::function<void(const std::string&, bool)>& pVisit) const {
    Vehicle::ForEachPooledPart(pVisit);
    if (!ownedTrailer_) return;
    pVisit(trailerName, trailer != nullptr);
    pVisit("VehicleOverlay", ownedTrailer_->overlay.vehicle != nullptr);
}

void VehicleWithTrailer::ReleaseTrailer() {
    // Lets a reset follow a despawn: the second release ends here.
    if (trailer == nullptr) return;
    trailer->Detach();
    trailer = nullptr;
    containerPositions.front()->trailer = nullptr;
}

}  // namespace ferro::logistics
