#pragma once
#include <cstddef>
#include <vector>

#include "platform/Vec.h"

namespace ferro::platform {

// A 2D path through its control points: a uniform Catmull-Rom chain, so the path passes every
// control point and moving one (as the network's snapping does with the first and last) moves
// the path there. The two ends are extended by mirroring their neighbours, which keeps the end
// spans free of overshoot on straight runs.
//
// Each span is sampled `samplesPerSpan` times into a table of accumulated chord lengths. A
// distance is turned into a curve parameter by searching that table and interpolating inside
// the sample, then the curve itself is evaluated, so points lie on the curve and are spaced
// evenly by distance. Evaluation allocates nothing; the table is rebuilt by `SetUp` only.
class Spline2D {
  public:
    Spline2D() = default;
    explicit Spline2D(std::vector<Vec2> pControlPoints, int pSamplesPerSpan = 32);

    // Replaces the control points and rebuilds the length table.
    void SetControlPoints(std::vector<Vec2> pControlPoints);
    // Moves one control point (authoring) and rebuilds the table; an index out of range is ignored.
    void MoveControlPoint(std::size_t pIndex, Vec2 pPoint);
    // Rebuilds the length table from the current control points.
    void SetUp();

    const std::vector<Vec2>& ControlPoints() const { return controlPoints_; }
    // Path length; 0 with fewer than two control points.
    float GetLength() const { return length_; }
    // The point at a distance along the path, clamped to its ends. With no control points, the
    // origin; with one, that point.
    Vec2 GetPointAtDistance(float pDistance) const;
    // The point at a fraction of the path's length (0 start, 1 end), clamped.
    Vec2 GetPointAtFraction(float pFraction) const;

    int samplesPerSpan = 32;

  private:
    // The curve at a global parameter: the integer part picks the span, the rest runs along it.
    Vec2 Evaluate(std::size_t pSpan, float pU) const;
    Vec2 ControlPointOrMirror(std::ptrdiff_t pIndex) const;

    std::vector<Vec2> controlPoints_;
    // Accumulated length at every sample; entry 0 is 0 and the last is the path length.
    std::vector<float> arcLengths_;
    // The sample count the table was built with, so changing `samplesPerSpan` takes effect at the
    // next `SetUp` and never mismatches the table.
    std::size_t tableSamples_ = 1;
    float length_ = 0;
};

}  // namespace ferro::platform
