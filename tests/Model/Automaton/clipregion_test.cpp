/*
 * Checks how a ClipRegion scales and stores its planes, drops repeated ones, and tests points
 * against those it holds.
 */
#include "Model/Automaton/clipregion.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ClipRegionTest, PlanesAreNormalisedOverAllFourCoefficients)
{
    ClipRegion region;
    // The length over all four coefficients is sqrt(9 + 16) = 5, giving 0.6 and -0.8; scaling by
    // the normal alone would give 1 and -4/3.
    region.addPlane(0, 0, 3, -4);
    ASSERT_EQ(1u, region.getPlanes().size());
    const std::vector<float>& plane = region.getPlanes().front();
    EXPECT_FLOAT_EQ(0.0f, plane[0]);
    EXPECT_FLOAT_EQ(0.6f, plane[2]);
    EXPECT_FLOAT_EQ(-0.8f, plane[3]);

    region.addPlane(0, 0, 0, 5);
    // A tiny but nonzero normal must be rejected too, so the count stays at 1.
    region.addPlane(0, 0.0001f, 0, 5);
    EXPECT_EQ(1u, region.getPlanes().size()) << "a plane without a normal was added";
}

TEST(ClipRegionTest, EqualPlanesAreStoredOnce)
{
    struct Case
    {
        const char* name;
        float first[4];
        float second[4];
        // Expected count after both adds; scaled copies merge, but negated coefficients keep the
        // other half-space and stay separate.
        std::size_t planes;
    } cases[] = {
        {"same plane", {1, 0, 0, -5}, {1, 0, 0, -5}, 1},
        {"same plane scaled", {1, 0, 0, -5}, {2, 0, 0, -10}, 1},
        {"opposite side", {1, 0, 0, -5}, {-1, 0, 0, 5}, 2},
        {"other axis, smaller coefficients", {1, 0, 0, 0}, {0, -1, 0, 0}, 2},
        {"other offset", {0, 1, 0, -2}, {0, 1, 0, -3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipRegion region;
        region.addPlane(c.first[0], c.first[1], c.first[2], c.first[3]);
        region.addPlane(c.second[0], c.second[1], c.second[2], c.second[3]);
        EXPECT_EQ(c.planes, region.getPlanes().size());
    }
}

TEST(ClipRegionTest, ContainsThePointsInsideEveryPlane)
{
    ClipRegion region;
    EXPECT_TRUE(region.contains(1e6f, -1e6f, 3)) << "an empty region holds every point";
    // 2 <= x <= 6 and z <= 4
    region.addPlane(-1, 0, 0, 2);
    // Inside means ax + by + cz + d <= 0: here x = 6.1 gives 0.1, which is outside.
    region.addPlane(1, 0, 0, -6);
    region.addPlane(0, 0, 1, -4);
    EXPECT_TRUE(region.contains(3, 100, -7));
    EXPECT_TRUE(region.contains(2, 0, 4)) << "points on a plane are inside";
    EXPECT_FALSE(region.contains(1.9f, 0, 0));
    EXPECT_FALSE(region.contains(6.1f, 0, 0));
    EXPECT_FALSE(region.contains(3, 0, 4.1f));
    region.clear();
    EXPECT_TRUE(region.getPlanes().empty());
    // Before clear(), x = -50 failed the first plane, as 50 + 2 > 0.
    EXPECT_TRUE(region.contains(-50, 0, 0));
}
