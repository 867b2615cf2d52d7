/*
 * Checks that a path through control points can be walked by distance or by fraction of its
 * length. Straight paths give results that can be worked out by hand, while curved ones are held
 * to bounds on length and spacing. The remaining tests cover changes after construction: moving a
 * point remeasures at once, whereas a new sample count waits for SetUp.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Spline2D.h"

using namespace ferro;
using platform::Spline2D;
using platform::Vec2;

namespace {

float Gap(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

TEST(Spline2D, StraightPathByDistanceAndFraction) {
    const Spline2D spline({{0, 0}, {6, 8}});
    EXPECT_NEAR(spline.GetLength(), 10.0f, 1e-4f);
    struct Case {
        float distance;
        Vec2 point;
    };
    // The path is 10 long, so distance 5 is its middle and 7.5 is three quarters of the way, at
    // (4.5, 6). Distances below 0 or beyond the length stop at the nearer end.
    const Case cases[] = {{-1, {0, 0}},      {0, {0, 0}},  {5, {3, 4}},
                          {7.5f, {4.5f, 6}}, {10, {6, 8}}, {20, {6, 8}}};
    for (const Case& c : cases) {
        const Vec2 p = spline.GetPointAtDistance(c.distance);
        EXPECT_NEAR(p.x, c.point.x, 1e-4f) << c.distance;
        EXPECT_NEAR(p.y, c.point.y, 1e-4f) << c.distance;
    }
    EXPECT_NEAR(Gap(spline.GetPointAtFraction(0.5f), {3, 4}), 0, 1e-4f);
    EXPECT_NEAR(Gap(spline.GetPointAtFraction(2.0f), {6, 8}), 0, 0);
}

TEST(Spline2D, CurvedPathPassesItsPointsAndIsEvenlySpacedByDistance) {
    const Spline2D spline({{0, 0}, {4, 0}, {4, 4}, {8, 4}});
    const float length = spline.GetLength();
    // Longer than the straight runs between the points, but not by much.
    EXPECT_GT(length, 12.0f);
    EXPECT_LT(length, 14.0f);
    EXPECT_EQ(Gap(spline.GetPointAtFraction(0), {0, 0}), 0.0f);
    EXPECT_EQ(Gap(spline.GetPointAtFraction(1), {8, 4}), 0.0f);

    // Points are read every 0.25, so the nearest one can lie about 0.125 from the corner even if
    // the curve runs right through it. The limit of 0.15 leaves little room beyond that.
    float nearestToCorner = 1e9f;
    const float step = 0.25f;
    // The far end of each chord must stay on the path: past the length it would be held at the
    // last point and the chord would come out short.
    for (float d = 0; d + step <= length; d += step) {
        const Vec2 here = spline.GetPointAtDistance(d);
        nearestToCorner = std::fmin(nearestToCorner, Gap(here, {4, 0}));
        // Equal distances give equal chords; a chord is never longer than its arc.
        const float chord = Gap(here, spline.GetPointAtDistance(d + step));
        EXPECT_LE(chord, step * 1.005f) << d;
        EXPECT_GE(chord, step * 0.97f) << d;
    }
    EXPECT_LT(nearestToCorner, 0.15f);
}

TEST(Spline2D, MovingAControlPointRemeasures) {
    Spline2D spline({{0, 0}, {3, 0}});
    EXPECT_NEAR(spline.GetLength(), 3.0f, 1e-5f);
    spline.MoveControlPoint(1, {0, 5});
    EXPECT_NEAR(spline.GetLength(), 5.0f, 1e-5f);
    EXPECT_NEAR(Gap(spline.GetPointAtFraction(1), {0, 5}), 0, 1e-6f);
    EXPECT_NEAR(Gap(spline.GetPointAtDistance(2.5f), {0, 2.5f}), 0, 1e-5f);
    // There is no point 7 in a path of two, so the call must change nothing.
    spline.MoveControlPoint(7, {100, 100});
    EXPECT_NEAR(spline.GetLength(), 5.0f, 1e-5f);
}

TEST(Spline2D, FewPointsAndRepeatedPoints) {
    const Spline2D none;
    EXPECT_EQ(none.GetLength(), 0.0f);
    // Without points the answer is the origin, and with one point it is that point for every
    // distance.
    EXPECT_EQ(Gap(none.GetPointAtDistance(3), {0, 0}), 0.0f);

    const Spline2D one({{2, 3}});
    EXPECT_EQ(one.GetLength(), 0.0f);
    for (float d : {-1.0f, 0.0f, 4.0f}) EXPECT_EQ(Gap(one.GetPointAtDistance(d), {2, 3}), 0.0f);

    // Neighbouring points that coincide make spans whose ends are no distance apart, where a
    // careless division would give NaN or infinity.
    const Spline2D repeated({{0, 0}, {0, 0}, {5, 0}, {5, 0}});
    EXPECT_GT(repeated.GetLength(), 5.0f);
    for (float f = 0; f <= 1.0f; f += 0.1f) {
        const Vec2 p = repeated.GetPointAtFraction(f);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << f;
    }
    // Adding 0.1 repeatedly gathers rounding error, so the loop may not land on exactly 1; the end
    // is checked on its own.
    EXPECT_EQ(Gap(repeated.GetPointAtFraction(1), {5, 0}), 0.0f);
}

TEST(Spline2D, SampleCountChangesOnlyAtSetUp) {
    Spline2D spline({{0, 0}, {4, 0}, {4, 4}}, 4);
    const float coarse = spline.GetLength();
    spline.samplesPerSpan = 64;
    // Writing the field alone leaves the measured table untouched, so the length is exactly the
    // old one.
    EXPECT_EQ(spline.GetLength(), coarse);
    // Still consistent with the table it has.
    EXPECT_NEAR(Gap(spline.GetPointAtFraction(1), {4, 4}), 0, 1e-6f);
    spline.SetUp();
    // Finer sampling follows the curve more closely, so it measures longer.
    EXPECT_GT(spline.GetLength(), coarse);
}
