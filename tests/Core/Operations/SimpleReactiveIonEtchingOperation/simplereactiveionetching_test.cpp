// Simple reactive-ion etching: how many cells of the material each column
// loses from its exposed top and bottom ends.

#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetching.h"
#include "Core/Operations/expectedcells.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace TestSupport;
using Core::Operations::SimpleReactiveIonEtching;
using Core::Operations::SimpleReactiveIonEtchingParameters;
using TestSupport::cellsAre;

using MaterialAt = std::function<unsigned(unsigned, unsigned, unsigned)>;

const unsigned silicon = 1;
const unsigned oxide = 3;
const std::uint8_t top = SimpleReactiveIonEtchingParameters::etchFromTop;
const std::uint8_t bottom = SimpleReactiveIonEtchingParameters::etchFromBottom;

// Silicon below z = 2, a 5-cell oxide film at z = 2 to 6, empty above, in
// a 20 x 3 x 10 volume (slabs of 5 and 2 columns at 4 and 8 threads).
unsigned film(unsigned, unsigned, unsigned z)
{
    return z < 2 ? silicon : z < 7 ? oxide : 0u;
}

// The film with its top at z = 6 - removed.
MaterialAt filmLowered(unsigned removed)
{
    return [removed](unsigned, unsigned, unsigned z) {
        if (z < 2)
            return silicon;
        return z + removed < 7 ? oxide : 0u;
    };
}

// Empty at z = 0 and 7, oxide at z = 1 to 6: six cells open at both ends.
unsigned hanging(unsigned, unsigned, unsigned z)
{
    return z >= 1 && z <= 6 ? oxide : 0u;
}

struct Case
{
    const char* name;
    MaterialAt before;
    unsigned material;
    int depth;
    std::uint8_t directions;
    MaterialAt after;
};

TEST(SimpleReactiveIonEtching, RemovesCellsFromTheExposedEnds)
{
    const Case cases[] = {
        {"depth 3 from the top keeps the lower two cells", film, oxide, 3, top, filmLowered(3)},
        {"depth 7 removes the film and spares the substrate", film, oxide, 7, top, filmLowered(5)},
        {"from the bottom nothing empty lies below the film", film, oxide, 3, bottom, film},
        {"no direction etches nothing", film, oxide, 3, 0, film},
        {"another material is not etched", film, 4, 3, top, film},
        // Both ends lose two cells: z = 1, 2 and 5, 6 go, z = 3 and 4 stay.
        {"both sides at depth 2 keep the middle two cells", hanging, oxide, 2, top | bottom,
         [](unsigned, unsigned, unsigned z) { return z == 3 || z == 4 ? oxide : 0u; }},
        {"the top alone takes two from the top end", hanging, oxide, 2, top,
         [](unsigned, unsigned, unsigned z) { return z >= 1 && z <= 4 ? oxide : 0u; }},
        {"the bottom alone takes two from the bottom end", hanging, oxide, 2, bottom,
         [](unsigned, unsigned, unsigned z) { return z >= 3 && z <= 6 ? oxide : 0u; }},
        {"both sides at depth 3 remove the whole run", hanging, oxide, 3, top | bottom,
         [](unsigned, unsigned, unsigned) { return 0u; }},
        // Oxide at z = 2 to 4 under silicon at z = 5: not exposed from the
        // top, and the silicon is not the etched material.
        {"a material under another one is not etched from the top",
         [](unsigned, unsigned, unsigned z) {
             return z >= 2 && z <= 4 ? oxide : z == 5 ? silicon : 0u;
         },
         oxide, 5, top,
         [](unsigned, unsigned, unsigned z) {
             return z >= 2 && z <= 4 ? oxide : z == 5 ? silicon : 0u;
         }},
        // Oxide from z = 0 to 9, the whole column: the outside of the volume
        // does not count as empty.
        {"a full column is exposed nowhere", [](unsigned, unsigned, unsigned) { return oxide; },
         oxide, 4, top | bottom, [](unsigned, unsigned, unsigned) { return oxide; }},
        // Every other column (x + y odd) capped with silicon at z = 7: only
        // the open ones are etched, in columns across all slab borders.
        {"capped columns keep their film",
         [](unsigned x, unsigned y, unsigned z) {
             return z == 7 && (x + y) % 2 == 1 ? silicon : film(x, y, z);
         },
         oxide, 2, top,
         [](unsigned x, unsigned y, unsigned z) {
             if (z == 7)
                 return (x + y) % 2 == 1 ? silicon : 0u;
             return (x + y) % 2 == 1 ? film(x, y, z) : filmLowered(2)(x, y, z);
         }},
        {"depth 0 changes nothing", film, oxide, 0, top, film},
    };
    for (const Case& c : cases)
        for (int threads : {1, 4, 8}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
            PoolSize pool(threads);
            auto volume = makeVolume(20, 3, 10, c.before);
            SimpleReactiveIonEtching etching(volume.get(), SimpleReactiveIonEtchingParameters{
                                                               c.material, c.depth, c.directions});
            etching.run();
            EXPECT_TRUE(cellsAre(*volume, c.after));
        }
}

TEST(SimpleReactiveIonEtching, AHugeDepthStopsWhenNothingIsLeftAndFewColumnsMakeOneSlab)
{
    PoolSize pool(8);
    // 7 columns on 8 threads: 7 / 8 = 0, so one slab.
    auto thin = makeVolume(7, 3, 10, film);
    SimpleReactiveIonEtching etching(thin.get(),
                                     SimpleReactiveIonEtchingParameters{oxide, 999999999, top});
    EXPECT_EQ(etching.getThreadCount(), 1u);
    ASSERT_EQ(etching.getSlabBounds().size(), 1u);
    etching.run();
    // Five cells in five steps; the sixth finds no front.
    EXPECT_EQ(etching.getStepsRun(), 5u);
    EXPECT_TRUE(cellsAre(*thin, filmLowered(5)));

    // 8 columns give 8 slabs of one column.
    auto eight = makeVolume(8, 3, 10, film);
    SimpleReactiveIonEtching wide(eight.get(), SimpleReactiveIonEtchingParameters{oxide, 1, top});
    EXPECT_EQ(wide.getSlabBounds().size(), 8u);
}

} // namespace
