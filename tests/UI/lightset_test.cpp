/*
 * Checks a set of numbered lamps whose positions follow from a radius and two angles. Each test
 * starts from the fixture's set of one lamp, changes count, radius or angles, and reads the
 * results back. Lamp numbers start at 1, and a number beyond the current count reads as zero or
 * false and refuses changes. Values of lamps cut off by a smaller count are kept for when the
 * count grows again.
 */
#include "UI/lightset.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float pi = float(4.0 * std::atan(1.0));

class LightSetTest : public ::testing::Test
{
protected:
    LightSetTest() : lamps(300, pi / 3, pi / 4) {}
    LightSet lamps;
};

TEST_F(LightSetTest, FreshSetHasOneLampAboveTheViewer)
{
    EXPECT_EQ(lamps.getLampCount(), 1u);
    EXPECT_EQ(lamps.getActiveLamp(), 1);
    EXPECT_TRUE(lamps.isEnabled(1));
    // The distance in the XY plane is 300 * cos(45°) = 212.13; times cos(60°) it gives X = 106.07,
    // times sin(60°) Y = 183.71. Z is 300 * sin(45°) = 212.13.
    EXPECT_NEAR(lamps.getPositionX(1), 106.07, 1e-2);
    EXPECT_NEAR(lamps.getPositionY(1), 183.71, 1e-2);
    EXPECT_NEAR(lamps.getPositionZ(1), 212.13, 1e-2);
    EXPECT_FLOAT_EQ(lamps.getRadius(1), 300);
    EXPECT_FLOAT_EQ(lamps.getTheta(1), pi / 3);
    EXPECT_FLOAT_EQ(lamps.getPhi(1), pi / 4);
}

TEST_F(LightSetTest, LampNumbersOutsideTheSetAreRefused)
{
    lamps.setLampCount(2);
    // One number below the first lamp, one just past the count of 2, one past the maximum of
    // eight.
    for (unsigned lamp : {0u, 3u, 9u}) {
        SCOPED_TRACE(lamp);
        EXPECT_EQ(lamps.getRadius(lamp), 0);
        EXPECT_EQ(lamps.getTheta(lamp), 0);
        EXPECT_EQ(lamps.getPhi(lamp), 0);
        EXPECT_EQ(lamps.getPositionX(lamp), 0);
        EXPECT_FALSE(lamps.isEnabled(lamp));
        EXPECT_FALSE(lamps.setAngles(lamp, 1, 1));
        EXPECT_FALSE(lamps.setRadius(lamp, 50));
        EXPECT_FALSE(lamps.enableLamp(lamp));
        EXPECT_FALSE(lamps.disableLamp(lamp));
    }
    // Once lamp 3 exists its radius is 0, so the refused setRadius(3, 50) stored nothing.
    lamps.setLampCount(3);
    EXPECT_EQ(lamps.getRadius(3), 0);
    EXPECT_FALSE(lamps.isEnabled(3));
}

TEST_F(LightSetTest, PositionsFollowRadiusAndAngles)
{
    struct Case
    {
        float radius, theta, phi;
        float x, y, z;
    };
    const Case cases[] = {
        {0, pi / 3, pi / 4, 0, 0, 0},
        {120, 0, pi / 2, 0, 0, 120},
        {50, 0, 0, 50, 0, 0},
        {50, pi / 2, 0, 0, 50, 0},
        {80, pi, -pi / 6, -80 * std::cos(pi / 6), 0, -40},
    };
    lamps.setLampCount(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << ", " << c.theta << ", " << c.phi);
        ASSERT_TRUE(lamps.setRadius(2, c.radius));
        ASSERT_TRUE(lamps.setAngles(2, c.theta, c.phi));
        EXPECT_NEAR(lamps.getPositionX(2), c.x, 1e-3);
        EXPECT_NEAR(lamps.getPositionY(2), c.y, 1e-3);
        EXPECT_NEAR(lamps.getPositionZ(2), c.z, 1e-3);
    }
    // Lamp 1 must follow as well, although its first position came from the constructor.
    ASSERT_TRUE(lamps.setRadius(1, 0));
    EXPECT_EQ(lamps.getPositionX(1), 0);
    EXPECT_EQ(lamps.getPositionY(1), 0);
    EXPECT_EQ(lamps.getPositionZ(1), 0);
}

TEST_F(LightSetTest, AtMostEightLamps)
{
    lamps.setLampCount(12);
    EXPECT_EQ(lamps.getLampCount(), LightSet::maximumLampCount);
    EXPECT_TRUE(lamps.setAngles(8, 1, 0.5f));
    EXPECT_FALSE(lamps.setAngles(9, 1, 0.5f));
    EXPECT_FALSE(lamps.enableLamp(9));
}

TEST_F(LightSetTest, LampsKeepTheirValuesWhileTheCountShrinks)
{
    lamps.setLampCount(3);
    ASSERT_TRUE(lamps.setRadius(3, 40));
    ASSERT_TRUE(lamps.setAngles(3, 0.5f, 0.25f));
    ASSERT_TRUE(lamps.enableLamp(3));
    lamps.setLampCount(1);
    EXPECT_EQ(lamps.getRadius(3), 0);
    EXPECT_FALSE(lamps.isEnabled(3));
    lamps.setLampCount(3);
    EXPECT_FLOAT_EQ(lamps.getRadius(3), 40);
    EXPECT_FLOAT_EQ(lamps.getTheta(3), 0.5f);
    EXPECT_FLOAT_EQ(lamps.getPhi(3), 0.25f);
    EXPECT_TRUE(lamps.isEnabled(3));
    // Growing the count enables nothing by itself: lamp 2 was never switched on.
    EXPECT_FALSE(lamps.isEnabled(2));
}

TEST_F(LightSetTest, ActiveLamp)
{
    // The active lamp may be 0 to 8 whatever the count, so 8 is taken with one lamp in the set; a
    // refused number leaves the last one in place.
    EXPECT_TRUE(lamps.setActiveLamp(0));
    EXPECT_EQ(lamps.getActiveLamp(), 0);
    EXPECT_TRUE(lamps.setActiveLamp(8));
    EXPECT_FALSE(lamps.setActiveLamp(9));
    EXPECT_FALSE(lamps.setActiveLamp(-1));
    EXPECT_EQ(lamps.getActiveLamp(), 8);
}

} // namespace
