/*
 * Measures a segment and turns a distance along it into a point or direction. A spline, when
 * present, answers everything; otherwise the pieces are walked in order, taking each one's length
 * off the distance until it falls inside one. CalculateLength must run before the queries, as they
 * rely on the lengths it caches.
 */
#include "logistics/TrackSegment.h"

namespace ferro::logistics {

using platform::Vec2;
using platform::Vec3;

namespace {
Vec3 OnGround(Vec2 pPoint) {
    return {pPoint.x, pPoint.y, 0};
}
}  // namespace

void TrackSegment::CalculateLength() {
    if (easySpline2D) {
        easySpline2D->SetUp();
        totalLength = easySpline2D->GetLength();
        return;
    }
    // Starts from zero so that measuring again does not add to the old sum.
    totalLength = 0;
    for (const auto& line : bezierLines) {
        if (!line) continue;
        line->SetUp();
        totalLength += line->totalLength;
    }
}

Vec3 TrackSegment::SplineDirection(const platform::Spline2D& pSpline, float pDistance) {
    const float length = pSpline.GetLength();
    Vec2 from, to;
    // On a spline of length 10, distance 5 samples 5 and 5.1, while 9.9 samples 9.8 and 9.9, so
    // neither sample passes the end.
    if (pDistance >= length - 0.2f) {
        from = pSpline.GetPointAtDistance(length - 0.2f);
        to = pSpline.GetPointAtDistance(length - 0.1f);
    } else {
        from = pSpline.GetPointAtDistance(pDistance);
        to = pSpline.GetPointAtDistance(pDistance + 0.1f);
    }
    return {to.x - from.x, to.y - from.y, 0};
}

bool TrackSegment::HasGeometry() const {
    return easySpline2D.has_value() || FirstLine() != nullptr;
}

const BezierLine* TrackSegment::FirstLine() const {
    for (const auto& line : bezierLines)
        if (line) return line.get();
    return nullptr;
}

const BezierLine* TrackSegment::LastLine() const {
    for (auto it = bezierLines.rbegin(); it != bezierLines.rend(); ++it)
        if (*it) return it->get();
    return nullptr;
}

Vec3 TrackSegment::GetPointOnPath(float pDistance) const {
    if (easySpline2D) return OnGround(easySpline2D->GetPointAtDistance(pDistance));
    const BezierLine* first = FirstLine();
    if (first == nullptr) return {};
    if (pDistance < 0) return first->GetPointOnPathPercent(0);
    // LastLine cannot be null here, because FirstLine has found a piece.
    if (pDistance > totalLength) return LastLine()->GetPointOnPathPercent(1);
    float before = 0;
    for (const auto& line : bezierLines) {
        if (!line) continue;
        // With pieces of 4 and 6, distance 7 is 3 into the second. Distance 4 starts the second,
        // since the comparison is strict.
        if (pDistance < before + line->totalLength) return line->GetPointOnPath(pDistance - before);
        before += line->totalLength;
    }
    // Reached when the distance equals the total length, which no piece claims.
    return LastLine()->GetPointOnPathPercent(1);
}

Vec3 TrackSegment::GetTangent(float pDistance) const {
    if (easySpline2D) return SplineDirection(*easySpline2D, pDistance);
    const BezierLine* first = FirstLine();
    if (first == nullptr) return {};
    if (pDistance < 0) return first->GetTangentPercent(0);
    if (pDistance >= totalLength) return LastLine()->GetTangentPercent(1);
    float before = 0;
    for (const auto& line : bezierLines) {
        if (!line) continue;
        if (pDistance < before + line->totalLength) return line->GetTangent(pDistance - before);
        before += line->totalLength;
    }
    return LastLine()->GetTangentPercent(1);
}

Vec3 TrackSegment::GetPointOnPathPercent(float pFraction) const {
    if (easySpline2D) return OnGround(easySpline2D->GetPointAtFraction(pFraction));
    // On pieces, fractions below 0 or above 1 end up at the path's start or end.
    return GetPointOnPath(totalLength * pFraction);
}

}  // namespace ferro::logistics
