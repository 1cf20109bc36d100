// Ion implantation: the band of each column around the implantation depth,
// measured from the column's topmost occupied cell, and the annealing that
// spreads the dopant from it.

#include "Core/Operations/IonImplantationOperation/ionimplantation.h"
#include "Core/Operations/crosssection.h"
#include "support/stepcounting.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace TestSupport;
using Core::Operations::IonImplantation;
using Core::Operations::IonImplantationParameters;
using StepCountingImplantation = TestSupport::StepCounting<IonImplantation>;

const unsigned silicon = 1;
const unsigned oxide = 3;
const unsigned nDoped = 14;
const unsigned pDoped = 15;

IonImplantationParameters implant(unsigned dopant, float depth, float spread, float annealing)
{
    IonImplantationParameters parameters;
    parameters.dopant = dopant;
    parameters.implantationDepth = depth;
    parameters.verticalSpread = spread;
    parameters.annealingDistance = annealing;
    // The built-in list of process 13.
    parameters.dopableMaterials = {silicon, nDoped, pDoped, 16};
    return parameters;
}

TEST(IonImplantation, DopableMaterialsAreThoseGiven)
{
    auto volume = makeVolume(2, 2, 2, [](unsigned, unsigned, unsigned) { return 0u; });
    IonImplantationParameters parameters = implant(nDoped, 1, 1, 1);
    for (unsigned id : {silicon, nDoped, pDoped, 16u})
        EXPECT_TRUE(IonImplantation(volume.get(), parameters).isDopable(id)) << id;
    EXPECT_FALSE(IonImplantation(volume.get(), parameters).isDopable(oxide));
    parameters.dopableMaterials = {oxide, 40000};
    EXPECT_TRUE(IonImplantation(volume.get(), parameters).isDopable(oxide));
    EXPECT_TRUE(IonImplantation(volume.get(), parameters).isDopable(40000));
    EXPECT_FALSE(IonImplantation(volume.get(), parameters).isDopable(silicon));
    EXPECT_FALSE(IonImplantation(volume.get(), parameters).isDopable(80000));
}

// The dialog's defaults (depth 50, spread 20, annealing 10) on columns of
// silicon 100 cells deep under empty space, unit cells. The topmost occupied
// cell is z = 99, so the depth index is d = 100 - z. The band is
// |d - 50| <= 0.5 + 20: d = 30 to 70, z = 30 to 70, fixed at (0, 0, 0). The
// annealing then runs trunc(ceil(10) * 1.70711) = 17 steps and dopes the
// silicon up to 10 cells above and below the band, z = 20 to 29 and 71 to
// 80, each holding the vector straight to the band's edge. The rest of the
// silicon stays free at (10, 10, 10); the empty cells above are fixed there.
TEST(IonImplantation, DefaultsDopeTheBandAndTenCellsAroundIt)
{
    PoolSize pool(3);
    auto volume = makeVolume(4, 3, 110,
                             [](unsigned, unsigned, unsigned z) { return z < 100 ? silicon : 0u; });
    StepCountingImplantation implantation(volume.get(), implant(nDoped, 50, 20, 10));
    implantation.implant();
    // The dopant needs 10 steps to reach 10 cells; nothing is left to do
    // before the 17 the rule allows.
    EXPECT_GE(implantation.getStepsRun(), 10u);
    EXPECT_LE(implantation.getStepsRun(), 17u);
    const auto states = cellStates(*volume);
    for (unsigned x = 0; x < 4; ++x)
        for (unsigned y = 0; y < 3; ++y)
            for (unsigned z = 0; z < 110; ++z) {
                CellState expected{silicon, false, 10, 10, 10};
                if (z >= 100)
                    expected = {0, true, 10, 10, 10};
                else if (z >= 30 && z <= 70)
                    expected = {nDoped, true, 0, 0, 0};
                else if (z >= 20 && z < 30)
                    expected = {nDoped, false, 0, 0, float(30 - z)};
                else if (z > 70 && z <= 80)
                    expected = {nDoped, false, 0, 0, -float(z - 70)};
                ASSERT_EQ(states[volume->index(x, y, z)], expected) << x << ", " << y << ", " << z;
            }
}

