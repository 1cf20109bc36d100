// Thermal oxidation: the Deal-Grove thickness, the thickness rule (56 %
// outward, 44 % consumed) and the cells that turn into oxide.

#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidation.h"
#include "Core/Operations/crosssection.h"
#include "support/stepcounting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace TestSupport;
using Core::Operations::AbstractDistanceCountingAutomatonBase;
using Core::Operations::SimpleSiOxidation;
using Core::Operations::SimpleSiOxidationParameters;
using StepCountingOxidation = TestSupport::StepCounting<SimpleSiOxidation>;

const unsigned silicon = 1;
const unsigned oxide = 3;
const unsigned nitride = 4;

SimpleSiOxidationParameters byThickness(double micrometres, double conversion = 100)
{
    SimpleSiOxidationParameters parameters;
    parameters.oxideThickness = micrometres;
    parameters.micronConversion = conversion;
    // The built-in list of process 12.
    parameters.oxidizableMaterials = {silicon, 14, 15, 16};
    return parameters;
}

SimpleSiOxidationParameters byTime(double hours, double kelvin, double atmospheres,
                                   double conversion = 100)
{
    SimpleSiOxidationParameters parameters;
    parameters.timeGiven = true;
    parameters.oxidationTime = hours;
    parameters.temperature = kelvin;
    parameters.pressure = atmospheres;
    parameters.micronConversion = conversion;
    // The built-in list of process 12.
    parameters.oxidizableMaterials = {silicon, 14, 15, 16};
    return parameters;
}

// Agreement to six significant digits.
void expectSixDigits(double value, double reference)
{
    EXPECT_NEAR(value, reference, 5e-7 * std::fabs(reference));
}

struct DealGroveCase
{
    double hours, kelvin, atmospheres;
    double parabolicRate, a, thickness;
};

// Worked with 40-digit decimal arithmetic from B = 1297.907373
// exp(-14.92366568 u) 0.999264839884312 p and B/A = 7973245.767
// exp(-23.43965534 u), u = 1000 / T, tau = (0.025 A + 0.000625) / B and
// x = (sqrt(4 B (t + tau) + A^2) - A) / 2:
// - 2 h, 1273 K, 1 atm (the dialog's time defaults): u = 0.785545954,
//   B = 0.0105097477, B/A = 0.0803531319, A = 0.130794500,
//   tau = 0.370595242, x = 0.105456952 um;
// - 0 h: 4 B tau = 0.1 A + 0.0025, so the root is (A + 0.05 - A) / 2, the
//   initial 0.025 um;
// - half the pressure halves B and A (B/A does not depend on it):
//   B = 0.00525487386, A = 0.0653972501, x = 0.0849401401;
// - 1 h, 1373 K, 1 atm: B = 0.0246837054, A = 0.0803502308,
//   x = 0.129917510.
TEST(SimpleSiOxidation, DealGroveFiguresToSixDigits)
{
    const DealGroveCase cases[] = {
        {2, 1273, 1, 0.0105097477, 0.1307945, 0.105456952},
        {0, 1273, 1, 0.0105097477, 0.1307945, 0.025},
        {2, 1273, 0.5, 0.00525487386, 0.0653972501, 0.0849401401},
        {1, 1373, 1, 0.0246837054, 0.0803502308, 0.12991751},
    };
    for (const DealGroveCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.hours) + " h, " + std::to_string(c.kelvin) + " K, " +
                     std::to_string(c.atmospheres) + " atm");
        const auto growth = SimpleSiOxidation::dealGrove(c.hours, c.kelvin, c.atmospheres);
        expectSixDigits(growth.parabolicRate, c.parabolicRate);
        expectSixDigits(growth.a, c.a);
        expectSixDigits(growth.thickness, c.thickness);
    }
}

