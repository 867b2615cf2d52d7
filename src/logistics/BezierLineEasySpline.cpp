/*
 * Answers the fraction queries from a 2D spline instead of the four handles, which are not read
 * here.
 */
#include "logistics/BezierLineEasySpline.h"

#include "logistics/TrackSegment.h"

namespace ferro::logistics {

using platform::Vec2;
using platform::Vec3;

void BezierLineEasySpline::SetUp() {
    spline.SetUp();
    totalLength = kNominalLength;
}

Vec3 BezierLineEasySpline::GetPointOnPathPercent(float pT) const {
    const Vec2 p = spline.GetPointAtFraction(pT);
    return {p.x, p.y, 0};
}

Vec3 BezierLineEasySpline::GetTangentPercent(float pT) const {
    // Scaled by the spline's own length, not the nominal one: t = 0.25 on a spline of length 40
    // asks at 10.
    return TrackSegment::SplineDirection(spline, pT * spline.GetLength());
}

}  // namespace ferro::logistics
