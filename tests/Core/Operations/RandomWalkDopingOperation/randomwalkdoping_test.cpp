// Random-walk doping: the step's counts and probabilities, the refused
// parameters, particle conservation of both ways of splitting a cell, the
// layers the dialog's defaults dope, the two particle-count fields and
// repeatable runs with a fixed seed.

#include "Core/Operations/RandomWalkDopingOperation/randomwalkdoping.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace TestSupport;
using Core::Operations::RandomWalkDoping;
using Core::Operations::RandomWalkDopingParameters;

const unsigned silicon = 1;
const unsigned nDoped = 14;
const unsigned pDoped = 15;
const unsigned oxide = 3;
const int counters = TotalVolume::particleCountersPerCell;

// What the options dialog hands over at its defaults: cell size 0.1 um,
// D 2.6e-14 cm^2/s, time step 320.513 s, 4.1e20 cm^-3, threshold 10 %,
// 60 minutes; the dopable materials of the built-in process 13.
RandomWalkDopingParameters dialogDefaults(unsigned doped)
{
    RandomWalkDopingParameters p;
    p.dopedMaterial = doped;
    p.cellSize = static_cast<float>(0.1 * 1e-6);
    p.diffusionCoefficient = static_cast<float>(2.6e-14 * 1e-4);
    p.timeStep = static_cast<float>(320.513);
    p.surfaceConcentration = static_cast<float>(4.1e20 * 1e6);
    p.thresholdConcentration = static_cast<float>(4.1e20 * 1e6 * 10 * 0.01);
    p.dopingTime = static_cast<float>(60 * 60);
    p.dopableMaterials = {1, 14, 15, 16};
    p.fixedSeed = true;
    p.seed = 7;
    return p;
}

// pStay = 1 - 6 D dt / c^2 = 0.5 with c = 1e-7 m, dt = 1 s.
RandomWalkDopingParameters halfStaying()
{
    RandomWalkDopingParameters p;
    p.dopedMaterial = pDoped;
    p.cellSize = 1e-7f;
    p.timeStep = 1;
    p.diffusionCoefficient = static_cast<float>(1e-14 / 12);
    p.surfaceConcentration = 0;
    p.thresholdConcentration = 1e30f; // no cell converts
    p.dopingTime = 1;
    p.dopableMaterials = {1, 14, 15, 16};
    p.fixedSeed = true;
    p.seed = 11;
    return p;
}

std::vector<std::uint32_t> fieldOf(TotalVolume& volume, const QString& name)
{
    const QVariant property = volume.getProperty(name);
    if (!property.isValid())
        return {};
    const auto* field = static_cast<const std::uint32_t*>(property.value<void*>());
    return std::vector<std::uint32_t>(field, field + volume.getCellCount() * counters);
}

std::uint64_t particlesIn(const std::vector<std::uint32_t>& field, std::size_t cell)
{
    return std::accumulate(field.begin() + cell * counters, field.begin() + (cell + 1) * counters,
                           std::uint64_t(0));
}

TEST(RandomWalkDoping, DialogDefaultsGiveElevenStepsAndTheCountsOfTheRule)
{
    auto volume = makeVolume(2, 2, 2, [](unsigned, unsigned, unsigned) { return silicon; });
    RandomWalkDoping doping(volume.get(), dialogDefaults(pDoped));
    // 3600 / 320.513 = 11.23; 1 - 6 * 2.6e-18 * 320.513 / 1e-14 = 0.4999997
    // in single precision; (1e-7)^3 * 4.1e26 = 410000, 409999 once
    // truncated in single precision; 10 % of it 41000.
    EXPECT_EQ(doping.getStepCount(), 11u);
    EXPECT_FLOAT_EQ(doping.getStayProbability(), 0.4999997f);
    EXPECT_FLOAT_EQ(doping.getMoveProbability(), 0.08333338f);
    EXPECT_EQ(doping.getSurfaceCount(), 409999u);
    EXPECT_EQ(doping.getThresholdCount(), 41000u);
    EXPECT_TRUE(RandomWalkDoping::checkParameters(dialogDefaults(pDoped)).isEmpty());
}