// 0.1 um at 100 units per um: X = 10, G = float(10 * 0.56f) = 5.6, limits
// G^2 = 31.36 and (10 - 5.6)^2 = 19.36, ceil(5.6 * 1.70711) = 10 steps. The
// dialog's time defaults give X = 100 * 0.105456952 = 10.5456952.
TEST(SimpleSiOxidation, ThicknessRuleSplitsTheOxideOutwardAndInward)
{
    PoolSize pool(2);
    auto volume =
        makeVolume(4, 4, 20, [](unsigned, unsigned, unsigned z) { return z < 10 ? silicon : 0u; });
    StepCountingOxidation byX(volume.get(), byThickness(0.1));
    ASSERT_TRUE(byX.oxidize());
    EXPECT_DOUBLE_EQ(byX.getTotalThickness(), 10.0);
    EXPECT_NEAR(byX.getOuterLimitSquared(), 31.36, 1e-4);
    EXPECT_NEAR(byX.getInnerLimitSquared(), 19.36, 1e-4);
    EXPECT_EQ(SimpleSiOxidation::getStepCount(5.6f, 1), 10u);
    // The surface is done 5 cells up (5.5^2 <= 31.36 < 6.5^2) after as many
    // steps, plus the one that finds nothing more to change.
    EXPECT_LE(byX.getStepsRun(), 10u);
    EXPECT_GE(byX.getStepsRun(), 5u);

    auto other =
        makeVolume(4, 4, 20, [](unsigned, unsigned, unsigned z) { return z < 10 ? silicon : 0u; });
    StepCountingOxidation byTimes(other.get(), byTime(2, 1273, 1));
    ASSERT_TRUE(byTimes.oxidize());
    expectSixDigits(byTimes.getTotalThickness(), 10.5456952);
    // G = 5.90559, ceil(5.90559 * 1.70711) = ceil(10.08) = 11; on cells
    // 0.5 high twice as many, ceil(20.16) = 21.
    EXPECT_EQ(SimpleSiOxidation::getStepCount(5.90559f, 1), 11u);
    EXPECT_EQ(SimpleSiOxidation::getStepCount(5.90559f, 0.5f), 21u);
    EXPECT_EQ(SimpleSiOxidation::getStepCount(-1, 1), 0u);
    EXPECT_EQ(SimpleSiOxidation::getStepCount(std::nanf(""), 1), 0u);
    EXPECT_LE(byTimes.getStepsRun(), 11u);
}

struct FlatCase
{
    const char* name;
    SimpleSiOxidationParameters parameters;
    unsigned lowest, highest;
};

// Silicon below z = 10 under empty space, unit cells. The seeds are the top
// silicon cells (z = 9), fixed at (0, 0, 0.5); with the offsets taken as
// absolute values the empty cell k above a seed gets (0, 0, k + 0.5) and the
// silicon cell k below it the same. Oxide forms where (k + 0.5)^2 is within
// the limit: above k + 0.5 <= G, below and at the seed k + 0.5 <= X - G.
// - thickness 0.1 um: G = 5.6, X - G = 4.4: above z = 10 to 14, below
//   z = 6 to 8, and the seed: z = 6 to 14;
// - the time defaults: G = 5.90559, X - G = 4.64011: above z = 10 to 14,
//   below z = 5 to 8: z = 5 to 14.
TEST(SimpleSiOxidation, FlatSurfaceGrowsOutwardAndConsumesInward)
{
    const FlatCase cases[] = {
        {"thickness 0.1 um", byThickness(0.1), 6, 14},
        {"2 h at 1273 K and 1 atm", byTime(2, 1273, 1), 5, 14},
    };
    PoolSize pool(3);
    for (const FlatCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = makeVolume(
            5, 3, 20, [](unsigned, unsigned, unsigned z) { return z < 10 ? silicon : 0u; });
        ASSERT_TRUE(SimpleSiOxidation(volume.get(), c.parameters).oxidize());
        const auto ids = materialIds(*volume);
        for (unsigned x = 0; x < 5; ++x)
            for (unsigned y = 0; y < 3; ++y)
                for (unsigned z = 0; z < 20; ++z) {
                    const unsigned expected = z >= c.lowest && z <= c.highest ? oxide
                                              : z < 10                        ? silicon
                                                                              : 0u;
                    ASSERT_EQ(ids[volume->index(x, y, z)], expected) << x << ", " << y << ", " << z;
                }
    }
}

