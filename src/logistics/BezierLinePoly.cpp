/*
 * Walks a list of nodes run by run, adding up lengths until the wanted distance is reached. Both
 * queries scale t by the length SetUp stored, so changed nodes need a new SetUp.
 */
#include "logistics/BezierLinePoly.h"

#include <algorithm>

namespace ferro::logistics {

using platform::Vec3;

void BezierLinePoly::SetUp() {
    if (nodes.empty()) return;
    totalLength = 0;
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
        totalLength += platform::Distance(nodes[i], nodes[i + 1]);
}

Vec3 BezierLinePoly::GetPointOnPathPercent(float pT) const {
    if (nodes.empty()) return {};
    const float target = pT * totalLength;
    float start = 0;
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const float end = start + platform::Distance(nodes[i], nodes[i + 1]);
        // The strict comparison skips runs of no length. With the default nodes, t = 0.25 gives
        // target 1.5 of 6 and the point (-1.5, 0, 0).
        if (end > target) return nodes[i] + Normalised(nodes[i + 1] - nodes[i]) * (target - start);
        start = end;
    }
    return nodes.back();
}

Vec3 BezierLinePoly::GetTangentPercent(float pT) const {
    const float target = std::clamp(pT, 0.0f, 1.0f) * totalLength;
    float end = 0;
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        end += platform::Distance(nodes[i], nodes[i + 1]);
        // Unlike in the point query, a joint belongs to the run before it, so t = 1 still finds a
        // run.
        if (end >= target) return Normalised(nodes[i + 1] - nodes[i]);
    }
    return {1, 0, 0};
}

}  // namespace ferro::logistics
