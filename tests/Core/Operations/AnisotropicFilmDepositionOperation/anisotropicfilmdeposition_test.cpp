// Anisotropic film deposition: the ratio rule (sideways distances measured
// with the lateral cell sizes divided by the ratio), the cells it fills and
// the step counts it runs.

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdeposition.h"
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Core/Operations/crosssection.h"
#include "support/stepcounting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

using namespace TestSupport;
using Core::Operations::AnisotropicFilmDeposition;
using Core::Operations::AnisotropicFilmDepositionParameters;
using Core::Operations::IsotropicFilmDeposition;
using StepCountingDeposition = TestSupport::StepCounting<AnisotropicFilmDeposition>;

const Legend legend = {{'.', 0}, {'#', 1}, {'f', 2}};

// A wall two cells wide standing on a base two cells thick; unit cells.
const Picture wall = {
    "..........", // z = 7
    "..........", //
    "##........", // z = 5, the wall's top
    "##........", //
    "##........", //
    "##........", // z = 2
    "##########", // z = 1, the base's top
    "##########", // z = 0
};

AnisotropicFilmDepositionParameters film(float thickness, float ratio)
{
    AnisotropicFilmDepositionParameters parameters;
    parameters.material = 2;
    parameters.thickness = thickness;
    parameters.horizontalRatio = ratio;
    return parameters;
}

struct RatioCase
{
    const char* name;
    float thickness;
    float ratio;
    Picture expected;
};

// Every vector a cell takes is the exact vector to the source its chain of
// face steps started from, so with thickness T a free cell fills iff its
// nearest source, measured with dx' = 1 / r sideways and dz' = 1 upward,
// lies within T (and the step count lets the chain reach it).
// - r = 1, T = 2 (3 steps): z = 2, 3 over the base everywhere; beside the
//   wall (z = 4, 5) x = 2, 3 (1 and 2 away); above the wall z = 6, 7 over
//   x = 0, 1, and (2, 6) at |(1, 1)|^2 = 2; (3, 6) lies at 5 > 4.
// - r = 2, T = 2: dx' = 0.5, m = 0.5, trunc(ceil(4) * 1.70711) = 6 steps.
//   Beside the wall x - 1 cells cost 0.5 each: x = 2 to 5, the cell four
//   cells sideways included. Over the wall's top corner (1, 5): at z = 6,
//   0.25 (x - 1)^2 + 1 <= 4 for x <= 4; at z = 7 only x = 0, 1.
// - r = 0 and r = -1, T = 2: one sideways step costs 2 T = 4, so the film
//   grows only straight up: floor(2 / 1) = 2 cells over every top face,
//   nothing beside the wall (3 steps, m = 1).
// - r = 1e30: sideways steps cost about nothing, and every cell of the
//   volume lies within 2 vertically of some source at the same chain.
TEST(AnisotropicFilmDeposition, RatioRuleMeasuresSidewaysWithTheDividedCellSizes)
{
    const RatioCase cases[] = {
        {"ratio 1",
         2,
         1,
         {"ff........", "fff.......", "##ff......", "##ff......", "##ffffffff", "##ffffffff",
          "##########", "##########"}},
        {"ratio 2",
         2,
         2,
         {"ff........", "fffff.....", "##ffff....", "##ffff....", "##ffffffff", "##ffffffff",
          "##########", "##########"}},
        {"ratio 0",
         2,
         0,
         {"ff........", "ff........", "##........", "##........", "##ffffffff", "##ffffffff",
          "##########", "##########"}},
        {"negative ratio",
         2,
         -1,
         {"ff........", "ff........", "##........", "##........", "##ffffffff", "##ffffffff",
          "##########", "##########"}},
        {"huge ratio",
         2,
         1e30f,
         {"ffffffffff", "ffffffffff", "##ffffffff", "##ffffffff", "##ffffffff", "##ffffffff",
          "##########", "##########"}},
    };
    // Three slabs, so the film also crosses slab boundaries.
    PoolSize pool(3);
    for (const RatioCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = makeFromPicture(wall, legend);
        AnisotropicFilmDeposition(volume.get(), film(c.thickness, c.ratio)).deposit();
        expectPicture(*volume, legend, c.expected);
    }
}

