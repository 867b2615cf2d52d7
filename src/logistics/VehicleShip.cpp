#include "logistics/VehicleShip.h"

#include <algorithm>
#include <cmath>

#include "core/Singleton.h"
#include "core/StepManager.h"
#include "logistics/TrackSegment.h"

namespace ferro::logistics {

void VehicleShip::SetCarOnTrack(bool pDirect) {
    const platform::Vec3 before = draw.facing;
    Vehicle::SetCarOnTrack(pDirect);
    if (pDirect || platform::Length(before) == 0) return;
    const core::StepManager* clock = core::Singleton<core::StepManager>::Find();
    const float stepLength = clock != nullptr ? clock->stepLength : 0.0f;
    const float t = std::clamp(lastDeltaTime_ * stepLength * 6.0f, 0.0f, 1.0f);
    draw.facing = Slerp(before, draw.facing, t);
}

platform::Vec3 VehicleShip::Slerp(platform::Vec3 pFrom, platform::Vec3 pTo, float pT) {
    const float dot = std::clamp(platform::Dot(pFrom, pTo), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    if (angle < 1e-4f) return pTo;
    platform::Vec3 ortho = pTo - pFrom * dot;
    float orthoLength = platform::Length(ortho);
    if (orthoLength < 1e-6f) {
        // Opposite directions: turn through the map's plane, about the vertical axis.
        ortho = {-pFrom.y, pFrom.x, 0};
        orthoLength = platform::Length(ortho);
        if (orthoLength < 1e-6f) return pTo;
    }
    ortho = ortho * (1.0f / orthoLength);
    const float a = angle * pT;
    return pFrom * std::cos(a) + ortho * std::sin(a);
}

}  // namespace ferro::logistics
