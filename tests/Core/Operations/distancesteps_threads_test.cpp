// The distance steps beyond isotropic deposition and etching give the same
// cells, fixed flags and distance vectors whatever the number of slabs.

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdeposition.h"
#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetching.h"
#include "Core/Operations/IonImplantationOperation/ionimplantation.h"
#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordeposition.h"
#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidation.h"
#include "Core/Operations/automatontestvolumes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace AutomatonTest;
using namespace Core::Operations;

// One row of the parameterised test: a random start volume, fixed by its sizes, weights and seed,
// and the process to run on it.
struct StepCase
{
    const char* name;
    unsigned sx, sy, sz;
    float csx, csy, csz;
    unsigned seed;
    int empty, one, two; // weights of the random materials 0, 1 and 2
    // Builds the process object as well as running it, so that construction happens after run has
    // set the pool size.
    std::function<void(TotalVolume*)> simulate;
};

std::function<void(TotalVolume*)> anisotropicDeposition(float thickness, float ratio)
{
    // Captures by value: the returned function is called long after this one's arguments are gone.
    return [=](TotalVolume* volume) {
        AnisotropicFilmDepositionParameters p;
        p.material = 3;
        p.thickness = thickness;
        p.horizontalRatio = ratio;
        AnisotropicFilmDeposition(volume, p).deposit();
    };
}

// depositOn selects the top, the bottom or both, using the constants of the parameter struct.
std::function<void(TotalVolume*)> vapourDeposition(int depositOn, float thickness, float ratio)
{
    return [=](TotalVolume* volume) {
        SimplePhysicalVaporDepositionParameters p;
        p.material = 4;
        p.thickness = thickness;
        p.horizontalRatio = ratio;
        p.depositOn = depositOn;
        SimplePhysicalVaporDeposition(volume, p).deposit();
    };
}

std::function<void(TotalVolume*)> anisotropicEtching(unsigned material, float depth, float ratio)
{
    return [=](TotalVolume* volume) {
        // The parameters are filled anew on each call, so one case can be run for every thread
        // count without carrying anything over.
        AnisotropicFilmEtchingParameters p;
        p.material = material;
        p.depth = depth;
        p.horizontalRatio = ratio;
        AnisotropicFilmEtching(volume, p).etch();
    };
}

// Material 1 is silicon, dopable; 2 is not.
std::function<void(TotalVolume*)> implantation(unsigned dopant, float depth, float spread,
                                               float annealing)
{
    return [=](TotalVolume* volume) {
        IonImplantationParameters p;
        p.dopant = dopant;
        p.implantationDepth = depth;
        p.verticalSpread = spread;
        p.annealingDistance = annealing;
        // The default dopant 14 of the first case is in this list and the 5 of the second is not,
        // so both kinds of dopant are covered.
        p.dopableMaterials = {1, 14, 15, 16};
        IonImplantation(volume, p).implant();
    };
}

// Material 1 is silicon, oxidizable; 2 is not.
std::function<void(TotalVolume*)> oxidation(bool byTime, double value, double conversion)
{
    return [=](TotalVolume* volume) {
        SimpleSiOxidationParameters p;
        // The one value goes into both thickness and time, and timeGiven tells which is meant:
        // 0.03 is a thickness with false, 2 a time with true.
        p.timeGiven = byTime;
        p.oxideThickness = value;
        p.oxidationTime = value;
        p.temperature = 1273;
        p.pressure = 1;
        p.micronConversion = conversion;
        p.oxidizableMaterials = {1, 14, 15, 16};
        SimpleSiOxidation(volume, p).oxidize();
    };
}

// Starts from a freshly generated volume each time, since the process changes it in place. Equal
// seeds make the runs comparable, and only the thread count differs between them.
std::vector<CellState> run(const StepCase& c, int threads)
{
    // Must come before the simulation, which takes its slab count from the global pool.
    PoolSize pool(threads);
    auto volume =
        makeRandomVolume(c.sx, c.sy, c.sz, c.seed, c.empty, c.one, c.two, c.csx, c.csy, c.csz);
    c.simulate(volume.get());
    return cellStates(*volume);
}

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name. Without
// it, a failure would show the raw bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << c.name;
}

