// Moore-neighbourhood deposition: which empty cells a number of layers fills,
// the film growing one cell per layer in all 26 directions.

#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddeposition.h"
#include "Core/Operations/expectedcells.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace TestSupport;
using Core::Operations::MooreNeighborhoodDeposition;
using Core::Operations::MooreNeighborhoodParameters;
using TestSupport::cellsAre;

using MaterialAt = std::function<unsigned(unsigned, unsigned, unsigned)>;

const unsigned silicon = 1;
const unsigned oxide = 3;
const unsigned film = 9;

unsigned chebyshev(unsigned ax, unsigned ay, unsigned az, unsigned bx, unsigned by, unsigned bz)
{
    const auto d = [](unsigned a, unsigned b) { return a > b ? a - b : b - a; };
    return std::max(d(ax, bx), std::max(d(ay, by), d(az, bz)));
}

struct Case
{
    const char* name;
    unsigned sx, sy, sz;
    MaterialAt before;
    unsigned layers;
    MaterialAt after;
};

// Every case at 1, 4 and 8 threads: the volumes 20 columns wide are cut into
// slabs of 20 / 4 = 5 and 20 / 8 = 2 columns, so the films cross slab
// borders; those 11 wide run as one slab in the calling thread at 8 threads
// (11 / 8 = 1) and as slabs of 2 at 4.
TEST(MooreNeighborhoodDeposition, FillsTheLayersTheRulesGive)
{
    const Case cases[] = {
        // Layer k is the empty cells at Chebyshev distance k from the
        // occupied centre (5, 5, 5), so two layers make the 5 x 5 x 5 cube
        // x, y, z in [3, 7].
        {"two layers around one cell make a 5-cube", 11, 11, 11,
         [](unsigned x, unsigned y, unsigned z) { return x == 5 && y == 5 && z == 5 ? oxide : 0u; },
         2,
         [](unsigned x, unsigned y, unsigned z) {
             if (x == 5 && y == 5 && z == 5)
                 return oxide;
             return chebyshev(x, y, z, 5, 5, 5) <= 2 ? film : 0u;
         }},
        // The cube around a corner cell is clipped at the faces: x, y, z <= 3.
        {"the cube around a corner cell is clipped", 11, 6, 7,
         [](unsigned x, unsigned y, unsigned z) { return x + y + z == 0 ? oxide : 0u; }, 3,
         [](unsigned x, unsigned y, unsigned z) {
             if (x + y + z == 0)
                 return oxide;
             return x <= 3 && y <= 3 && z <= 3 ? film : 0u;
         }},
        // Silicon below z = 2 with an oxide pillar at (10, 2) up to z = 4:
        // four layers fill z = 2 to 5 everywhere, and around the pillar the
        // film reaches z = 4 + 4 = 8 within Chebyshev distance 4 of it in
        // (x, y), the top of the pillar being the nearest occupied cell
        // (x in [6, 14], y in [0, 4] at z = 6 to 8; higher cells are > 4 away).
        {"a flat substrate with a pillar, across slab borders", 20, 5, 10,
         [](unsigned x, unsigned y, unsigned z) {
             if (z < 2)
                 return silicon;
             return x == 10 && y == 2 && z <= 4 ? oxide : 0u;
         },
         4,
         [](unsigned x, unsigned y, unsigned z) {
             if (z < 2)
                 return silicon;
             if (x == 10 && y == 2 && z <= 4)
                 return oxide;
             if (z <= 5)
                 return film;
             const bool nearPillar = x >= 6 && x <= 14 && z <= 8;
             return nearPillar ? film : 0u;
         }},
        // A cavity under an overhang: silicon below z = 2, a roof of oxide at
        // z = 6 over x < 10, open for x >= 10. One layer lines the floor
        // (z = 2) and both faces of the roof (z = 5 below it and z = 7 above
        // it), and the roof's end face x = 10 for z in [5, 7].
        {"one layer lines a cavity under an overhang", 20, 3, 9,
         [](unsigned x, unsigned, unsigned z) {
             if (z < 2)
                 return silicon;
             return z == 6 && x < 10 ? oxide : 0u;
         },
         1,
         [](unsigned x, unsigned, unsigned z) {
             if (z < 2)
                 return silicon;
             if (z == 6 && x < 10)
                 return oxide;
             if (z == 2)
                 return film;
             if ((z == 5 || z == 7) && x <= 10)
                 return film;
             return z == 6 && x == 10 ? film : 0u;
         }},
        {"no occupied cell: nothing to grow on", 20, 3, 3,
         [](unsigned, unsigned, unsigned) { return 0u; }, 5,
         [](unsigned, unsigned, unsigned) { return 0u; }},
        {"no empty cell: nothing to fill", 20, 3, 3,
         [](unsigned x, unsigned, unsigned) { return x % 2 ? silicon : oxide; }, 5,
         [](unsigned x, unsigned, unsigned) { return x % 2 ? silicon : oxide; }},
        {"zero layers change nothing", 11, 3, 3,
         [](unsigned x, unsigned, unsigned) { return x == 4 ? silicon : 0u; }, 0,
         [](unsigned x, unsigned, unsigned) { return x == 4 ? silicon : 0u; }},
    };
    for (const Case& c : cases)
        for (int threads : {1, 4, 8}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
            PoolSize pool(threads);
            auto volume = makeVolume(c.sx, c.sy, c.sz, c.before);
            MooreNeighborhoodParameters parameters;
            parameters.material = film;
            parameters.layers = c.layers;
            MooreNeighborhoodDeposition deposition(volume.get(), parameters);
            deposition.run();
            EXPECT_TRUE(cellsAre(*volume, c.after));
        }
}