// Silicon below z = 10 with a nitride cap (not oxidizable) at z = 10 over
// x < 4; thickness 0.1 um (limits 31.36 outward, 19.36 inward, 10 steps).
// The seeds are the uncovered top cells (x = 4 to 7, z = 9). A cell's vector
// to its seed (4, 9) has the components |dx|, |dz| + 0.5 (absolute
// offsets), along chains that avoid the nitride:
// - under the cap (x < 4, z <= 9): (4 - x)^2 + (9.5 - z)^2 <= 19.36 holds
//   for z = 6..9 at x = 3 and 2, z = 7..9 at x = 1, z = 8..9 at x = 0;
// - over the cap (x < 4, z >= 11), around its edge: (4 - x)^2 +
//   (z - 8.5)^2 <= 31.36 holds for z = 11..14 at x = 3, 11..13 at x = 2
//   and 1, 11..12 at x = 0;
// - the open columns x >= 4 oxidize z = 6 to 14 as on a flat surface.
TEST(SimpleSiOxidation, OtherMaterialStopsTheOxideAndItGrowsAroundIt)
{
    const Legend legend = {{'.', 0}, {'s', silicon}, {'n', nitride}, {'o', oxide}};
    Picture picture;
    for (unsigned z = 18; z-- > 0;)
        picture.push_back(z < 10 ? "ssssssss" : z == 10 ? "nnnn...." : "........");
    PoolSize pool(3);
    auto volume = makeFromPicture(picture, legend, 1);
    ASSERT_TRUE(SimpleSiOxidation(volume.get(), byThickness(0.1)).oxidize());
    expectPicture(*volume, legend,
                  {
                      "........",
                      "........",
                      "........", // z = 17 to 15
                      "...ooooo", // z = 14
                      ".ooooooo", // z = 13
                      "oooooooo", // z = 12
                      "oooooooo", // z = 11
                      "nnnnoooo", // z = 10
                      "oooooooo", // z = 9
                      "oooooooo", // z = 8
                      "sooooooo", // z = 7
                      "ssoooooo", // z = 6
                      "ssssssss",
                      "ssssssss",
                      "ssssssss",
                      "ssssssss",
                      "ssssssss",
                      "ssssssss",
                  });
}

struct NothingCase
{
    const char* name;
    SimpleSiOxidationParameters parameters;
    bool finished;
};

// A thickness of 0 or less grows nothing (with limits of 0 every empty cell,
// which starts at the thickness, would pass as oxide); a pressure or a
// temperature of 0 gives B = 0, hence tau or A infinite or not a number, and
// neither those nor an infinite thickness may flood the volume: the call
// reports the failure and leaves every cell as it was.
TEST(SimpleSiOxidation, NoOrNonFiniteThicknessChangesNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    const NothingCase cases[] = {
        {"thickness 0", byThickness(0), true},
        {"negative thickness", byThickness(-0.2), true},
        {"conversion 0", byThickness(0.1, 0), true},
        {"pressure 0", byTime(2, 1273, 0), false},
        {"temperature 0", byTime(2, 0, 1), false},
        {"infinite thickness", byThickness(inf), false},
        {"thickness not a number", byThickness(std::nan("")), false},
        {"beyond float", byThickness(1e300), false},
    };
    PoolSize pool(2);
    for (const NothingCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = makeRandomVolume(9, 6, 8, 41, 3, 3, 1);
        const auto before = cellStates(*volume);
        EXPECT_EQ(SimpleSiOxidation(volume.get(), c.parameters).oxidize(), c.finished);
        EXPECT_TRUE(cellStates(*volume) == before);
    }
}

TEST(SimpleSiOxidation, OnlyTheOxidizableMaterialsGivenOxidize)
{
    PoolSize pool(2);
    // Silicon covered on every side by nitride: no seed, nothing changes.
    {
        auto volume = makeVolume(5, 5, 5, [](unsigned x, unsigned y, unsigned z) {
            const bool inside = x > 0 && x < 4 && y > 0 && y < 4 && z > 0 && z < 4;
            return inside ? silicon : nitride;
        });
        const auto before = materialIds(*volume);
        ASSERT_TRUE(SimpleSiOxidation(volume.get(), byThickness(0.05)).oxidize());
        EXPECT_EQ(materialIds(*volume), before);
    }
    // With nitride oxidizable instead of silicon, the nitride layer under
    // empty space oxidizes and the silicon beneath does not: z = 2 holds the
    // seeds, and the cell below them needs X - G >= 1.5, which X = 5
    // (G = 2.8) meets with 2.2.
    {
        auto volume = makeVolume(3, 3, 8, [](unsigned, unsigned, unsigned z) {
            return z == 0 ? silicon : z < 3 ? nitride : 0u;
        });
        SimpleSiOxidationParameters parameters = byThickness(0.05);
        parameters.oxidizableMaterials = {nitride};
        ASSERT_TRUE(SimpleSiOxidation(volume.get(), parameters).oxidize());
        const auto ids = materialIds(*volume);
        EXPECT_EQ(ids[volume->index(1, 1, 0)], silicon);
        EXPECT_EQ(ids[volume->index(1, 1, 1)], oxide);
        EXPECT_EQ(ids[volume->index(1, 1, 2)], oxide);
    }
}