TEST(RandomWalkDoping, ParametersOutsideTheWalkAreRefusedAndChangeNothing)
{
    const struct
    {
        const char* name;
        void (*change)(RandomWalkDopingParameters&);
        bool refused;
    } cases[] = {
        // 6 * 0.375 * 4 / 3^2 = 1: pStay 0 exactly, allowed.
        {"stay probability 0",
         [](RandomWalkDopingParameters& p) {
             p.diffusionCoefficient = 0.375f;
             p.timeStep = 4;
             p.cellSize = 3;
             p.surfaceConcentration = 1;
             p.thresholdConcentration = 1;
         },
         false},
        {"stay probability 1", [](RandomWalkDopingParameters& p) { p.diffusionCoefficient = 0; },
         false},
        // 6 * 0.5 * 4 / 9 = 4 / 3: pStay below 0.
        {"stay probability below 0",
         [](RandomWalkDopingParameters& p) {
             p.diffusionCoefficient = 0.5f;
             p.timeStep = 4;
             p.cellSize = 3;
             p.surfaceConcentration = 1;
             p.thresholdConcentration = 1;
         },
         true},
        {"negative diffusion coefficient",
         [](RandomWalkDopingParameters& p) { p.diffusionCoefficient = -1e-18f; }, true},
        {"time step 0", [](RandomWalkDopingParameters& p) { p.timeStep = 0; }, true},
        {"negative time step", [](RandomWalkDopingParameters& p) { p.timeStep = -1; }, true},
        {"cell size 0", [](RandomWalkDopingParameters& p) { p.cellSize = 0; }, true},
        // c = 1: the counts are the concentrations. 2^32 - 256 is the largest
        // float below 2^32.
        {"surface count 2^32 - 256",
         [](RandomWalkDopingParameters& p) {
             p.cellSize = 1;
             p.diffusionCoefficient = 0;
             p.surfaceConcentration = 4294967040.0f;
             p.thresholdConcentration = 1;
         },
         false},
        {"surface count 2^32",
         [](RandomWalkDopingParameters& p) {
             p.cellSize = 1;
             p.diffusionCoefficient = 0;
             p.surfaceConcentration = 4294967296.0f;
             p.thresholdConcentration = 1;
         },
         true},
        {"threshold count 2^32",
         [](RandomWalkDopingParameters& p) {
             p.cellSize = 1;
             p.diffusionCoefficient = 0;
             p.surfaceConcentration = 1;
             p.thresholdConcentration = 4294967296.0f;
         },
         true},
        {"negative concentration",
         [](RandomWalkDopingParameters& p) { p.surfaceConcentration = -1; }, true},
        {"2^32 steps",
         [](RandomWalkDopingParameters& p) { p.dopingTime = p.timeStep * 4294967296.0f; }, true},
        {"no step", [](RandomWalkDopingParameters& p) { p.dopingTime = 0; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RandomWalkDopingParameters p = dialogDefaults(pDoped);
        c.change(p);
        EXPECT_EQ(!RandomWalkDoping::checkParameters(p).isEmpty(), c.refused);
        if (!c.refused)
            continue;
        auto volume = makeVolume(
            3, 3, 4, [](unsigned, unsigned, unsigned z) { return z < 2 ? silicon : 0u; });
        const auto before = materialIds(*volume);
        RandomWalkDoping doping(volume.get(), p);
        EXPECT_FALSE(doping.dope());
        EXPECT_EQ(materialIds(*volume), before);
        const auto field = fieldOf(*volume, RandomWalkDoping::pTypeFieldName);
        EXPECT_EQ(field, std::vector<std::uint32_t>(field.size(), 0u));
    }
}

// A run shorter than one time step makes no step, but leaves the field it
// created: all zeros.
TEST(RandomWalkDoping, RunWithoutStepsLeavesAZeroedField)
{
    auto volume =
        makeVolume(4, 3, 5, [](unsigned, unsigned, unsigned z) { return z < 3 ? silicon : 0u; });
    RandomWalkDopingParameters p = dialogDefaults(nDoped);
    p.dopingTime = 300; // below 320.513
    RandomWalkDoping doping(volume.get(), p);
    EXPECT_EQ(doping.getStepCount(), 0u);
    EXPECT_TRUE(doping.createdField());
    EXPECT_TRUE(doping.dope());
    const auto field = fieldOf(*volume, RandomWalkDoping::nTypeFieldName);
    ASSERT_EQ(field.size(), volume->getCellCount() * counters);
    EXPECT_EQ(field, std::vector<std::uint32_t>(field.size(), 0u));
    EXPECT_FALSE(volume->getProperty(RandomWalkDoping::pTypeFieldName).isValid());
}

// An all-silicon 4 x 4 x 9 block has no surface, so no particle enters. The
// cells of layer z = 4 start with n particles staying, n from 0 to 409999,
// both sides of the 40 that separates splitting particle by particle from
// the normal approximation. A step gathers n back into the cell (nothing
// was sent out) and splits it, so every cell still holds its n; a second
// step moves particles one cell at most, from z = 4 to z = 3 or 5, or
// sideways where x and y wrap around, so the block keeps them all.
TEST(RandomWalkDoping, BothWaysOfSplittingKeepTheParticleCount)
{
    const std::uint32_t starts[] = {0,  1,  2,   7,    39,    40,     41,
                                    42, 97, 500, 4096, 65537, 409999, 3000000};
    for (int steps : {1, 2}) {
        SCOPED_TRACE(std::to_string(steps) + " steps");
        auto volume = makeVolume(4, 4, 9, [](unsigned, unsigned, unsigned) { return silicon; });
        std::uint32_t* field =
            volume->getOrCreateParticleCountField(RandomWalkDoping::pTypeFieldName);
        std::uint64_t total = 0;
        for (unsigned column = 0; column < 14; ++column) {
            const std::size_t cell = volume->index(column / 4, column % 4, 4);
            field[cell * counters + 6] = starts[column];
            total += starts[column];
        }
        RandomWalkDopingParameters p = halfStaying();
        p.dopingTime = static_cast<float>(steps);
        RandomWalkDoping doping(volume.get(), p);
        EXPECT_FALSE(doping.createdField());
        ASSERT_TRUE(doping.dope());
        const auto after = fieldOf(*volume, RandomWalkDoping::pTypeFieldName);
        std::uint64_t sum = 0;
        for (std::size_t cell = 0; cell < volume->getCellCount(); ++cell)
            sum += particlesIn(after, cell);
        EXPECT_EQ(sum, total);
        if (steps != 1)
            continue;
        for (unsigned column = 0; column < 14; ++column) {
            SCOPED_TRACE(starts[column]);
            const std::size_t cell = volume->index(column / 4, column % 4, 4);
            EXPECT_EQ(particlesIn(after, cell), starts[column]);
            // About half stay: the normal draw of a large count lies within
            // five standard deviations, sqrt(n / 4), of n / 2.
            if (starts[column] > 40) {
                const double n = starts[column];
                EXPECT_NEAR(after[cell * counters + 6], n / 2, 5 * std::sqrt(n / 4) + 1);
            }
        }
    }
}

// The dialog's defaults on a 3 x 3 x 14 silicon column below z = 12. In
// expectation (x and y wrap, so every cell of a layer is alike) a layer's
// count after a gathering is n(z) = pStay n + 4 pMove n + pMove (n(z+1) +
// n(z-1)) of the step before, the surface layer z = 11 being refilled to
// 409999. Staying particles, pStay n, by step: z = 11: 204999 from step 1 on
// (above the threshold 41000); z = 10: 0, 17083, 31319, 43301 (step 4, above
// 41000 by far more than the spread of a few hundred), rising to 91905;
// z = 9: at most 28244 after the 11th step, below the threshold. So layers
// 10 and 11 turn into the doped material and nothing below them.
TEST(RandomWalkDoping, DialogDefaultsDopeTheTopTwoLayersOfASiliconColumn)
{
    auto volume =
        makeVolume(3, 3, 14, [](unsigned, unsigned, unsigned z) { return z < 12 ? silicon : 0u; });
    RandomWalkDoping doping(volume.get(), dialogDefaults(pDoped));
    ASSERT_TRUE(doping.dope());
    const auto after = materialIds(*volume);
    const auto field = fieldOf(*volume, RandomWalkDoping::pTypeFieldName);
    for (unsigned x = 0; x < 3; ++x)
        for (unsigned y = 0; y < 3; ++y)
            for (unsigned z = 0; z < 14; ++z) {
                SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y) + ", " +
                             std::to_string(z));
                const unsigned expected = z >= 12 ? 0u : z >= 10 ? pDoped : silicon;
                EXPECT_EQ(after[volume->index(x, y, z)], expected);
                // The surface layer was refilled and split in the last step.
                if (z == 11) {
                    EXPECT_EQ(particlesIn(field, volume->index(x, y, z)), 409999u);
                }
                // Empty cells are not dopable: their counters end at 0.
                if (z >= 12) {
                    EXPECT_EQ(particlesIn(field, volume->index(x, y, z)), 0u);
                }
            }
}

