// Planarization: only the layers from the minimum height up to below the
// maximum height keep their cells.

#include "Core/Operations/PlanarizationOperation/planarization.h"
#include "Core/Operations/expectedcells.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TestSupport;
using Core::Operations::Planarization;
using Core::Operations::PlanarizationParameters;
using TestSupport::cellsAre;

// Every layer holds something but for an empty cell at (x, 0, 3) in every
// other column, so kept layers show that empty cells stay empty.
unsigned layered(unsigned x, unsigned y, unsigned z)
{
    if (z == 3 && y == 0 && x % 2 == 0)
        return 0;
    return 1 + z % 3;
}

TEST(Planarization, KeepsOnlyTheLayersBetweenTheHeights)
{
    struct Case
    {
        const char* name;
        unsigned maximum, minimum;
        // The band of kept layers [from, to).
        unsigned from, to;
    };
    // A 24 x 3 x 10 volume: slabs of 24 / 4 = 6 and 24 / 8 = 3 columns.
    const Case cases[] = {
        {"minimum 2 and maximum 5 keep layers 2 to 4", 5, 2, 2, 5},
        {"minimum 0 and maximum size Z change nothing", 10, 0, 0, 10},
        {"a maximum above size Z counts as size Z", 12, 0, 0, 10},
        {"a minimum above size Z empties everything", 12, 12, 0, 0},
        {"a minimum at the maximum empties everything", 4, 4, 0, 0},
        {"a minimum above the maximum empties everything", 3, 7, 0, 0},
        {"maximum 0 empties everything", 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        for (int threads : {1, 4, 8}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
            PoolSize pool(threads);
            auto volume = makeVolume(24, 3, 10, layered);
            Planarization planarization(volume.get(),
                                        PlanarizationParameters{c.maximum, c.minimum});
            planarization.run();
            EXPECT_TRUE(cellsAre(*volume, [&c](unsigned x, unsigned y, unsigned z) {
                return z >= c.from && z < c.to ? layered(x, y, z) : 0u;
            }));
        }
}

TEST(Planarization, HeightsAreLimitedToTheVolumeAndThinVolumesRunInOneSlab)
{
    PoolSize pool(8);
    // 23 columns on 8 threads: 23 / 8 = 2 < 3, one slab.
    auto thin = makeVolume(23, 2, 10, layered);
    Planarization one(thin.get(), PlanarizationParameters{12, 11});
    EXPECT_EQ(one.getMaximumHeight(), 10u);
    EXPECT_EQ(one.getMinimumHeight(), 10u);
    ASSERT_EQ(one.getSlabBounds().size(), 1u);
    EXPECT_EQ(one.getSlabBounds()[0], std::make_pair(0u, 23u));

    auto wide = makeVolume(26, 2, 10, layered);
    Planarization eight(wide.get(), PlanarizationParameters{5, 2});
    ASSERT_EQ(eight.getSlabBounds().size(), 8u);
    EXPECT_EQ(eight.getSlabBounds()[7], std::make_pair(21u, 26u));
}

} // namespace
