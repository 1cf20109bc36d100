/*
 * Pins the palette's default colours by role and scheme, the effect of a custom colour and the
 * highlight arithmetic. The palette is reached through static calls, so what one test sets is
 * still there for the next in the same process. A test that changes an entry must therefore put it
 * back.
 */
#include "Util/colorpalette.h"

#include <gtest/gtest.h>

using Util::ColorPalette;
using Util::Vector4D;

namespace {
void expectColor(const Vector4D& c, double r, double g, double b, double a)
{
    EXPECT_DOUBLE_EQ(c.x, r);
    EXPECT_DOUBLE_EQ(c.y, g);
    EXPECT_DOUBLE_EQ(c.z, b);
    EXPECT_DOUBLE_EQ(c.w, a);
}
} // namespace

TEST(ColorPalette, DefaultTable)
{
    const struct
    {
        int role, scheme;
        double r, g, b, a;
    } cases[] = {
        {0, 0, 0, 0, 0, 1}, {0, 1, 1, 1, 1, 1},       {0, 2, 1, 0, 0, 1},       {1, 0, 1, 1, 1, 1},
        {1, 1, 0, 0, 0, 1}, {2, 1, 0.4, 0.4, 0.4, 1}, {3, 0, 0, 0, 0, 0},       {3, 1, 1, 1, 1, 0},
        {3, 2, 0, 0, 0, 0}, {4, 2, 0.4, 0.4, 0.4, 1}, {5, 0, 0.6, 0.6, 0.6, 1}, {6, 0, 1, 1, 1, 1},
        {6, 1, 0, 0, 0, 1}, {7, 0, 0, 0, 0, 1},       {7, 1, 1, 1, 1, 1},       {8, 0, 1, 1, 1, 1},
        {8, 1, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "role " << c.role << " scheme " << c.scheme);
        expectColor(ColorPalette::getColor(c.role, c.scheme), c.r, c.g, c.b, c.a);
    }
    EXPECT_STREQ(ColorPalette::getRoleName(0), "Object Color");
    EXPECT_STREQ(ColorPalette::getRoleName(8), "Object Temporary Color");
    EXPECT_EQ(ColorPalette::getCurrentScheme(), 0);
}

TEST(ColorPalette, CustomColourChangesSchemeTwoOnly)
{
    ColorPalette::setCustomColor(3, Vector4D(0.1, 0.2, 0.3, 0.4));
    expectColor(ColorPalette::getColor(3, 2), 0.1, 0.2, 0.3, 0.4);
    expectColor(ColorPalette::getColor(3, 0), 0, 0, 0, 0);
    expectColor(ColorPalette::getColor(3, 1), 1, 1, 1, 0);
    // Puts back the default of role 3 in scheme 2, which DefaultTable expects to be all zeros when
    // tests are shuffled or repeated.
    ColorPalette::setCustomColor(3, Vector4D(0, 0, 0, 0));
}

TEST(ColorPalette, HighlightShiftsRgbAndKeepsAlpha)
{
    // One channel above 0.7, one below and the top of the range: 0.8 drops by 0.7 to 0.1, 0.4
    // rises by 0.3 to 0.7, and 1.0 drops to 0.3.
    float c[4] = {0.8f, 0.4f, 1.0f, 0.25f};
    ColorPalette::highlightColor(c);
    EXPECT_FLOAT_EQ(c[0], 0.1f);
    EXPECT_FLOAT_EQ(c[1], 0.7f);
    EXPECT_FLOAT_EQ(c[2], 0.3f);
    EXPECT_EQ(c[3], 0.25f);

    // The float nearest 0.7 lies below 0.7 as a double, so it is raised.
    float nearest[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    ColorPalette::highlightColor(nearest);
    EXPECT_FLOAT_EQ(nearest[0], 1.0f);
}
