/*
 * Checks how curve pieces and the segments made of them measure themselves and turn a distance or
 * a fraction into a point and a direction. A segment's CalculateLength sets up its pieces and adds
 * their lengths; a query then finds the piece the distance falls on and scales the remainder by
 * that piece's measured length. That length need not be the true one, yet it still maps to the end
 * of the curve. Directions are not unit vectors in general, and a 2D spline on the segment takes
 * the place of the pieces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "logistics/BezierLine.h"
#include "logistics/BezierLineEasySpline.h"
#include "logistics/BezierLinePoly.h"
#include "logistics/TrackSegment.h"
#include "logistics/TrackSegmentPolyLine.h"

using namespace ferro;
using logistics::BezierLine;
using logistics::BezierLineEasySpline;
using logistics::BezierLinePoly;
using logistics::TrackSegment;
using platform::Vec2;
using platform::Vec3;

namespace {

// Each argument is evaluated once, and a tolerance of 0 asks for exact equality. The preprocessor
// splits arguments at commas inside braces, so a Vec3{...} literal has to be wrapped in
// parentheses.
#define EXPECT_VEC_NEAR(actual, expected, tolerance)           \
    do {                                                       \
        const Vec3 a_ = (actual), e_ = (expected);             \
        EXPECT_NEAR(a_.x, e_.x, tolerance) << "x of " #actual; \
        EXPECT_NEAR(a_.y, e_.y, tolerance) << "y of " #actual; \
        EXPECT_NEAR(a_.z, e_.z, tolerance) << "z of " #actual; \
    } while (0)

// A cubic piece along a straight line, control points at the thirds: moves at constant speed.
std::unique_ptr<BezierLine> StraightCubic(Vec3 pFrom, Vec3 pTo) {
    auto line = std::make_unique<BezierLine>();
    line->point1 = pFrom;
    // With control points at the thirds the cubic reduces to from + t * (to - from), so expected
    // points can be read off the line: t = 0.5 on 0 to 10 is 5.
    line->controlPoint1 = pFrom + (pTo - pFrom) * (1.0f / 3.0f);
    line->controlPoint2 = pFrom + (pTo - pFrom) * (2.0f / 3.0f);
    line->point2 = pTo;
    return line;
}

std::unique_ptr<BezierLine> Linear(Vec3 pFrom, Vec3 pTo, Vec3 pOffC1 = {}, Vec3 pOffC2 = {}) {
    auto line = std::make_unique<BezierLine>();
    line->linear = true;
    line->point1 = pFrom;
    line->controlPoint1 = pOffC1;
    line->controlPoint2 = pOffC2;
    line->point2 = pTo;
    return line;
}

}  // namespace

// A new piece measures like one with 100 divisions, and the measuring leaves out the last one: 99
// steps of 0.1 give 9.9 for a line of 10.
TEST(BezierLine, StraightCubicMeasuresAllButTheLastDivision) {
    TrackSegment segment;
    segment.bezierLines.push_back(StraightCubic({0, 0, 0}, {10, 0, 0}));
    segment.CalculateLength();
    EXPECT_NEAR(segment.totalLength, 9.9f, 1e-4f);
    EXPECT_EQ(segment.GetLength(), segment.totalLength);

    // The unmeasured hundredth stretches the distance scale: the measured length is the end.
    const Vec3 end = segment.GetPointOnPath(segment.totalLength);
    EXPECT_FLOAT_EQ(end.x, 10.0f);
    EXPECT_FLOAT_EQ(end.y, 0.0f);
    EXPECT_VEC_NEAR(segment.GetPointOnPath(segment.totalLength * 0.5f), (Vec3{5, 0, 0}), 1e-4f);
}

// On a line of 10 the length is 10 * (n - 1) / n: 9 for ten divisions, 7.5 for four, 0 for one.
// Zero and negative counts must give 0 as well.
TEST(BezierLine, LengthFollowsTheDivisionCount) {
    struct Case {
        int divisions;
        float length;
    };
    const Case cases[] = {{100, 9.9f}, {10, 9.0f}, {4, 7.5f}, {2, 5.0f}, {1, 0.0f}, {0, 0.0f}, {-3, 0.0f}};
    for (const Case& c : cases) {
        auto line = StraightCubic({0, 0, 0}, {10, 0, 0});
        line->segmentsDivisions = c.divisions;
        line->SetUp();
        EXPECT_NEAR(line->totalLength, c.length, 1e-4f) << "divisions " << c.divisions;
    }
}

// At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so y is 6 * 3/8 taken twice, 4.5. The
// direction there is 1/4 * (0, 6) + 1/2 * (6, 0) + 1/4 * (0, -6) = (3, 0).
TEST(BezierLine, CubicPointAndUnnormalisedDirection) {
    BezierLine line;
    line.point1 = Vec3{0, 0, 0};
    line.controlPoint1 = Vec3{0, 6, 0};
    line.controlPoint2 = Vec3{6, 6, 0};
    line.point2 = Vec3{6, 0, 0};
    line.SetUp();

    struct Case {
        float t;
        Vec3 point;
        Vec3 direction;
    };
    // Direction = a third of the derivative: C1 - P0 at the start, P3 - C2 at the end.
    const Case cases[] = {
        {0.0f, {0, 0, 0}, {0, 6, 0}},
        {0.5f, {3, 4.5f, 0}, {3, 0, 0}},
        {1.0f, {6, 0, 0}, {0, -6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_VEC_NEAR(line.GetPointOnPathPercent(c.t), c.point, 1e-5f);
        EXPECT_VEC_NEAR(line.GetTangentPercent(c.t), c.direction, 1e-5f);
    }
    // The distance forms divide by the measured length.
    EXPECT_VEC_NEAR(line.GetPointOnPath(line.totalLength * 0.5f), (Vec3{3, 4.5f, 0}), 1e-4f);
    EXPECT_VEC_NEAR(line.GetTangent(line.totalLength * 0.5f), (Vec3{3, 0, 0}), 1e-4f);
}

// The chord (3, 4) is 5 long and 99/100 of it is measured, 4.95. Unlike the cubic kind, the
// direction is a unit vector: (3, 4) / 5.
TEST(BezierLine, LinearKindIgnoresTheControlPoints) {
    auto line = Linear({0, 0, 0}, {3, 4, 0}, {5, 5, 0}, {-5, 9, 0});
    line->SetUp();
    EXPECT_NEAR(line->totalLength, 4.95f, 1e-4f);
    EXPECT_VEC_NEAR(line->GetPointOnPathPercent(0.5f), (Vec3{1.5f, 2, 0}), 1e-6f);
    for (float t : {0.0f, 0.3f, 1.0f})
        EXPECT_VEC_NEAR(line->GetTangentPercent(t), (Vec3{0.6f, 0.8f, 0}), 1e-6f);
}

TEST(BezierLine, SnapMovesTheStartOntoThePreviousEnd) {
    TrackSegment segment;
    segment.bezierLines.push_back(StraightCubic({0, 0, 0}, {10, 0, 0}));
    segment.bezierLines.push_back(StraightCubic({11, 1, 0}, {10, 10, 0}));
    // Points at a piece the same segment owns. The pieces sit behind unique_ptr, so the pointer
    // holds even if the vector reallocates.
    segment.bezierLines[1]->snapLastTo = segment.bezierLines[0].get();
    segment.CalculateLength();

    const BezierLine& second = *segment.bezierLines[1];
    ASSERT_TRUE(second.point1.has_value());
    EXPECT_VEC_NEAR(*second.point1, (Vec3{10, 0, 0}), 0);
    EXPECT_VEC_NEAR(second.GetPointOnPathPercent(0), (Vec3{10, 0, 0}), 0);
}

TEST(BezierLine, MissingHandleLeavesThePieceAsItWas) {
    auto line = StraightCubic({0, 0, 0}, {10, 0, 0});
    line->controlPoint2.reset();
    line->SetUp();
    EXPECT_EQ(line->totalLength, 0.0f);
    // SetUp gives up on an incomplete piece before it writes a length. The planted 7 proves this,
    // since the 0 above could also be a fresh result.
    line->totalLength = 7;
    line->SetUp();
    EXPECT_EQ(line->totalLength, 7.0f);
    EXPECT_NE(line->IncompleteReason(), nullptr);
    EXPECT_EQ(StraightCubic({0, 0, 0}, {1, 0, 0})->IncompleteReason(), nullptr);
}

// The runs are 3 and 4 long, so t counts sevenths: 5/7 is 5 units, 3 along the first run and 2 up
// the second, at (-3, 2). Directions are unit vectors of the run the point lies on.
TEST(BezierLinePoly, WalksItsRunsByArcLength) {
    BezierLinePoly poly;
    poly.nodes = {{0, 0, 0}, {-3, 0, 0}, {-3, 4, 0}};
    poly.SetUp();
    EXPECT_FLOAT_EQ(poly.totalLength, 7.0f);

    struct Case {
        float t;
        Vec3 point;
        Vec3 direction;
    };
    const Case cases[] = {
        {0.0f, {0, 0, 0}, {-1, 0, 0}},
        {1.0f / 7.0f, {-1, 0, 0}, {-1, 0, 0}},
        {5.0f / 7.0f, {-3, 2, 0}, {0, 1, 0}},
        {1.0f, {-3, 4, 0}, {0, 1, 0}},
        // Beyond the end: the last node, and the direction of the last run (t clamped).
        {1.5f, {-3, 4, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_VEC_NEAR(poly.GetPointOnPathPercent(c.t), c.point, 1e-5f);
        EXPECT_VEC_NEAR(poly.GetTangentPercent(c.t), c.direction, 1e-6f);
    }
    // Before the start the direction is clamped to the first run's.
    EXPECT_VEC_NEAR(poly.GetTangentPercent(-1.0f), (Vec3{-1, 0, 0}), 1e-6f);
}

// A single node has no run to take a direction from and no length to divide by, so the node itself
// and a fixed (1, 0, 0) are the answer whatever t is. Without nodes SetUp keeps the old length,
// here 2, and the point is the origin.
TEST(BezierLinePoly, SingleNodeAndNoNodes) {
    BezierLinePoly single;
    single.nodes = {{2, 5, 1}};
    single.SetUp();
    EXPECT_EQ(single.totalLength, 0.0f);
    for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 3.0f}) {
        EXPECT_VEC_NEAR(single.GetPointOnPathPercent(t), (Vec3{2, 5, 1}), 0);
        EXPECT_VEC_NEAR(single.GetTangentPercent(t), (Vec3{1, 0, 0}), 0);
    }
    EXPECT_VEC_NEAR(single.GetPointOnPath(4), (Vec3{2, 5, 1}), 0);

    BezierLinePoly empty;
    empty.nodes.clear();
    empty.totalLength = 2;
    empty.SetUp();
    EXPECT_EQ(empty.totalLength, 2.0f);
    EXPECT_VEC_NEAR(empty.GetPointOnPathPercent(0.5f), (Vec3{}), 0);
    EXPECT_NE(empty.IncompleteReason(), nullptr);

    BezierLinePoly byDefault;
    byDefault.SetUp();
    EXPECT_FLOAT_EQ(byDefault.totalLength, 6.0f);
    EXPECT_VEC_NEAR(byDefault.GetPointOnPathPercent(0.5f), (Vec3{0, 0, 0}), 1e-6f);
}

// The piece reports a nominal length of 10 although its spline measures 20. A distance of 2.5 is
// therefore a quarter of the path and lands at 5. The direction is the difference between two
// points 0.1 apart on the spline, hence its size of 0.1.
TEST(BezierLineEasySpline, NominalLengthOverTheSplineFraction) {
    auto piece = std::make_unique<BezierLineEasySpline>();
    piece->spline.SetControlPoints({{0, 0}, {20, 0}});
    BezierLineEasySpline& easy = *piece;
    TrackSegment segment;
    segment.bezierLines.push_back(std::move(piece));
    segment.CalculateLength();

    EXPECT_EQ(easy.totalLength, 10.0f);
    EXPECT_EQ(segment.totalLength, 10.0f);
    // Distances on the segment are tenths of the path.
    EXPECT_VEC_NEAR(segment.GetPointOnPath(2.5f), (Vec3{5, 0, 0}), 1e-4f);
    EXPECT_VEC_NEAR(easy.GetPointOnPathPercent(1), (Vec3{20, 0, 0}), 1e-4f);
    EXPECT_VEC_NEAR(easy.GetTangentPercent(0.5f), (Vec3{0.1f, 0, 0}), 1e-4f);
    EXPECT_VEC_NEAR(easy.GetTangentPercent(1.0f), (Vec3{0.1f, 0, 0}), 1e-4f);
}

TEST(BezierLineEasySpline, DirectionFollowsTheCurveAndHoldsNearTheEnd) {
    BezierLineEasySpline easy;
    easy.spline.SetControlPoints({{0, 0}, {10, 0}, {10, 10}});
    easy.SetUp();
    const Vec3 atStart = easy.GetTangentPercent(0);
    EXPECT_GT(atStart.x, 0.09f);
    EXPECT_NEAR(atStart.y, 0, 0.02f);
    const Vec3 atEnd = easy.GetTangentPercent(1);
    EXPECT_NEAR(atEnd.x, 0, 0.02f);
    EXPECT_GT(atEnd.y, 0.09f);
    const float length = easy.spline.GetLength();
    const float nearEnd = (length - 0.15f) / length;
    EXPECT_VEC_NEAR(easy.GetTangentPercent(nearEnd), atEnd, 0);
}

namespace {

// Two pieces end to end, with an empty entry between them: a straight cubic along x, then a
// linear piece up y. Each measures 9.9.
TrackSegment TwoPieces() {
    TrackSegment segment;
    segment.bezierLines.push_back(StraightCubic({0, 0, 0}, {10, 0, 0}));
    segment.bezierLines.push_back(nullptr);
    segment.bezierLines.push_back(Linear({10, 0, 0}, {10, 10, 0}));
    segment.CalculateLength();
    return segment;
}

}  // namespace

// A distance equal to the first piece's length belongs to the second: the point is the shared
// corner, but the direction is already up. Distances below 0 or beyond the end are held at the
// ends. The empty entry adds no length and is passed over.
TEST(TrackSegment, WalksThePiecesByDistance) {
    const TrackSegment segment = TwoPieces();
    const float first = segment.bezierLines[0]->totalLength;
    const float second = segment.bezierLines[2]->totalLength;
    ASSERT_NEAR(segment.totalLength, 19.8f, 1e-3f);
    EXPECT_EQ(segment.totalLength, first + second);

    const Vec3 along{10.0f / 3.0f, 0, 0};  // straight cubic: a third of its chord
    const Vec3 up{0, 1, 0};
    struct Case {
        float distance;
        Vec3 point;
        Vec3 direction;
    };
    const Case cases[] = {
        {-1.0f, {0, 0, 0}, along},
        {0.0f, {0, 0, 0}, along},
        {first * 0.5f, {5, 0, 0}, along},
        {first, {10, 0, 0}, up},
        {first + second * 0.5f, {10, 5, 0}, up},
        {first + second, {10, 10, 0}, up},
        {100.0f, {10, 10, 0}, up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_VEC_NEAR(segment.GetPointOnPath(c.distance), c.point, 1e-4f);
        EXPECT_VEC_NEAR(segment.GetTangent(c.distance), c.direction, 1e-4f);
    }
    EXPECT_VEC_NEAR(segment.GetPointOnPathPercent(0.75f), (Vec3{10, 5, 0}), 1e-4f);
    EXPECT_VEC_NEAR(segment.GetPointOnPathPercent(1.0f), (Vec3{10, 10, 0}), 1e-4f);
}

// A length of 0 must not be divided by: both the list without entries and the one with only a null
// entry answer the zero vector for points and directions alike.
TEST(TrackSegment, WithoutGeometryAnswersTheOrigin) {
    TrackSegment none;
    TrackSegment onlyEmptyEntries;
    onlyEmptyEntries.bezierLines.push_back(nullptr);
    for (TrackSegment* segment : {&none, &onlyEmptyEntries}) {
        segment->CalculateLength();
        EXPECT_FALSE(segment->HasGeometry());
        EXPECT_EQ(segment->GetLength(), 0.0f);
        for (float d : {-1.0f, 0.0f, 3.0f}) {
            EXPECT_VEC_NEAR(segment->GetPointOnPath(d), (Vec3{}), 0);
            EXPECT_VEC_NEAR(segment->GetTangent(d), (Vec3{}), 0);
        }
        EXPECT_VEC_NEAR(segment->GetPointOnPathPercent(0.5f), (Vec3{}), 0);
    }
}

TEST(TrackSegment, SplineReplacesThePieces) {
    TrackSegment segment;
    // This piece runs up y and is 30 long, so any use of it would show in the length or in y.
    segment.bezierLines.push_back(StraightCubic({0, 0, 0}, {0, 30, 0}));
    segment.easySpline2D = platform::Spline2D({{0, 0}, {5, 0}});
    segment.CalculateLength();
    ASSERT_NEAR(segment.GetLength(), 5.0f, 1e-5f);
    EXPECT_EQ(segment.totalLength, segment.GetLength());
    EXPECT_VEC_NEAR(segment.GetPointOnPath(2), (Vec3{2, 0, 0}), 1e-5f);
    EXPECT_VEC_NEAR(segment.GetPointOnPathPercent(0.5f), (Vec3{2.5f, 0, 0}), 1e-5f);

    // Within 0.2 of the end the direction is held at the point at L - 0.1 minus the one at L - 0.2.
    const Vec3 at49 = segment.GetTangent(4.9f);
    const Vec3 at485 = segment.GetTangent(4.85f);
    EXPECT_EQ(at49.x, at485.x);
    EXPECT_EQ(at49.y, at485.y);
    EXPECT_EQ(at49.z, 0.0f);
    EXPECT_VEC_NEAR(at49, segment.GetPointOnPath(4.9f) - segment.GetPointOnPath(4.8f), 1e-6f);
    EXPECT_VEC_NEAR(segment.GetTangent(2), (Vec3{0.1f, 0, 0}), 1e-5f);
}

TEST(TrackSegment, SplineDirectionOnACurve) {
    TrackSegment segment;
    segment.easySpline2D = platform::Spline2D({{0, 0}, {4, 0}, {4, 4}});
    segment.CalculateLength();
    const float length = segment.GetLength();

    // At 0.15 before the end a forward step of 0.1 would still fit, so equality with the direction
    // at the very end proves that the held value is used.
    const Vec3 held = segment.GetTangent(length - 0.15f);
    EXPECT_VEC_NEAR(held, segment.GetTangent(length), 0);
    EXPECT_VEC_NEAR(held, segment.GetPointOnPath(length - 0.1f) - segment.GetPointOnPath(length - 0.2f),
                    1e-6f);
    // Just outside the last 0.2 the ordinary forward difference applies.
    const float d = length - 0.3f;
    EXPECT_VEC_NEAR(segment.GetTangent(d), segment.GetPointOnPath(d + 0.1f) - segment.GetPointOnPath(d),
                    1e-6f);
    // The curve must still be bending here, or both rules would give the same vector and the test
    // would tell nothing.
    EXPECT_GT(std::fabs(segment.GetTangent(d).x - held.x) + std::fabs(segment.GetTangent(d).y - held.y),
              1e-4f);
}

TEST(TrackSegmentPolyLine, BehavesAsItsBase) {
    logistics::TrackSegmentPolyLine withPolyline;
    withPolyline.bezierLines.push_back(StraightCubic({0, 0, 0}, {10, 0, 0}));
    ASSERT_EQ(withPolyline.polyline.nodes.size(), 2u);
    EXPECT_VEC_NEAR(withPolyline.polyline.nodes[0], (Vec3{-3, 0, 0}), 0);
    withPolyline.CalculateLength();
    // Only the TrackSegment part is moved; the polyline member stays behind. The length of 9.9
    // comes from the cubic piece and takes nothing from the polyline.
    TrackSegment plain = std::move(withPolyline);
    EXPECT_NEAR(plain.totalLength, 9.9f, 1e-4f);
    EXPECT_VEC_NEAR(plain.GetPointOnPath(plain.totalLength), (Vec3{10, 0, 0}), 1e-6f);
}
