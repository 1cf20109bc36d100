// Isotropic film deposition: which empty cells a film of a given thickness
// fills, with which distance vectors, and what it leaves alone.

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "support/stepcounting.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace TestSupport;
using Core::Operations::IsotropicFilmDeposition;

using StepCountingDeposition = StepCounting<IsotropicFilmDeposition>;

// Derivation of the expected counts around a single occupied cell (material
// 1) in an empty volume, from the rules alone. Every candidate a cell is
// offered is a neighbour's vector plus the step to that neighbour, and every
// vector starts at the source, so a filled cell always holds the exact vector
// from itself to the source: a cell fills iff its distance |v| <= D and it is
// reached, and one step reaches one face step further, so after s steps only
// cells with |x| + |y| + |z| <= s can be filled. With m = 1 the deposit rule
// gives s = trunc(ceil(D) * 1.70711).
// - D = 1, s = 1: the 6 face neighbours (|v| = 1).
// - D = 2, s = 3: |v|^2 = 1, 2, 3, 4 has 6 + 12 + 8 + 6 = 32 cells, the
//   farthest in steps being (1, 1, 1) with 3 face steps.
// - D = 3, s = 5: adding |v|^2 = 5, 6, 8, 9 (24 + 24 + 12 + 30 cells) gives
//   122; the farthest, (2, 2, 1), needs exactly 5 steps.
// - D = 7, s = 11: the ball |v| <= 7 has 1418 cells, but the factor is below
//   sqrt 3 and the 8 cells (4, 4, 4) (|v|^2 = 48) need 12 steps: 1410.
// - D = 1 on cells 0.5 x 1 x 1, s = trunc(ceil(2) * 1.70711) = 3: along x the
//   cells 1 and 2 away (0.5 and 1), along y and z the face neighbours only;
//   (1, 1, 0) lies at sqrt(1.25): 4 + 4 = 8.
struct BallCase
{
    float thickness;
    unsigned size;
    float cellSizeX;
    std::size_t filled;
};

TEST(IsotropicFilmDeposition, FillsCellsAroundOneOccupiedCellAsTheRulesReach)
{
    const BallCase cases[] = {
        {1, 5, 1, 6}, {2, 7, 1, 32}, {3, 9, 1, 122}, {7, 17, 1, 1410}, {1, 7, 0.5f, 8},
    };
    // Three slabs, so the film also crosses slab boundaries.
    PoolSize pool(3);
    for (const BallCase& c : cases) {
        SCOPED_TRACE("thickness " + std::to_string(c.thickness) + ", cell size x " +
                     std::to_string(c.cellSizeX));
        const unsigned mid = c.size / 2;
        auto volume = makeVolume(
            c.size, c.size, c.size,
            [mid](unsigned x, unsigned y, unsigned z) {
                return x == mid && y == mid && z == mid ? 1u : 0u;
            },
            c.cellSizeX, 1, 1);
        IsotropicFilmDeposition deposition(volume.get(), {2, c.thickness});
        deposition.deposit();

        const auto states = cellStates(*volume);
        std::size_t filled = 0;
        for (unsigned x = 0; x < c.size; ++x)
            for (unsigned y = 0; y < c.size; ++y)
                for (unsigned z = 0; z < c.size; ++z) {
                    const CellState& s = states[volume->index(x, y, z)];
                    if (x == mid && y == mid && z == mid) {
                        EXPECT_EQ(s, (CellState{1, true, 0, 0, 0}));
                        continue;
                    }
                    if (s.material == 0)
                        continue;
                    ASSERT_EQ(s.material, 2u);
                    ++filled;
                    const CellState exact{2, false, (float(mid) - float(x)) * c.cellSizeX,
                                          float(mid) - float(y), float(mid) - float(z)};
                    EXPECT_EQ(s, exact) << "at " << x << ", " << y << ", " << z;
                }
        EXPECT_EQ(filled, c.filled);
    }
}

