#pragma once
#include "logistics/BezierLine.h"
#include "platform/Spline2D.h"

namespace ferro::logistics {

// A piece whose geometry is a 2D spline path on the ground (z = 0). It always reports the
// nominal length 10, so distances on it are tenths of the path rather than world units.
//
// Its direction at t is taken the way spline segments take theirs: the difference of the
// spline's points 0.1 world units apart, forward from the point at t, or the last 0.2 to 0.1
// before the end when t lies within 0.2 of it. It is not normalised.
class BezierLineEasySpline : public BezierLine {
  public:
    static constexpr float kNominalLength = 10.0f;

    // Sets the spline up and the length to the nominal one.
    void SetUp() override;
    platform::Vec3 GetPointOnPathPercent(float pT) const override;
    platform::Vec3 GetTangentPercent(float pT) const override;
    const char* IncompleteReason() const override {
        return spline.ControlPoints().size() < 2 ? "has a spline with fewer than two control points"
                                                 : nullptr;
    }

    platform::Spline2D spline;
};

}  // namespace ferro::logistics
