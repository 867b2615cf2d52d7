/*
 * Turns authored handles into a measured curve and answers points and directions on it. SetUp
 * copies the handles and sums chord lengths; the queries read only what the last SetUp stored, so
 * changed handles need another one. The distance forms divide by the measured length and call the
 * virtual fraction forms, which lets a derived piece replace the geometry and keep the conversion.
 */
#include "logistics/BezierLine.h"

namespace ferro::logistics {

using platform::Vec3;

Vec3 Normalised(Vec3 pV) {
    const float length = platform::Length(pV);
    return length > 0 ? pV * (1.0f / length) : Vec3{};
}

void BezierLine::SetUp() {
    if (!HasHandles()) return;
    // Must come before the copies below, or p0_ would keep the unsnapped start. Only the
    // neighbour's authored point2 is read, which this method never changes, so neighbours can be
    // set up in either order.
    if (snapLastTo != nullptr && snapLastTo->point2) point1 = snapLastTo->point2;
    p0_ = *point1;
    c1_ = *controlPoint1;
    c2_ = *controlPoint2;
    p3_ = *point2;

    // N - 1 chords from t = 0 to (N - 1) / N: the last division is left unmeasured, and distances
    // are converted to fractions with this length as it stands.
    totalLength = 0;
    const int n = segmentsDivisions;
    for (int k = 0; k <= n - 2; ++k) {
        const Vec3 a = Point(static_cast<float>(k) / static_cast<float>(n));
        const Vec3 b = Point(static_cast<float>(k + 1) / static_cast<float>(n));
        totalLength += platform::Distance(a, b);
    }
}

Vec3 BezierLine::GetPointOnPath(float pDistance) const {
    return GetPointOnPathPercent(totalLength > 0 ? pDistance / totalLength : 0.0f);
}

Vec3 BezierLine::GetTangent(float pDistance) const {
    return GetTangentPercent(totalLength > 0 ? pDistance / totalLength : 0.0f);
}

Vec3 BezierLine::GetPointOnPathPercent(float pT) const {
    return Point(pT);
}

Vec3 BezierLine::GetTangentPercent(float pT) const {
    if (linear) return Normalised(p3_ - p0_);
    const Vec3 q0 = p0_ + (c1_ - p0_) * pT;
    const Vec3 q1 = c1_ + (c2_ - c1_) * pT;
    const Vec3 q2 = c2_ + (p3_ - c2_) * pT;
    const Vec3 r0 = q0 + (q1 - q0) * pT;
    const Vec3 r1 = q1 + (q2 - q1) * pT;
    // With handles at 0, 1, 2 and 3 on one axis and t = 0, r0 is 0 and r1 is 1: the result is 1
    // where the derivative is 3.
    return r1 - r0;
}

Vec3 BezierLine::Point(float pT) const {
    if (linear) return p0_ + (p3_ - p0_) * pT;
    const float u = 1.0f - pT;
    return p0_ * (u * u * u) + c1_ * (3.0f * u * u * pT) + c2_ * (3.0f * u * pT * pT) + p3_ * (pT * pT * pT);
}

}  // namespace ferro::logistics
