#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "logistics/BezierLine.h"
#include "platform/Spline2D.h"
#include "platform/Vec.h"

namespace ferro::logistics {

// One curve of the network with its measured length: either a chain of pieces end to end or,
// when `easySpline2D` is present, one 2D spline path on the ground (z = 0).
//
// A segment with neither pieces nor a spline has no geometry; evaluating it answers the origin
// (and a zero direction) without logging, since it is asked every frame. The network check
// reports such a segment as an authoring error.
class TrackSegment {
  public:
    TrackSegment() = default;
    TrackSegment(TrackSegment&&) = default;
    TrackSegment& operator=(TrackSegment&&) = default;

    // Measures and caches `totalLength`: the spline's length, or the sum of the pieces' lengths
    // after setting every piece up.
    void CalculateLength();
    // Asked by every driving vehicle on every tick.
    float GetLength() const { return easySpline2D ? easySpline2D->GetLength() : totalLength; }

    platform::Vec3 GetPointOnPath(float pDistance) const;
    // Not necessarily of unit length.
    platform::Vec3 GetTangent(float pDistance) const;
    platform::Vec3 GetPointOnPathPercent(float pFraction) const;

    // The direction on a spline path: a forward difference 0.1 long from the distance, held at
    // the last one that fits (0.2 to 0.1 before the end) near the end. Not normalised.
    static platform::Vec3 SplineDirection(const platform::Spline2D& pSpline, float pDistance);

    // True when the segment has a spline or at least one piece.
    bool HasGeometry() const;

    // Null entries are skipped.
    std::vector<std::unique_ptr<BezierLine>> bezierLines;
    std::optional<platform::Spline2D> easySpline2D;
    float totalLength = 0;

  private:
    const BezierLine* FirstLine() const;
    const BezierLine* LastLine() const;
};

}  // namespace ferro::logistics
