/*
 * Checks how a colour scale turns a number into one of 256 ramp colours, and when that ramp is
 * rebuilt. The position and clamping cases use grey mode, because there the red component gives
 * the entry number back; the other tests read the end colours of further modes and what a copy
 * keeps after a mode change. colorAt returns a pointer, so comparing pointers shows whether the
 * ramp is still the same one.
 */
#include "Model/Geometry/colorscale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// In grey mode entry i is (i/255, i/255, i/255, 1), so the red component
// tells which entry colorAt picked.
int greyIndex(const ColorScale& scale, float value)
{
    // Rounding matters: i/255 times 255 may land just under i in float, and truncation would then
    // report i - 1.
    return int(std::lround(scale.colorAt(value)[0] * 255.0f));
}

} // namespace

TEST(ColorScaleTest, ValuesMapToClampedEntries)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        // The position is (value - minimum) / (maximum - minimum) * 255, truncated and held to
        // 0..255: 2.5 on 10 to 0 gives 0.75, so 191.25 becomes 191. Equal bounds and NaN give
        // entry 0.
        float minimum, maximum, value;
        int index;
    } cases[] = {
        {0, 1, 0.5f, 127},   {0, 1, 0, 0},       {0, 1, 1, 255},      {0, 1, -3, 0},
        {0, 1, 7, 255},      {0, 1, 1e30f, 255}, {0, 1, -1e30f, 0},   {0, 1, inf, 255},
        {0, 1, -inf, 0},     {0, 1, nan, 0},     {2, 2, 5, 0},        {2, 2, -5, 0},
        {-5, 10, 2.5f, 127}, {10, 0, 2.5f, 191}, {0, 1e-30f, 1, 255}, {0, 255, 254.9f, 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << " to " << c.maximum << ", " << c.value);
        const ColorScale scale(c.minimum, c.maximum, 0);
        EXPECT_EQ(c.index, greyIndex(scale, c.value));
    }
}

TEST(ColorScaleTest, RampsRunBetweenTheirEndColours)
{
    struct Case
    {
        int mode;
        float first[4];
        float last[4];
    } cases[] = {
        {0, {0, 0, 0, 1}, {1, 1, 1, 1}},
        {1, {1, 0, 0, 1}, {0, 0, 1, 1}},
        {2, {1, 1, 0, 1}, {0, 0, 1, 1}},
        {5, {1, 0, 0, 1}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const ColorScale scale(0, 1, c.mode);
        EXPECT_EQ(c.mode, scale.getMode());
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(c.first[i], scale.colorAt(0)[i]);
            EXPECT_FLOAT_EQ(c.last[i], scale.colorAt(1)[i]);
        }
    }
    // With bounds 0 to 255 a whole value is its own entry number, so 100 reads entry 100.
    const ColorScale yellowToBlue(0, 255, 2);
    EXPECT_FLOAT_EQ(1.0f - 100.0f / 255.0f, yellowToBlue.colorAt(100)[0]);
    EXPECT_FLOAT_EQ(1.0f - 100.0f / 255.0f, yellowToBlue.colorAt(100)[1]);
    EXPECT_FLOAT_EQ(100.0f / 255.0f, yellowToBlue.colorAt(100)[2]);
}

TEST(ColorScaleTest, ModeChangesRebuildOnlyTheirOwnRamp)
{
    ColorScale scale(0, 1, 2);
    const float* before = scale.colorAt(0);
    scale.setMode(2);
    EXPECT_EQ(before, scale.colorAt(0)) << "setting the same mode rebuilt the ramp";

    const ColorScale copy = scale;
    EXPECT_EQ(before, copy.colorAt(0)) << "copies share the ramp";
    scale.setMode(0);
    EXPECT_FLOAT_EQ(0.0f, scale.colorAt(0)[0]);
    EXPECT_FLOAT_EQ(1.0f, copy.colorAt(0)[1]) << "a copy changed with the original's mode";
    EXPECT_EQ(2, copy.getMode());

    scale.setMin(-4);
    scale.setMax(12.5f);
    EXPECT_EQ(-4.0f, scale.getMin());
    EXPECT_EQ(12.5f, scale.getMax());
    // 4.25 lies 8.25 into a span of 16.5, which is one half, so 127.5 truncates to 127.
    EXPECT_EQ(127, greyIndex(scale, 4.25f));
}
