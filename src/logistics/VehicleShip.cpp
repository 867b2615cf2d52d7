/*
 * Turns a drawn heading gradually towards the direction that DrawnPlace gives. InitVehicle sets
 * the heading outright, and UpdateFrame then closes part of the remaining angle through Slerp.
 * ResetForPool zeroes it, which UpdateFrame takes as nothing to turn.
 */
#include "logistics/VehicleShip.h"

#include <algorithm>
#include <cmath>

#include "core/Singleton.h"
#include "core/StepManager.h"
#include "logistics/TrackSegment.h"

namespace ferro::logistics {

void VehicleShip::InitVehicle(TrackElement* pElement, float pPosition) {
    Vehicle::InitVehicle(pElement, pPosition);
    // Placed on a lane: it faces the lane at once.
    facing_ = DrawnPlace().Facing(facing_);
}

void VehicleShip::UpdateFrame(float pFrameSeconds) {
    Vehicle::UpdateFrame(pFrameSeconds);
    if (!IsDriving() || platform::Length(facing_) == 0) return;
    const core::StepManager* clock = core::Singleton<core::StepManager>::Find();
    const float stepLength = clock != nullptr ? clock->stepLength : 0.0f;
    // A stepLength of 0.5 and a frame of 0.1 s give t = 0.3; the upper clamp keeps a long frame
    // from turning past the target.
    const float t = std::clamp(pFrameSeconds * stepLength * 6.0f, 0.0f, 1.0f);
    facing_ = Slerp(facing_, DrawnPlace().Facing(facing_), t);
}

void VehicleShip::ResetForPool() {
    Vehicle::ResetForPool();
    facing_ = {};
}

platform::Vec3 VehicleShip::Slerp(platform::Vec3 pFrom, platform::Vec3 pTo, float pT) {
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN.
    const float dot = std::clamp(platform::Dot(pFrom, pTo), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    if (angle < 1e-4f) return pTo;
    platform::Vec3 ortho = pTo - pFrom * dot;
    float orthoLength = platform::Length(ortho);
    if (orthoLength < 1e-6f) {
        // Opposite directions: turn through the map's plane, about the vertical axis.
        ortho = {-pFrom.y, pFrom.x, 0};
        orthoLength = platform::Length(ortho);
        // A vertical pFrom leaves no sideways direction to turn through, so the result jumps to
        // pTo.
        if (orthoLength < 1e-6f) return pTo;
    }
    ortho = ortho * (1.0f / orthoLength);
    const float a = angle * pT;
    return pFrom * std::cos(a) + ortho * std::sin(a);
}

}  // namespace ferro::logistics
