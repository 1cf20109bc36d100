// Anisotropic film etching: removes one material within the depth of the
// empty region, measured sideways by the ratio rule; other materials stay
// and stop it.

#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetching.h"
#include "Core/Operations/crosssection.h"
#include "support/stepcounting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TestSupport;
using Core::Operations::AnisotropicFilmEtching;
using Core::Operations::AnisotropicFilmEtchingParameters;
using StepCountingEtching = TestSupport::StepCounting<AnisotropicFilmEtching>;

const unsigned etched = 5;
const Legend legend = {{'.', 0}, {'e', etched}, {'m', 3}};

AnisotropicFilmEtchingParameters etch(float depth, float ratio, unsigned material = etched)
{
    AnisotropicFilmEtchingParameters parameters;
    parameters.material = material;
    parameters.depth = depth;
    parameters.horizontalRatio = ratio;
    return parameters;
}

// A block of the material filling x < 6, z < 6; empty above and beside it.
const Picture block = {
    "..........", "..........", "..........", "..........", // z = 9 to 6
    "eeeeee....",                                           // z = 5
    "eeeeee....", "eeeeee....", "eeeeee....", "eeeeee....", "eeeeee....",
};

struct RatioCase
{
    const char* name;
    float depth;
    float ratio;
    Picture expected;
};

// A block cell (x, z) lies (6 - x) dx' from the empty cell beside it and
// (6 - z) from the one above; corners are never nearer. It is etched iff
// one of the two is within D.
// - r = 1, D = 2.5 (5 steps): x >= 4 or z >= 4.
// - r = 2, D = 2 (dx' = 0.5, m = 0.5, 6 steps): (6 - x) / 2 <= 2 for
//   x >= 2, four cells into the wall, and two cells down, z >= 4.
// - r = 0 and r = -3, D = 2 (dx' = 4): only downward, z >= 4.
TEST(AnisotropicFilmEtching, RatioRuleMeasuresSidewaysWithTheDividedCellSizes)
{
    const RatioCase cases[] = {
        {"ratio 1",
         2.5f,
         1,
         {"..........", "..........", "..........", "..........", "..........", "..........",
          "eeee......", "eeee......", "eeee......", "eeee......"}},
        {"ratio 2",
         2,
         2,
         {"..........", "..........", "..........", "..........", "..........", "..........",
          "ee........", "ee........", "ee........", "ee........"}},
        {"ratio 0",
         2,
         0,
         {"..........", "..........", "..........", "..........", "..........", "..........",
          "eeeeee....", "eeeeee....", "eeeeee....", "eeeeee...."}},
        {"negative ratio",
         2,
         -3,
         {"..........", "..........", "..........", "..........", "..........", "..........",
          "eeeeee....", "eeeeee....", "eeeeee....", "eeeeee...."}},
    };
    PoolSize pool(3);
    for (const RatioCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = makeFromPicture(block, legend);
        AnisotropicFilmEtching(volume.get(), etch(c.depth, c.ratio)).etch();
        expectPicture(*volume, legend, c.expected);
    }
}

// A mask of another material over x < 5 of a layer of the material. D = 2,
// r = 1: the open part loses z = 3 and 2 (1 and 2 below the empty cells);
// under the mask's edge (4, 3) lies |(1, 1)|^2 = 2 from the empty (5, 4),
// reached through the etched (5, 3); (3, 3) and (4, 2) lie at 5. The mask
// itself stays.
TEST(AnisotropicFilmEtching, OtherMaterialProtectsWhatLiesBeneathIt)
{
    const Picture masked = {".........", ".........", ".........", "mmmmm....",
                            "eeeeeeeee", "eeeeeeeee", "eeeeeeeee", "eeeeeeeee"};
    PoolSize pool(2);
    auto volume = makeFromPicture(masked, legend);
    AnisotropicFilmEtching(volume.get(), etch(2, 1)).etch();
    expectPicture(*volume, legend,
                  {".........", ".........", ".........", "mmmmm....", "eeee.....", "eeeee....",
                   "eeeeeeeee", "eeeeeeeee"});
    // An etched cell keeps the vector to its empty source: (4, 3) to (5, 4).
    EXPECT_EQ(cellStates(*volume)[volume->index(4, 0, 3)], (CellState{0, false, 1, 0, 1}));
}

struct SmallCase
{
    const char* name;
    AnisotropicFilmEtchingParameters parameters;
    bool removed;
    unsigned steps;
};

// One cell of the material with empty cells on all six sides, in a 3 x 3 x 3
// volume. With r = 0.5 the measuring sizes are 2, 2, 1: D = 1 reaches the
// cells above and below it, so it goes in the first and only step
// (trunc(ceil(1) * 1.70711) = 1). D = 0 runs no step; an id no cell holds
// etches nothing.
TEST(AnisotropicFilmEtching, LoneCellGoesInTheFirstStepAndNothingElseChanges)
{
    const SmallCase cases[] = {
        {"depth 1, ratio 0.5", etch(1, 0.5f), true, 1},
        {"depth 0", etch(0, 1), false, 0},
        {"depth 0.9, ratio 0.5", etch(0.9f, 0.5f), false, 1},
        {"material no cell holds", etch(4, 1, 7), false, 0},
    };
    PoolSize pool(2);
    for (const SmallCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = makeVolume(3, 3, 3, [](unsigned x, unsigned y, unsigned z) {
            return x == 1 && y == 1 && z == 1 ? etched : 0u;
        });
        StepCountingEtching etching(volume.get(), c.parameters);
        etching.etch();
        EXPECT_EQ(materialIds(*volume)[volume->index(1, 1, 1)], c.removed ? 0u : etched);
        EXPECT_EQ(etching.getStepsRun(), c.steps);
    }
}

} // namespace
