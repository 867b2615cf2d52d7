#pragma once
#include <vector>

#include "logistics/BezierLine.h"

namespace ferro::logistics {

// A piece made of straight runs between consecutive nodes, walked by arc length.
class BezierLinePoly : public BezierLine {
  public:
    // Measures the runs; a piece without nodes is left as it was.
    void SetUp() override;
    platform::Vec3 GetPointOnPathPercent(float pT) const override;
    // The direction of the run holding the point; (1, 0, 0) when no run does (fewer than two
    // nodes). t is clamped to [0, 1] first.
    platform::Vec3 GetTangentPercent(float pT) const override;
    const char* IncompleteReason() const override { return nodes.empty() ? "has no nodes" : nullptr; }

    std::vector<platform::Vec3> nodes{{-3, 0, 0}, {3, 0, 0}};
};

}  // namespace ferro::logistics