// Doping with 14 fills the N field, with anything else the P field; the two
// are separate arrays, and a run of one type leaves the other's counts.
TEST(RandomWalkDoping, NAndPFieldsAreNamedByTheDopedMaterialAndKeptApart)
{
    auto volume =
        makeVolume(3, 3, 8, [](unsigned, unsigned, unsigned z) { return z < 5 ? silicon : 0u; });
    EXPECT_EQ(RandomWalkDoping::getFieldName(14), "Random Walk Particle Count Type N");
    EXPECT_EQ(RandomWalkDoping::getFieldName(15), "Random Walk Particle Count Type P");
    EXPECT_EQ(RandomWalkDoping::getFieldName(oxide), "Random Walk Particle Count Type P");

    RandomWalkDoping nRun(volume.get(), dialogDefaults(nDoped));
    ASSERT_TRUE(nRun.dope());
    const auto nField = fieldOf(*volume, RandomWalkDoping::nTypeFieldName);
    ASSERT_FALSE(nField.empty());
    EXPECT_FALSE(volume->getProperty(RandomWalkDoping::pTypeFieldName).isValid());

    RandomWalkDopingParameters p = dialogDefaults(pDoped);
    p.seed = 99;
    RandomWalkDoping pRun(volume.get(), p);
    EXPECT_TRUE(pRun.createdField());
    ASSERT_TRUE(pRun.dope());
    EXPECT_EQ(fieldOf(*volume, RandomWalkDoping::nTypeFieldName), nField);
    EXPECT_NE(volume->getProperty(RandomWalkDoping::nTypeFieldName).value<void*>(),
              volume->getProperty(RandomWalkDoping::pTypeFieldName).value<void*>());
    EXPECT_NE(fieldOf(*volume, RandomWalkDoping::pTypeFieldName),
              std::vector<std::uint32_t>(nField.size(), 0u));
}