TEST(IsotropicFilmDeposition, FlatSurfaceGrowsWholeLayers)
{
    PoolSize pool(2);
    // Silicon in z < 4; a film of thickness 3 fills z = 4, 5 and 6.
    auto volume =
        makeVolume(6, 6, 10, [](unsigned, unsigned, unsigned z) { return z < 4 ? 1u : 0u; });
    IsotropicFilmDeposition deposition(volume.get(), {5, 3});
    deposition.deposit();
    const auto states = cellStates(*volume);
    for (unsigned x = 0; x < 6; ++x)
        for (unsigned y = 0; y < 6; ++y)
            for (unsigned z = 0; z < 10; ++z) {
                SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y) + ", " +
                             std::to_string(z));
                const CellState& s = states[volume->index(x, y, z)];
                if (z < 4)
                    EXPECT_EQ(s, (CellState{1, true, 0, 0, 0}));
                else if (z < 7)
                    EXPECT_EQ(s, (CellState{5, false, 0, 0, -float(z - 3)}));
                else
                    EXPECT_EQ(s.material, 0u);
            }
}

TEST(IsotropicFilmDeposition, EquallyShortCandidatesTakeTheFirstInNeighbourOrder)
{
    PoolSize pool(1);
    struct Case
    {
        const char* name;
        unsigned ax, ay, az, bx, by, bz;
        CellState middle;
    };
    // The cell (2, 1, 1) between two sources one step away each.
    const Case cases[] = {
        {"x-1 before x+1", 1, 1, 1, 3, 1, 1, {2, false, -1, 0, 0}},
        {"z-1 before x+1", 2, 1, 0, 3, 1, 1, {2, false, 0, 0, -1}},
        {"y+1 before x-1", 2, 2, 1, 1, 1, 1, {2, false, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = makeVolume(5, 3, 3, [&c](unsigned x, unsigned y, unsigned z) {
            return (x == c.ax && y == c.ay && z == c.az) || (x == c.bx && y == c.by && z == c.bz)
                       ? 1u
                       : 0u;
        });
        IsotropicFilmDeposition deposition(volume.get(), {2, 1});
        deposition.deposit();
        EXPECT_EQ(cellStates(*volume)[volume->index(2, 1, 1)], c.middle);
    }
}

TEST(IsotropicFilmDeposition, NeverChangesOccupiedCells)
{
    PoolSize pool(4);
    auto volume = makeRandomVolume(12, 10, 9, 5, 5, 2, 2);
    // Material 2 is present already; the film is material 3.
    const auto before = materialIds(*volume);
    IsotropicFilmDeposition deposition(volume.get(), {3, 2});
    deposition.deposit();
    const auto after = materialIds(*volume);
    std::size_t grown = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != 0)
            EXPECT_EQ(after[i], before[i]) << "cell " << i;
        else if (after[i] != 0) {
            EXPECT_EQ(after[i], 3u) << "cell " << i;
            ++grown;
        }
    }
    EXPECT_GT(grown, 0u);
}

TEST(IsotropicFilmDeposition, DistancesBelowOneCellOrNotANumberChangeNothing)
{
    PoolSize pool(2);
    const float values[] = {0.9f, 0, -2, -1e9f, std::numeric_limits<float>::quiet_NaN()};
    for (float thickness : values) {
        SCOPED_TRACE(thickness);
        auto volume = makeRandomVolume(8, 6, 6, 9, 3, 1, 1);
        const auto before = materialIds(*volume);
        StepCountingDeposition deposition(volume.get(), {2, thickness});
        deposition.deposit();
        EXPECT_EQ(materialIds(*volume), before);
        // Only 0.9 yields a step (trunc(ceil(0.9) * 1.707) = 1), which finds
        // no candidate within 0.9.
        EXPECT_EQ(deposition.getStepsRun(), thickness > 0 ? 1u : 0u);
    }
}

TEST(IsotropicFilmDeposition, HugeThicknessStopsOnceNothingChanges)
{
    PoolSize pool(3);
    // Silicon below z = 8 with some pillars on top: every empty cell is in
    // reach, and the run ends when the fronts run dry, long before the
    // 1.7e9 steps the rule gives.
    auto volume = makeVolume(16, 16, 16, [](unsigned x, unsigned y, unsigned z) {
        return z < 8 || (z == 8 && (x * 7 + y * 3) % 5 == 0) ? 1u : 0u;
    });
    StepCountingDeposition deposition(volume.get(), {2, 1e9f});
    deposition.deposit();
    const auto after = materialIds(*volume);
    EXPECT_EQ(std::count(after.begin(), after.end(), 0u), 0);
    EXPECT_GT(deposition.getStepsRun(), 7u);
    EXPECT_LT(deposition.getStepsRun(), 64u);
}

} // namespace