// Silicon in z < 30; an oxide mask z = 30 to 35 over x < 6. Depth 3, spread
// 1, annealing 2: the band is |d - 3| <= 1.5, d = 2 to 4. In the open
// columns (x >= 6, top at z = 29) that is z = 26 to 28; in the masked ones
// (top at z = 35) it lies in the oxide, which is not dopable, and the
// silicon under the mask starts at d = 7. Annealing 2 (3 steps): the open
// columns gain z = 29 and z = 24, 25; under the mask the dopant comes in
// sideways, 1 cell (x = 5) and 2 cells (x = 4) beside the band, and at
// |(1, 1)|^2 = 2 the corners (5, 29) and (5, 25); (5, 24), (4, 29) and
// (4, 25) lie at 5.
TEST(IonImplantation, MaskThickerThanTheBandKeepsItsColumnsUndopedButForSideways)
{
    const Legend legend = {{'.', 0}, {'s', silicon}, {'o', oxide}, {'p', pDoped}};
    Picture picture;
    for (unsigned z = 40; z-- > 0;) {
        std::string row;
        for (unsigned x = 0; x < 12; ++x)
            row += z < 30 ? 's' : z < 36 && x < 6 ? 'o' : '.';
        picture.push_back(row);
    }
    PoolSize pool(4);
    auto volume = makeFromPicture(picture, legend);
    IonImplantation(volume.get(), implant(pDoped, 3, 1, 2)).implant();

    Picture expected = picture;
    const auto row = [&](unsigned z) -> std::string& { return expected[39 - z]; };
    row(29) = "sssssppppppp";
    row(28) = "sssspppppppp";
    row(27) = "sssspppppppp";
    row(26) = "sssspppppppp";
    row(25) = "sssssppppppp";
    row(24) = "sssssspppppp";
    expectPicture(*volume, legend, expected);
}

struct BandCase
{
    const char* name;
    float cellSizeZ;
    float depth;
    float spread;
    std::set<unsigned> doped;
};

// One column of 8 silicon cells, no annealing (no step runs), band
// |d dz - D| <= dz / 2 + S with d = 8 - z:
// - depth 1, dz 1: d = 1, the top cell z = 7 in the volume's top layer;
// - depth 8, dz 1: d = 8, the bottom cell z = 0;
// - depth 1.5, dz 0.5: |0.5 d - 1.5| <= 0.25 for d = 3 only, z = 5;
// - depth 0, spread 0: d dz <= 0.5 never holds for d >= 1;
// - depth 4, spread 1, dz 1: |d - 4| <= 1.5, d = 3 to 5, z = 3 to 5.
TEST(IonImplantation, BandHoldsTheCellsWithinTheSpreadOfTheDepth)
{
    const BandCase cases[] = {
        {"top layer", 1, 1, 0, {7}},         {"bottom cell", 1, 8, 0, {0}},
        {"half cells", 0.5f, 1.5f, 0, {5}},  {"no depth, no spread", 1, 0, 0, {}},
        {"three cells", 1, 4, 1, {3, 4, 5}},
    };
    PoolSize pool(1);
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = makeVolume(
            1, 1, 8, [](unsigned, unsigned, unsigned) { return silicon; }, 1, 1, c.cellSizeZ);
        StepCountingImplantation implantation(volume.get(), implant(nDoped, c.depth, c.spread, 0));
        implantation.implant();
        EXPECT_EQ(implantation.getStepsRun(), 0u);
        const auto states = cellStates(*volume);
        for (unsigned z = 0; z < 8; ++z) {
            const bool band = c.doped.count(z) != 0;
            EXPECT_EQ(states[z], (band ? CellState{nDoped, true, 0, 0, 0}
                                       : CellState{silicon, false, 0, 0, 0}))
                << "z " << z;
        }
    }
}

TEST(IonImplantation, NothingDopableOrAllEmptyChangesNoMaterial)
{
    PoolSize pool(2);
    {
        SCOPED_TRACE("empty dopable list");
        auto volume = makeRandomVolume(9, 5, 12, 3, 1, 4, 1);
        const auto before = materialIds(*volume);
        IonImplantationParameters parameters = implant(nDoped, 2, 2, 3);
        parameters.dopableMaterials.clear();
        IonImplantation(volume.get(), parameters).implant();
        EXPECT_EQ(materialIds(*volume), before);
    }
    {
        SCOPED_TRACE("empty columns");
        auto volume = makeVolume(5, 4, 6, [](unsigned, unsigned, unsigned) { return 0u; });
        IonImplantation(volume.get(), implant(nDoped, 2, 2, 3)).implant();
        for (const CellState& s : cellStates(*volume))
            EXPECT_EQ(s, (CellState{0, true, 3, 3, 3}));
    }
}

// Running the same automaton twice starts afresh: the second run finds the
// band already doped (the dopant is dopable) and ends as the first did.
TEST(IonImplantation, SecondRunOfTheSameAutomatonGivesTheSameCells)
{
    PoolSize pool(3);
    auto once = makeRandomVolume(10, 6, 14, 8, 1, 5, 1);
    auto twice = makeRandomVolume(10, 6, 14, 8, 1, 5, 1);
    IonImplantation(once.get(), implant(nDoped, 3, 1, 2)).implant();
    IonImplantation implantation(twice.get(), implant(nDoped, 3, 1, 2));
    implantation.implant();
    implantation.implant();
    EXPECT_EQ(materialIds(*twice), materialIds(*once));
}

} // namespace
