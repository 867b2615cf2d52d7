#pragma once
#include <vector>

#include "logistics/TrackSegment.h"
#include "platform/Vec.h"

namespace ferro::logistics {

// A segment authored against a polyline. Nothing in the game reads the polyline, so the segment
// behaves exactly as a plain one; it may be moved into a plain `TrackSegment` without loss.
class TrackSegmentPolyLine : public TrackSegment {
  public:
    struct Polyline {
        std::vector<platform::Vec3> nodes{{-3, 0, 0}, {3, 0, 0}};
    };

    Polyline polyline;
};

}  // namespace ferro::logistics
