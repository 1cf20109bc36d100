// Electroplating: the film grows out of the conducting material only,
// through empty space (thread-count independence: stepdeterminism_test.cpp).

#include "Core/Operations/ElectrodepositionOperation/electrodeposition.h"
#include "support/stepcounting.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TestSupport;
using Core::Operations::Electrodeposition;

using StepCountingPlating = TestSupport::StepCounting<Electrodeposition>;

const unsigned conducting = 5; // Cu
const unsigned deposited = 9;  // Au
const unsigned other = 3;      // oxide

// Thickness 2 on unit cells runs trunc(ceil(2) * 1.70711) = 3 steps; every
// plated cell holds the exact vector to the source, so the film is the 32
// empty cells with |v|^2 <= 4 (6 + 12 + 8 + 6), the farthest, (1, 1, 1),
// three face steps away.
TEST(Electrodeposition, PlatesTheCellsWithinTheThicknessOfTheConductingCell)
{
    PoolSize pool(3);
    auto volume = makeVolume(7, 7, 7, [](unsigned x, unsigned y, unsigned z) {
        return x == 3 && y == 3 && z == 3 ? conducting : 0u;
    });
    StepCountingPlating plating(volume.get(), {deposited, conducting, 2});
    plating.deposit();
    EXPECT_EQ(plating.getStepsRun(), 3u);

    const auto states = cellStates(*volume);
    std::size_t plated = 0;
    for (unsigned x = 0; x < 7; ++x)
        for (unsigned y = 0; y < 7; ++y)
            for (unsigned z = 0; z < 7; ++z) {
                SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y) + ", " +
                             std::to_string(z));
                const CellState& s = states[volume->index(x, y, z)];
                const int dx = 3 - int(x), dy = 3 - int(y), dz = 3 - int(z);
                const int squared = dx * dx + dy * dy + dz * dz;
                if (squared == 0) {
                    EXPECT_EQ(s, (CellState{conducting, true, 0, 0, 0}));
                } else if (squared <= 4) {
                    EXPECT_EQ(s, (CellState{deposited, false, float(dx), float(dy), float(dz)}));
                    ++plated;
                } else {
                    EXPECT_EQ(s.material, 0u);
                }
            }
    EXPECT_EQ(plated, 32u);
}

TEST(Electrodeposition, OtherMaterialsNeitherGrowNorBlockMoreThanTheirOwnCells)
{
    PoolSize pool(2);
    struct Case
    {
        const char* name;
        // Material of the centre cell and of the cell at (4, 3, 3).
        unsigned centre;
        unsigned beside;
        std::size_t plated;
    };
    // With an oxide cell beside the conducting one, the oxide keeps its
    // material and the cell straight behind it, (5, 3, 3), is reached by no
    // candidate within 2 (its other neighbours lie beyond the film), so the
    // film has 30 cells. A centre of oxide is no source at all.
    const Case cases[] = {
        {"oxide beside the conducting cell", conducting, other, 30},
        {"oxide instead of the conducting cell", other, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = makeVolume(7, 7, 7, [&c](unsigned x, unsigned y, unsigned z) {
            if (y != 3 || z != 3)
                return 0u;
            return x == 3 ? c.centre : x == 4 ? c.beside : 0u;
        });
        Electrodeposition plating(volume.get(), {deposited, conducting, 2});
        plating.deposit();
        const auto after = materialIds(*volume);
        std::size_t plated = 0;
        for (unsigned id : after)
            plated += id == deposited ? 1 : 0;
        EXPECT_EQ(plated, c.plated);
        EXPECT_EQ(after[volume->index(3, 3, 3)], c.centre);
        EXPECT_EQ(after[volume->index(4, 3, 3)], c.beside == 0 ? 0u : c.beside);
        EXPECT_EQ(after[volume->index(5, 3, 3)], 0u);
    }
}

TEST(Electrodeposition, EmptyCellEnclosedByConductingMaterialIsPlatedInTheFirstStep)
{
    PoolSize pool(1);
    // A 3 x 3 x 3 block of copper with an empty centre; thickness 1 runs
    // trunc(ceil(1) * 1.70711) = 1 step.
    auto volume = makeVolume(3, 3, 3, [](unsigned x, unsigned y, unsigned z) {
        return x == 1 && y == 1 && z == 1 ? 0u : conducting;
    });
    StepCountingPlating plating(volume.get(), {deposited, conducting, 1});
    plating.deposit();
    EXPECT_EQ(plating.getStepsRun(), 1u);
    EXPECT_EQ(materialIds(*volume)[volume->index(1, 1, 1)], deposited);
}

TEST(Electrodeposition, EmptyCellsNextToAnotherMaterialStayEmptyBeyondTheThickness)
{
    PoolSize pool(2);
    // Copper at x = 0, oxide at x = 9, empty between: thickness 3 plates
    // x = 1 to 3 only; the cells next to the oxide stay empty.
    auto volume = makeVolume(10, 3, 3, [](unsigned x, unsigned, unsigned) {
        return x == 0 ? conducting : x == 9 ? other : 0u;
    });
    Electrodeposition plating(volume.get(), {deposited, conducting, 3});
    plating.deposit();
    const auto after = materialIds(*volume);
    for (unsigned x = 0; x < 10; ++x)
        for (unsigned y = 0; y < 3; ++y)
            for (unsigned z = 0; z < 3; ++z) {
                const unsigned expected = x == 0   ? conducting
                                          : x <= 3 ? deposited
                                          : x == 9 ? other
                                                   : 0u;
                EXPECT_EQ(after[volume->index(x, y, z)], expected) << x << ", " << y << ", " << z;
            }
}

TEST(Electrodeposition, SameDepositedAndConductingMaterialGrowsOnlyFromItsOwnCells)
{
    PoolSize pool(2);
    // Copper at x = 0 and oxide at x = 7 of a 8 x 3 x 3 volume; a copper film
    // of thickness 2 grows from the copper only.
    auto volume = makeVolume(8, 3, 3, [](unsigned x, unsigned, unsigned) {
        return x == 0 ? conducting : x == 7 ? other : 0u;
    });
    Electrodeposition plating(volume.get(), {conducting, conducting, 2});
    plating.deposit();
    const auto after = materialIds(*volume);
    for (unsigned x = 0; x < 8; ++x) {
        const unsigned expected = x <= 2 ? conducting : x == 7 ? other : 0u;
        for (unsigned y = 0; y < 3; ++y)
            for (unsigned z = 0; z < 3; ++z)
                EXPECT_EQ(after[volume->index(x, y, z)], expected) << x << ", " << y << ", " << z;
    }
}

} // namespace