TEST(MooreNeighborhoodDeposition, ThinVolumesRunAsOneSlab)
{
    // sizeX / T <= 1 gives one slab: 15 columns on 8 threads (15 / 8 = 1);
    // 16 columns give 8 slabs of 2.
    PoolSize pool(8);
    auto thin = makeVolume(15, 2, 2, [](unsigned, unsigned, unsigned) { return 0u; });
    MooreNeighborhoodDeposition one(thin.get(), {film, 1});
    EXPECT_EQ(one.getThreadCount(), 8u);
    ASSERT_EQ(one.getSlabBounds().size(), 1u);
    EXPECT_EQ(one.getSlabBounds()[0], std::make_pair(0u, 15u));

    auto wide = makeVolume(17, 2, 2, [](unsigned, unsigned, unsigned) { return 0u; });
    MooreNeighborhoodDeposition eight(wide.get(), {film, 1});
    ASSERT_EQ(eight.getSlabBounds().size(), 8u);
    EXPECT_EQ(eight.getSlabBounds()[0], std::make_pair(0u, 2u));
    EXPECT_EQ(eight.getSlabBounds()[7], std::make_pair(14u, 17u));
}

TEST(MooreNeighborhoodDeposition, AHugeLayerCountStopsWhenNothingIsLeftToFill)
{
    // One occupied corner of a 20 x 6 x 6 volume: the farthest cell,
    // (19, 5, 5), is 19 layers away, so the run writes 19 layers and stops
    // although 999999999 were asked for.
    PoolSize pool(4);
    auto volume = makeVolume(
        20, 6, 6, [](unsigned x, unsigned y, unsigned z) { return x + y + z == 0 ? oxide : 0u; });
    MooreNeighborhoodDeposition deposition(volume.get(), {film, 999999999u});
    deposition.run();
    EXPECT_EQ(deposition.getStepsRun(), 19u);
    EXPECT_TRUE(cellsAre(
        *volume, [](unsigned x, unsigned y, unsigned z) { return x + y + z == 0 ? oxide : film; }));
}

} // namespace