class DistanceStepThreads : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(DistanceStepThreads, ResultDoesNotDependOnThreadCount)
{
    const StepCase& c = GetParam();
    const auto reference = run(c, 1);

    // The run must change materials for the comparison to mean anything.
    auto untouched = makeRandomVolume(c.sx, c.sy, c.sz, c.seed, c.empty, c.one, c.two);
    // Only material ids are read from this volume, so the cell sizes are left at their defaults.
    const auto before = materials(*untouched);
    std::vector<unsigned> after(reference.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        after[i] = reference[i].material;
    // Fatal on purpose: a process that did nothing would agree with itself on any number of
    // threads and pass the comparison below.
    ASSERT_GT(countChanged(before, after), 0u);

    // One slab is the reference. More threads move the slab borders: 21 planes on 8 threads give
    // width 2 and 21 % 2 = 1 wider slab, so {0, 3}, then six slabs of 2 planes, and {15, 21} at
    // the end.
    for (int threads : {2, 3, 4, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const auto result = run(c, threads);
        // Has to stop the test on a mismatch, because the loop below indexes both vectors with the
        // same i.
        ASSERT_EQ(result.size(), reference.size());
        // Differences are counted and checked once, so a broken step reports one number instead of
        // a failure for each cell.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < result.size(); ++i)
            differing += result[i] == reference[i] ? 0 : 1;
        EXPECT_EQ(differing, 0u);
    }
}

// sizeX 10 gives one-plane slabs and a last slab [7, 10) on 8 threads; 13
// and 21 give uneven slabs.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceStepThreads,
    ::testing::Values(
        StepCase{"AnisotropicDepositRatio2", 10, 9, 8, 1, 1, 1, 31, 6, 1, 1,
                 anisotropicDeposition(2.5f, 2)},
        StepCase{"AnisotropicDepositRatio0", 13, 7, 9, 1, 1, 1, 32, 6, 1, 1,
                 anisotropicDeposition(3, 0)},
        StepCase{"AnisotropicDepositUnevenCells", 21, 6, 7, 0.5f, 1, 0.75f, 33, 8, 1, 1,
                 anisotropicDeposition(2, 0.7f)},
        StepCase{"VapourOnTop", 10, 9, 8, 1, 1, 1, 34, 5, 1, 1,
                 vapourDeposition(SimplePhysicalVaporDepositionParameters::depositOnTop, 3, 0.5f)},
        StepCase{
            "VapourOnBottom", 13, 8, 7, 1, 1, 1, 35, 5, 1, 1,
            vapourDeposition(SimplePhysicalVaporDepositionParameters::depositOnBottom, 2.5f, 1.5f)},
        StepCase{
            "VapourOnBoth", 21, 6, 7, 1, 0.5f, 1, 36, 5, 1, 1,
            vapourDeposition(SimplePhysicalVaporDepositionParameters::depositOnTopAndBottom, 2, 1)},
        StepCase{"AnisotropicEtchRatio2", 10, 9, 8, 1, 1, 1, 37, 2, 5, 2,
                 anisotropicEtching(1, 3, 2)},
        StepCase{"AnisotropicEtchUnevenCells", 21, 6, 7, 1, 0.5f, 1, 38, 2, 5, 2,
                 anisotropicEtching(1, 2, 0.5f)},
        StepCase{"Implantation", 13, 6, 30, 1, 1, 1, 39, 1, 6, 1, implantation(14, 8, 3, 3)},
        StepCase{"ImplantationUndopableDopant", 10, 7, 24, 1, 1, 0.5f, 40, 1, 6, 1,
                 implantation(5, 4, 1.5f, 2)},
        StepCase{"OxidationByThickness", 10, 9, 8, 1, 1, 1, 41, 3, 4, 1,
                 oxidation(false, 0.03, 100)},
        StepCase{"OxidationByTime", 21, 6, 9, 1, 1, 0.5f, 42, 3, 4, 1, oxidation(true, 2, 30)}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

} // namespace
