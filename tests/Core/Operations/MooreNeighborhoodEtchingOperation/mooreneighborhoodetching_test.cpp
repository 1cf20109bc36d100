// Moore-neighbourhood etching: which cells of the material a number of
// layers removes, the etch moving one cell per layer in all 26 directions
// through the material only.

#include "Core/Operations/MooreNeighborhoodEtchingOperation/mooreneighborhoodetching.h"
#include "Core/Operations/expectedcells.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using namespace TestSupport;
using Core::Operations::MooreNeighborhoodEtching;
using Core::Operations::MooreNeighborhoodParameters;
using TestSupport::cellsAre;

using MaterialAt = std::function<unsigned(unsigned, unsigned, unsigned)>;

const unsigned silicon = 1;
const unsigned oxide = 3;
const unsigned resist = 11;

struct Case
{
    const char* name;
    unsigned sx, sy, sz;
    MaterialAt before;
    unsigned material;
    unsigned layers;
    MaterialAt after;
};

// A film of resist at z = 2 to 5 on silicon, empty above.
unsigned filmOnSilicon(unsigned, unsigned, unsigned z)
{
    return z < 2 ? silicon : z < 6 ? resist : 0u;
}

// Every case at 1, 4 and 8 threads; the 20-column volumes run in slabs of 5
// and 2 columns, those 11 wide in one slab on 8 threads.
TEST(MooreNeighborhoodEtching, RemovesTheLayersTheRulesGive)
{
    const Case cases[] = {
        // Layer 1 is the top of the film (z = 5, touching z = 6), layer k the
        // cells z = 6 - k: three layers leave only z = 2.
        {"three layers lower a flat film by three cells", 20, 3, 8, filmOnSilicon, resist, 3,
         [](unsigned, unsigned, unsigned z) { return z < 2    ? silicon
                                                     : z == 2 ? resist
                                                              : 0u; }},
        {"ten layers remove the film and stop at the substrate", 20, 3, 8, filmOnSilicon, resist,
         10, [](unsigned, unsigned, unsigned z) { return z < 2 ? silicon : 0u; }},
        {"another material is not etched", 20, 3, 8, filmOnSilicon, oxide, 10, filmOnSilicon},
        // All resist but an empty cell at (0, 0, 3) of a 20 x 1 x 4 volume:
        // through the resist the layer of cell (x, 0, z) is its Chebyshev
        // distance max(x, 3 - z); twelve layers reach x = 12, across the slab
        // borders at x = 2, 4, ... in the +x direction.
        {"diagonal neighbours count, the etch crosses slab borders upward", 20, 1, 4,
         [](unsigned x, unsigned, unsigned z) { return x == 0 && z == 3 ? 0u : resist; }, resist,
         12,
         [](unsigned x, unsigned, unsigned z) { return std::max(x, 3 - z) <= 12 ? 0u : resist; }},
        // The same from an empty cell at (19, 0, 0): layer max(19 - x, z).
        {"the etch crosses slab borders downward", 20, 1, 4,
         [](unsigned x, unsigned, unsigned z) { return x == 19 && z == 0 ? 0u : resist; }, resist,
         7,
         [](unsigned x, unsigned, unsigned z) { return std::max(19 - x, z) <= 7 ? 0u : resist; }},
        // Empty at x < 2, an oxide wall at x = 2, resist beyond: no resist cell
        // has an empty one among its neighbours.
        {"a wall of another material stops the etch", 11, 3, 3,
         [](unsigned x, unsigned, unsigned) { return x < 2    ? 0u
                                                     : x == 2 ? oxide
                                                              : resist; },
         resist, 5,
         [](unsigned x, unsigned, unsigned) { return x < 2    ? 0u
                                                     : x == 2 ? oxide
                                                              : resist; }},
        // Resist in the bottom layer under a full oxide cover: it touches only
        // oxide and the outside of the volume, which does not count as empty.
        {"the outside of the volume does not expose", 11, 4, 4,
         [](unsigned, unsigned, unsigned z) { return z == 0 ? resist : oxide; }, resist, 3,
         [](unsigned, unsigned, unsigned z) { return z == 0 ? resist : oxide; }},
        {"etching material 0 changes nothing", 11, 3, 8, filmOnSilicon, 0, 3, filmOnSilicon},
        {"zero layers change nothing", 20, 3, 8, filmOnSilicon, resist, 0, filmOnSilicon},
    };
    for (const Case& c : cases)
        for (int threads : {1, 4, 8}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
            PoolSize pool(threads);
            auto volume = makeVolume(c.sx, c.sy, c.sz, c.before);
            MooreNeighborhoodParameters parameters;
            parameters.material = c.material;
            parameters.layers = c.layers;
            MooreNeighborhoodEtching etching(volume.get(), parameters);
            etching.run();
            EXPECT_TRUE(cellsAre(*volume, c.after));
        }
}

TEST(MooreNeighborhoodEtching, AHugeDepthStopsWhenNoResistIsLeftToReach)
{
    // The film of four cells needs four layers; a fifth step finds no front.
    PoolSize pool(8);
    auto volume = makeVolume(20, 3, 8, filmOnSilicon);
    MooreNeighborhoodEtching etching(volume.get(), {resist, 999999999u});
    etching.run();
    EXPECT_EQ(etching.getStepsRun(), 4u);
    EXPECT_TRUE(
        cellsAre(*volume, [](unsigned, unsigned, unsigned z) { return z < 2 ? silicon : 0u; }));
}

} // namespace