// The steps' engine (units of planes taken by whichever task is free)
// against the base's slab passes with the per-cell rules initCell and
// processCell, which it replaces: the same cells, fixed flags and vectors
// after as many steps. Silicon up to a random height in every column, with
// random cells of a material that does not oxidize in it and in the air
// above; 0.1 um at 100 units per um runs up to 10 steps, so vectors cross
// unit and slab boundaries around the steps of the surface and the
// obstacles. 70 planes cut into 4 units per slab at 3 threads, 2 at 8 and
// 1 at 15 (slabs of 4 or 5 planes); the second volume has uneven cells.
class SlabPathOxidation : public SimpleSiOxidation
{
public:
    using SimpleSiOxidation::SimpleSiOxidation;
    void run(unsigned steps) override { AbstractDistanceCountingAutomatonBase::run(steps); }
    unsigned getStepsRun() const { return stepsRun; }

protected:
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override
    {
        AbstractDistanceCountingAutomatonBase::initSlab(x0, x1, slab);
    }
    void processSlab(unsigned x0, unsigned x1, unsigned slab) override
    {
        // One thread: one slab.
        ++stepsRun;
        AbstractDistanceCountingAutomatonBase::processSlab(x0, x1, slab);
    }
    void completeSlab(unsigned x0, unsigned x1, unsigned slab) override
    {
        AbstractDistanceCountingAutomatonBase::completeSlab(x0, x1, slab);
    }

private:
    unsigned stepsRun = 0;
};

struct EngineCase
{
    const char* name;
    unsigned seed;
    float csx, csy, csz;
};

TEST(SimpleSiOxidation, UnitStepsGiveTheCellsOfTheSlabPasses)
{
    const EngineCase cases[] = {{"unit cells", 51, 1, 1, 1}, {"uneven cells", 52, 0.5f, 1, 0.75f}};
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto volumeOf = [&c] {
            std::mt19937 engine(c.seed);
            std::uniform_int_distribution<unsigned> height(4, 9);
            std::bernoulli_distribution obstacle(0.04);
            std::vector<unsigned> heights(70 * 9);
            for (unsigned& h : heights)
                h = height(engine);
            return makeVolume(
                70, 9, 24,
                [&](unsigned x, unsigned y, unsigned z) {
                    if (obstacle(engine))
                        return nitride;
                    return z < heights[x * 9 + y] ? silicon : 0u;
                },
                c.csx, c.csy, c.csz);
        };
        std::vector<CellState> reference;
        unsigned referenceSteps = 0;
        {
            PoolSize pool(1);
            auto volume = volumeOf();
            SlabPathOxidation slabPasses(volume.get(), byThickness(0.1));
            ASSERT_TRUE(slabPasses.oxidize());
            reference = cellStates(*volume);
            referenceSteps = slabPasses.getStepsRun();
        }
        std::size_t oxideCells = 0;
        for (const CellState& cell : reference)
            oxideCells += cell.material == oxide ? 1 : 0;
        ASSERT_GT(oxideCells, 1000u);
        ASSERT_GE(referenceSteps, 3u);

        for (int threads : {1, 3, 8, 15}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            PoolSize pool(threads);
            auto volume = volumeOf();
            StepCountingOxidation units(volume.get(), byThickness(0.1));
            ASSERT_TRUE(units.oxidize());
            EXPECT_EQ(units.getStepsRun(), referenceSteps);
            const auto result = cellStates(*volume);
            std::size_t differing = 0;
            for (std::size_t i = 0; i < result.size(); ++i)
                differing += result[i] == reference[i] ? 0 : 1;
            EXPECT_EQ(differing, 0u);
        }
    }
}

} // namespace
