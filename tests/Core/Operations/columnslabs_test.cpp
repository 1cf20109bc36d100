// The slab division of the layer and column steps, and the steps on a pool
// limited to no thread at all.

#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddeposition.h"
#include "Core/Operations/MooreNeighborhoodEtchingOperation/mooreneighborhoodetching.h"
#include "Core/Operations/PhotolithographyOperation/photolithography.h"
#include "Core/Operations/PlanarizationOperation/planarization.h"
#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetching.h"
#include "Core/Operations/SpinCoatingOperation/spincoating.h"
#include "Core/Operations/columnslabs.h"
#include "Core/Operations/expectedcells.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace TestSupport;
using namespace Core::Operations;
using Bounds = std::vector<ColumnSlabs::SlabBounds>;

TEST(ColumnSlabs, SlabsOfEqualWidthAndTheRestInTheLast)
{
    struct Case
    {
        unsigned sizeX, slabs, minimumWidth;
        Bounds expected;
    };
    const Case cases[] = {
        // 10 / 4 = 2: [0, 2), [2, 4), [4, 6) and the last up to 10.
        {10, 4, 2, {{0, 2}, {2, 4}, {4, 6}, {6, 10}}},
        // 10 / 4 = 2 < 3: one slab.
        {10, 4, 3, {{0, 10}}},
        // 15 / 8 = 1 < 2: one slab; 16 / 8 = 2 gives eight.
        {15, 8, 2, {{0, 15}}},
        {16, 8, 2, {{0, 2}, {2, 4}, {4, 6}, {6, 8}, {8, 10}, {10, 12}, {12, 14}, {14, 16}}},
        // One column per slab where width 1 is allowed; 7 / 8 = 0 is one.
        {3, 3, 1, {{0, 1}, {1, 2}, {2, 3}}},
        {7, 8, 1, {{0, 7}}},
        {5, 1, 3, {{0, 5}}},
        // No slab count at all still gives one slab.
        {5, 0, 1, {{0, 5}}},
        {0, 4, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizeX << " columns, " << c.slabs << " slabs");
        EXPECT_EQ(ColumnSlabs::divide(c.sizeX, c.slabs, c.minimumWidth), c.expected);
    }
}

TEST(ColumnSlabs, APoolOfNoThreadStillRunsEveryStepInOneSlab)
{
    for (int threads : {0, -3}) {
        SCOPED_TRACE(threads);
        PoolSize pool(threads);
        EXPECT_EQ(ColumnSlabs::poolSlabCount(), 1u);
        const auto film = [](unsigned, unsigned, unsigned z) {
            return z < 2 ? 1u : z < 4 ? 11u : 0u;
        };
        auto volume = makeVolume(9, 3, 6, film);

        MooreNeighborhoodEtching etching(volume.get(), {11, 1});
        EXPECT_EQ(etching.getThreadCount(), 1u);
        etching.run();
        // The film's top layer, z = 3, is gone.
        EXPECT_TRUE(TestSupport::cellsAre(*volume, [](unsigned, unsigned, unsigned z) {
            return z < 2 ? 1u : z < 3 ? 11u : 0u;
        }));
        MooreNeighborhoodDeposition deposition(volume.get(), {11, 1});
        deposition.run();
        EXPECT_TRUE(TestSupport::cellsAre(*volume, film));

        SimpleReactiveIonEtching rie(volume.get(), {11, 1, 1});
        EXPECT_EQ(rie.getThreadCount(), 1u);
        rie.run();
        Photolithography lithography(volume.get(), PhotolithographyParameters{11, {}, {}});
        lithography.run();
        SpinCoating coating(volume.get(), {3, 3});
        coating.run();
        Planarization planarization(volume.get(), {3, 1});
        planarization.run();
        // RIE takes z = 3, the development z = 2, the pour fills z = 2, and
        // the planarization keeps z = 1 and 2.
        EXPECT_TRUE(TestSupport::cellsAre(*volume, [](unsigned, unsigned, unsigned z) {
            return z == 1 ? 1u : z == 2 ? 3u : 0u;
        }));
    }
}

} // namespace