// A later run of the same type continues from the counts it finds: with a
// surface count of 0 no particle enters, so whatever the second run leaves
// comes from the first.
TEST(RandomWalkDoping, SecondRunContinuesFromTheFirstRunsCounts)
{
    auto volume =
        makeVolume(3, 3, 10, [](unsigned, unsigned, unsigned z) { return z < 7 ? silicon : 0u; });
    RandomWalkDoping first(volume.get(), dialogDefaults(pDoped));
    ASSERT_TRUE(first.dope());

    RandomWalkDopingParameters p = dialogDefaults(pDoped);
    p.surfaceConcentration = 0;
    p.dopingTime = p.timeStep;
    RandomWalkDoping second(volume.get(), p);
    EXPECT_FALSE(second.createdField());
    ASSERT_TRUE(second.dope());
    const auto field = fieldOf(*volume, RandomWalkDoping::pTypeFieldName);
    std::uint64_t sum = 0;
    for (std::size_t cell = 0; cell < volume->getCellCount(); ++cell)
        sum += particlesIn(field, cell);
    EXPECT_GT(sum, 409999u);
}

// The oxide layer is not dopable: it is marked fixed, takes no particle and
// stops the walk; the silicon under it is not reached from the surface.
TEST(RandomWalkDoping, NonDopableLayerIsFixedAndStopsTheWalk)
{
    auto volume = makeVolume(3, 3, 10, [](unsigned, unsigned, unsigned z) {
        return z < 6 ? silicon : z < 8 ? oxide : 0u;
    });
    RandomWalkDoping doping(volume.get(), dialogDefaults(pDoped));
    ASSERT_TRUE(doping.dope());
    const auto after = materialIds(*volume);
    for (unsigned x = 0; x < 3; ++x)
        for (unsigned y = 0; y < 3; ++y)
            for (unsigned z = 0; z < 10; ++z)
                EXPECT_EQ(after[volume->index(x, y, z)], z < 6 ? silicon : z < 8 ? oxide : 0u);
    const auto field = fieldOf(*volume, RandomWalkDoping::pTypeFieldName);
    const Voxel* cells = volume->lockVoxels();
    for (std::size_t cell = 0; cell < volume->getCellCount(); ++cell) {
        EXPECT_EQ(cells[cell].isFixed(), cells[cell].getMaterialId() != silicon) << cell;
        EXPECT_EQ(particlesIn(field, cell), 0u) << cell;
    }
    volume->unlockVoxels();
}

// One thread runs the whole walk whatever the pool's size, so a fixed seed
// gives the same cells and fields at every thread count.
TEST(RandomWalkDoping, FixedSeedGivesTheSameFieldsAtEveryThreadCount)
{
    auto run = [](int threads) {
        PoolSize pool(threads);
        auto volume = makeVolume(6, 5, 9, [](unsigned x, unsigned y, unsigned z) {
            if (z == 6 && (x + y) % 3 == 0)
                return oxide;
            return z < 7 ? silicon : 0u;
        });
        RandomWalkDopingParameters p = dialogDefaults(nDoped);
        p.dopingTime = 600 * 60;
        RandomWalkDoping doping(volume.get(), p);
        EXPECT_TRUE(doping.dope());
        return std::make_pair(materialIds(*volume),
                              fieldOf(*volume, RandomWalkDoping::nTypeFieldName));
    };
    const auto one = run(1);
    for (int threads : {1, 2, 4, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(run(threads), one);
    }
}

} // namespace
