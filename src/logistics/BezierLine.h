#pragma once
#include <optional>

#include "platform/Vec.h"

namespace ferro::logistics {

// One piece of a track segment, evaluated by a fraction t in [0, 1] of its length. The plain kind
// is a cubic Bezier curve (or a straight line when `linear`); the other kinds override set-up
// and the two fraction forms.
class BezierLine {
  public:
    virtual ~BezierLine() = default;

    // Reads the handles, snaps and measures. A line with a missing handle is left as it was.
    virtual void SetUp();

    // Point and direction at a distance along the piece: the fraction forms at distance / length.
    // A piece without length answers its start.
    platform::Vec3 GetPointOnPath(float pDistance) const;
    platform::Vec3 GetTangent(float pDistance) const;

    virtual platform::Vec3 GetPointOnPathPercent(float pT) const;
    // The cubic direction is a third of the derivative, not normalised; the linear one has unit
    // length.
    virtual platform::Vec3 GetTangentPercent(float pT) const;

    float totalLength = 0;
    int segmentsDivisions = 100;
    bool linear = false;

    // The authored handles: P0, C1, C2 and P3.
    std::optional<platform::Vec3> point1;
    std::optional<platform::Vec3> controlPoint1;
    std::optional<platform::Vec3> controlPoint2;
    std::optional<platform::Vec3> point2;
    // At set-up `point1` is moved onto this line's `point2`, so consecutive pieces join.
    BezierLine* snapLastTo = nullptr;

    bool HasHandles() const { return point1 && controlPoint1 && controlPoint2 && point2; }
    // Why the piece has no usable geometry, or null when it has; for checking authored data.
    virtual const char* IncompleteReason() const { return HasHandles() ? nullptr : "is missing a handle"; }

  protected:
    // The curve as read at the last set-up.
    platform::Vec3 p0_, c1_, c2_, p3_;

  private:
    platform::Vec3 Point(float pT) const;
};

// Unit vector along pV, or the zero vector when pV has no length.
platform::Vec3 Normalised(platform::Vec3 pV);

}  // namespace ferro::logistics
