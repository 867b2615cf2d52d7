/*
 * Checks the projection from map to scene, its inverse at a known height, and the depth value used
 * for ordering. Expected scene points are worked out by hand, while the inverse is tested by a
 * round trip through both conversions.
 */
#include <gtest/gtest.h>

#include "platform/Isometric.h"

using namespace ferro;
using platform::Isometric;
using platform::Vec2;
using platform::Vec3;

TEST(Isometric, ProjectsMapPointsTwoToOne) {
    Isometric iso;
    iso.tileWidth = 2;
    iso.heightScale = 0.5f;
    struct Case {
        Vec3 map;
        Vec2 scene;
    };
    // With these settings x is mapX - mapY and y is half of mapX + mapY + height: {2, 1, 3} gives
    // 1 and (2 + 1 + 3) / 2 = 3.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0}}, {{1, 0, 0}, {1, 0.5f}}, {{0, 1, 0}, {-1, 0.5f}},   {{1, 1, 0}, {0, 1}},
        {{0, 0, 2}, {0, 1}}, {{2, 1, 3}, {1, 3}},    {{-1, 0, 0}, {-1, -0.5f}},
    };
    for (const Case& c : cases) {
        const Vec2 s = iso.ToScene(c.map);
        EXPECT_FLOAT_EQ(s.x, c.scene.x) << c.map.x << "," << c.map.y << "," << c.map.z;
        EXPECT_FLOAT_EQ(s.y, c.scene.y) << c.map.x << "," << c.map.y << "," << c.map.z;
    }
    // A map square becomes a diamond twice as wide as it is tall.
    const Vec2 right = iso.ToScene({1, 0, 0}), left = iso.ToScene({0, 1, 0}), top = iso.ToScene({1, 1, 0});
    EXPECT_FLOAT_EQ((right.x - left.x) / (top.y - 0.0f), 2.0f);
}

TEST(Isometric, SceneBackToMapAtAGivenHeight) {
    Isometric iso;
    iso.tileWidth = 3;
    iso.heightScale = 0.8f;
    const Vec3 points[] = {{0, 0, 0}, {4, -2, 0}, {2.5f, 7, 1.5f}, {-3, -3, -1}};
    for (const Vec3& p : points) {
        // A scene point has only two coordinates, so the height must be supplied to recover the
        // map point.
        const Vec3 back = iso.ToMap(iso.ToScene(p), p.z);
        EXPECT_NEAR(back.x, p.x, 1e-5f);
        EXPECT_NEAR(back.y, p.y, 1e-5f);
        EXPECT_EQ(back.z, p.z);
    }
    // The same scene spot read at a greater height lies nearer the viewer on the map.
    const Vec3 ground = iso.ToMap({0, 3}, 0), raised = iso.ToMap({0, 3}, 1);
    EXPECT_LT(Isometric::Depth(raised), Isometric::Depth(ground));
}

TEST(Isometric, DepthOrdersByGroundPosition) {
    EXPECT_GT(Isometric::Depth({3, 2, 0}), Isometric::Depth({2, 2, 0}));
    // Height adds nothing to depth: one step on the ground outranks five units up.
    EXPECT_GT(Isometric::Depth({0, 1, 0}), Isometric::Depth({0, 0, 5}));
    EXPECT_EQ(Isometric::Depth({1, 1, 0}), Isometric::Depth({1, 1, 9}));
}
