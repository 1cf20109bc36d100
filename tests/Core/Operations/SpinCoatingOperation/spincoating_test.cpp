// Spin coating: every empty cell below the height takes the poured material.

#include "Core/Operations/SpinCoatingOperation/spincoating.h"
#include "Core/Operations/expectedcells.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace TestSupport;
using Core::Operations::SpinCoating;
using Core::Operations::SpinCoatingParameters;
using TestSupport::cellsAre;

const unsigned silicon = 1;
const unsigned oxide = 3;
const unsigned pdms = 13;

// Silicon up to z = 1 (top at height 2) with a trench down to height 0 at
// x = 4 to 6, and a closed cavity at (15, 1, 0) under the silicon; an oxide
// overhang at z = 3 over x = 10 to 12, y = 0.
unsigned substrate(unsigned x, unsigned y, unsigned z)
{
    if (z < 2) {
        if (x >= 4 && x <= 6)
            return 0;
        if (x == 15 && y == 1 && z == 0)
            return 0;
        return silicon;
    }
    return z == 3 && y == 0 && x >= 10 && x <= 12 ? oxide : 0u;
}

TEST(SpinCoating, FillsEveryEmptyCellBelowTheHeight)
{
    struct Case
    {
        const char* name;
        unsigned material;
        unsigned height;
        // The height that fills, after limiting.
        unsigned level;
    };
    const Case cases[] = {
        // Height 4: the trench, the cavity and layers 2 and 3 fill (below the
        // overhang too); z >= 4 stays empty.
        {"height 4 fills the trench, the cavity and two layers", pdms, 4, 4},
        {"height 0 changes nothing", pdms, 0, 0},
        {"the volume's height fills every empty cell", pdms, 8, 8},
        {"a height above the volume counts as its height", pdms, 1000, 8},
        {"material 0 changes nothing", 0, 4, 0},
    };
    // A 24 x 3 x 8 volume: slabs of 6 and 3 columns at 4 and 8 threads.
    for (const Case& c : cases)
        for (int threads : {1, 4, 8}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
            PoolSize pool(threads);
            auto volume = makeVolume(24, 3, 8, substrate);
            SpinCoating coating(volume.get(), SpinCoatingParameters{c.material, c.height});
            coating.run();
            EXPECT_TRUE(cellsAre(*volume, [&c](unsigned x, unsigned y, unsigned z) {
                const unsigned before = substrate(x, y, z);
                return before == 0 && z < c.level ? c.material : before;
            }));
        }
}

TEST(SpinCoating, ThinVolumesRunInOneSlab)
{
    PoolSize pool(4);
    // 11 columns on 4 threads: 11 / 4 = 2 < 3.
    auto thin = makeVolume(11, 2, 4, [](unsigned, unsigned, unsigned) { return 0u; });
    SpinCoating coating(thin.get(), SpinCoatingParameters{pdms, 2});
    EXPECT_EQ(coating.getSlabBounds().size(), 1u);
    coating.run();
    EXPECT_TRUE(cellsAre(*thin, [](unsigned, unsigned, unsigned z) { return z < 2 ? pdms : 0u; }));
}

} // namespace
