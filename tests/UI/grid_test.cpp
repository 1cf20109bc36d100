// The spacing the ground grid is drawn at: the stored one, unless that would
// ask for more lines than a view can show apart.

#include "UI/grid.h"

#include <gtest/gtest.h>

TEST(GridTest, DrawsAtMostAHundredLinesAlongEachAxis)
{
    const struct
    {
        const char* name;
        float xmin, ymin, xmax, ymax;
        float spacing;
        float drawn;
    } cases[] = {
        // The view's grid, 600 wide: 600 / 10 = 60 lines.
        {"the default", -300, -300, 300, 300, 10, 10},
        // 600 / 6 = 100 lines, just allowed.
        {"a hundred lines", -300, -300, 300, 300, 6, 6},
        // 600 / 5 = 120 lines: every 2nd, 10.
        {"a hundred and twenty lines", -300, -300, 300, 300, 5, 10},
        // 600 / 0.0001 = 6,000,000 lines: every 60000th, 6.
        {"six million lines", -300, -300, 300, 300, 0.0001f, 6},
        // The longer side counts: 1000 / 5 = 200 lines, every 2nd.
        {"a long rectangle", 0, 0, 10, 1000, 5, 10},
        {"no spacing", -300, -300, 300, 300, 0, 0},
        {"a negative spacing", -300, -300, 300, 300, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid(c.xmin, c.ymin, c.xmax, c.ymax, c.spacing);
        EXPECT_FLOAT_EQ(grid.getDrawnSpacing(), c.drawn);
        // What is stored stays as it was set.
        EXPECT_EQ(grid.getSpacing(), c.spacing);
    }
}
