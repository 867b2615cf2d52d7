/*
 * Turns control points into a curve that can be looked up by distance. Both ways of changing the
 * points end in SetUp, which walks the curve and stores a running sum of chord lengths; a lookup
 * searches that sum for its sample and lets Evaluate compute the point. The lookups write nothing
 * and rely on the table matching the points.
 */
#include "platform/Spline2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ferro::platform {

namespace {
float Distance2(Vec2 a, Vec2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

Spline2D::Spline2D(std::vector<Vec2> pControlPoints, int pSamplesPerSpan) : samplesPerSpan(pSamplesPerSpan) {
    SetControlPoints(std::move(pControlPoints));
}

void Spline2D::SetControlPoints(std::vector<Vec2> pControlPoints) {
    controlPoints_ = std::move(pControlPoints);
    SetUp();
}

void Spline2D::MoveControlPoint(std::size_t pIndex, Vec2 pPoint) {
    if (pIndex >= controlPoints_.size()) return;
    controlPoints_[pIndex] = pPoint;
    SetUp();
}

void Spline2D::SetUp() {
    arcLengths_.clear();
    length_ = 0;
    // The field is public and may hold anything; below 1 the table would get no samples and the
    // lookup would divide by zero.
    if (samplesPerSpan < 1) samplesPerSpan = 1;
    // With fewer than two points there is no neighbour to mirror, so the table stays empty and the
    // length 0.
    if (controlPoints_.size() < 2) return;
    const std::size_t spans = controlPoints_.size() - 1;
    const auto samples = static_cast<std::size_t>(samplesPerSpan);
    tableSamples_ = samples;
    arcLengths_.reserve(spans * samples + 1);
    arcLengths_.push_back(0);
    Vec2 previous = controlPoints_[0];
    for (std::size_t s = 0; s < spans; ++s) {
        // Starts at 1 because a span's first sample is the previous span's last: 3 points at 32
        // samples give 2 * 32 + 1 = 65 entries.
        for (std::size_t j = 1; j <= samples; ++j) {
            const Vec2 p = Evaluate(s, static_cast<float>(j) / static_cast<float>(samples));
            length_ += Distance2(previous, p);
            arcLengths_.push_back(length_);
            previous = p;
        }
    }
}

Vec2 Spline2D::ControlPointOrMirror(std::ptrdiff_t pIndex) const {
    const auto n = static_cast<std::ptrdiff_t>(controlPoints_.size());
    if (pIndex < 0) {
        const Vec2 a = controlPoints_[0], b = controlPoints_[1];
        // Continues the first span backwards: points (0, 0) and (10, 0) give (-10, 0).
        return {2 * a.x - b.x, 2 * a.y - b.y};
    }
    if (pIndex >= n) {
        const Vec2 a = controlPoints_[static_cast<std::size_t>(n - 1)];
        const Vec2 b = controlPoints_[static_cast<std::size_t>(n - 2)];
        return {2 * a.x - b.x, 2 * a.y - b.y};
    }
    return controlPoints_[static_cast<std::size_t>(pIndex)];
}

Vec2 Spline2D::Evaluate(std::size_t pSpan, float pU) const {
    const auto i = static_cast<std::ptrdiff_t>(pSpan);
    const Vec2 p0 = ControlPointOrMirror(i - 1);
    const Vec2 p1 = ControlPointOrMirror(i);
    const Vec2 p2 = ControlPointOrMirror(i + 1);
    const Vec2 p3 = ControlPointOrMirror(i + 2);
    const float u = pU, u2 = u * u, u3 = u2 * u;
    // Uniform Catmull-Rom basis (tension 1/2).
    const float w0 = -0.5f * u3 + u2 - 0.5f * u;
    // The four weights sum to 1. At u = 0 only w1 is left and at u = 1 only w2, which is why the
    // curve meets its control points.
    const float w1 = 1.5f * u3 - 2.5f * u2 + 1.0f;
    const float w2 = -1.5f * u3 + 2.0f * u2 + 0.5f * u;
    const float w3 = 0.5f * u3 - 0.5f * u2;
    return {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y};
}

Vec2 Spline2D::GetPointAtDistance(float pDistance) const {
    if (controlPoints_.empty()) return {};
    if (controlPoints_.size() == 1 || arcLengths_.size() < 2) return controlPoints_[0];
    // Written as a negation so that NaN also ends here and never reaches the search.
    if (!(pDistance > 0)) return controlPoints_.front();
    if (pDistance >= length_) return controlPoints_.back();
    // First sample beyond the distance; the one before it starts the sample interval.
    const auto it = std::upper_bound(arcLengths_.begin(), arcLengths_.end(), pDistance);
    // The distance is now above 0 and below the length, so both this entry and the next exist.
    const auto sample = static_cast<std::size_t>(it - arcLengths_.begin()) - 1;
    const float start = arcLengths_[sample];
    const float span = arcLengths_[sample + 1] - start;
    const float inside = span > 0 ? (pDistance - start) / span : 0.0f;
    const std::size_t samples = tableSamples_;
    // With 32 samples per span, sample 40 and half of it inside give span 1 at (8 + 0.5) / 32.
    return Evaluate(sample / samples,
                    (static_cast<float>(sample % samples) + inside) / static_cast<float>(samples));
}

Vec2 Spline2D::GetPointAtFraction(float pFraction) const {
    return GetPointAtDistance(pFraction * length_);
}

}  // namespace ferro::platform