TEST(AnisotropicFilmDeposition, FilledCellsHoldTheirVectorToTheSourceInMeasuringUnits)
{
    PoolSize pool(2);
    auto volume = makeFromPicture(wall, legend);
    AnisotropicFilmDeposition(volume.get(), film(2, 2)).deposit();
    const auto states = cellStates(*volume);
    // (5, 4): four cells beside the wall cell (1, 4), each 0.5 long;
    // (4, 6): 1.5 sideways and 1 down to the wall's corner (1, 5); (0, 7):
    // 2 down to (0, 5). Sources keep (0, 0, 0) and their fixed flag.
    EXPECT_EQ(states[volume->index(5, 0, 4)], (CellState{2, false, -2, 0, 0}));
    EXPECT_EQ(states[volume->index(4, 1, 6)], (CellState{2, false, -1.5f, 0, -1}));
    EXPECT_EQ(states[volume->index(0, 0, 7)], (CellState{2, false, 0, 0, -2}));
    EXPECT_EQ(states[volume->index(1, 0, 5)], (CellState{1, true, 0, 0, 0}));
    // Unreached empty cells keep the start vector (T, T, T).
    EXPECT_EQ(states[volume->index(9, 0, 7)], (CellState{0, false, 2, 2, 2}));
}

TEST(AnisotropicFilmDeposition, RatioOneGivesTheCellsOfIsotropicDeposition)
{
    PoolSize pool(3);
    for (float thickness : {1.5f, 3.0f}) {
        SCOPED_TRACE(thickness);
        auto anisotropic = makeRandomVolume(14, 9, 10, 31, 6, 1, 1, 1, 0.5f, 0.75f);
        auto isotropic = makeRandomVolume(14, 9, 10, 31, 6, 1, 1, 1, 0.5f, 0.75f);
        AnisotropicFilmDepositionParameters parameters = film(thickness, 1);
        parameters.material = 3;
        AnisotropicFilmDeposition(anisotropic.get(), parameters).deposit();
        IsotropicFilmDeposition(isotropic.get(), {3, thickness}).deposit();
        const auto before = materialIds(*makeRandomVolume(14, 9, 10, 31, 6, 1, 1));
        EXPECT_GT(countChanged(before, materialIds(*anisotropic)), 0u);
        EXPECT_TRUE(cellStates(*anisotropic) == cellStates(*isotropic));
    }
}

struct NothingCase
{
    const char* name;
    float thickness;
    float ratio;
    unsigned steps;
};

// T = 0 with r = 1: ceil(0 / 1) = 0 steps. T = 0 with r <= 0: the measuring
// sizes 2 T are 0 and 0 / 0 runs no step. T = 0.4 with r = 2: no measuring
// size (0.5, 0.5, 1) lies within 0.4, yet trunc(ceil(0.8) * 1.70711) = 1
// step runs. Negative and not-a-number thicknesses run nothing.
TEST(AnisotropicFilmDeposition, NoThicknessOrOneBelowEveryMeasuringSizeDepositsNothing)
{
    const NothingCase cases[] = {
        {"zero, ratio 1", 0, 1, 0},
        {"zero, ratio 0", 0, 0, 0},
        {"zero, negative ratio", 0, -2, 0},
        {"below half a cell, ratio 2", 0.4f, 2, 1},
        {"negative", -3, 1, 0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 1, 0},
    };
    PoolSize pool(2);
    for (const NothingCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = makeFromPicture(wall, legend);
        StepCountingDeposition deposition(volume.get(), film(c.thickness, c.ratio));
        deposition.deposit();
        expectPicture(*volume, legend, wall);
        EXPECT_EQ(deposition.getStepsRun(), c.steps);
    }
}

TEST(AnisotropicFilmDeposition, HugeRatioOrThicknessStopsOnceEveryFrontIsEmpty)
{
    // Both give step counts beyond 32 bits (clamped); the run ends when the
    // fronts run dry, after about as many steps as the volume is wide.
    PoolSize pool(3);
    for (float ratio : {1e30f, 1.0f}) {
        SCOPED_TRACE(ratio);
        auto volume = makeFromPicture(wall, legend);
        StepCountingDeposition deposition(volume.get(), film(ratio > 1 ? 2 : 1e30f, ratio));
        deposition.deposit();
        const auto after = materialIds(*volume);
        EXPECT_EQ(std::count(after.begin(), after.end(), 0u), 0);
        EXPECT_LT(deposition.getStepsRun(), 40u);
    }
}

} // namespace
