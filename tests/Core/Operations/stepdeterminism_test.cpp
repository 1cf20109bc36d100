// Every slab-threaded simulation gives the same cells, fixed flags and
// distance vectors at 1, 2, 3, 4 and 8 threads: one row per simulation and
// volume. A new step adds its rows here.

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdeposition.h"
#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetching.h"
#include "Core/Operations/AtomisticSiWetEtchingOperation/atomicstructuresimplesiwetetch.h"
#include "Core/Operations/ContinousWetEtchOperation/continuoswetetching.h"
#include "Core/Operations/DopingOperation/dopingoperation.h"
#include "Core/Operations/DopingOperation/simpledoping.h"
#include "Core/Operations/ElectrodepositionOperation/electrodeposition.h"
#include "Core/Operations/IonImplantationOperation/ionimplantation.h"
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetching.h"
#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddeposition.h"
#include "Core/Operations/MooreNeighborhoodEtchingOperation/mooreneighborhoodetching.h"
#include "Core/Operations/PhotolithographyOperation/photolithography.h"
#include "Core/Operations/PlanarizationOperation/planarization.h"
#include "Core/Operations/RandomWalkDopingOperation/randomwalkdoping.h"
#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordeposition.h"
#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetching.h"
#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidation.h"
#include "Core/Operations/SpinCoatingOperation/spincoating.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace TestSupport;
using namespace Core::Operations;
using Bounds = std::vector<AbstractDistanceCountingAutomatonBase::SlabBounds>;

// What one run reports besides the cells: the slabs the simulation cut the
// volume into and the thread count it ran with (for simulations on the
// distance automaton; known is false for others).
struct RunShape
{
    bool known;
    Bounds slabs;
    int threads;
};
using Run = std::function<RunShape(TotalVolume*)>;

template <typename Simulation> RunShape shapeOf(const Simulation& simulation)
{
    if constexpr (std::is_base_of<AbstractDistanceCountingAutomatonBase, Simulation>::value)
        return {true, simulation.getSlabBounds(), simulation.getThreadCount()};
    else
        return {false, {}, 0};
}

// Builds Simulation(volume, parameters) and runs it (simulate). The
// parameters are made when the run starts, so rows can read the catalogues
// then.
template <typename Simulation, typename Parameters>
Run runOf(std::function<Parameters()> parameters)
{
    return [parameters](TotalVolume* volume) {
        Simulation simulation(volume, parameters());
        const RunShape shape = shapeOf(simulation);
        simulation.simulate();
        return shape;
    };
}

template <typename Simulation, typename Parameters> Run runOf(Parameters values)
{
    return runOf<Simulation, Parameters>([values] { return values; });
}

// The simulation with every neighbour of a changed cell pushed, as without
// the pruning of pushes that cannot help (distance automaton only).
template <typename Simulation, typename Parameters> Run pushAllOf(Parameters values)
{
    struct PushAll : Simulation
    {
        PushAll(TotalVolume* volume, const Parameters& parameters) : Simulation(volume, parameters)
        {
            this->pushOnlyImprovableNeighbours = false;
        }
    };
    return runOf<PushAll, Parameters>([values] { return values; });
}

struct DeterminismCase
{
    const char* name;
    unsigned sx, sy, sz;
    float csx, csy, csz;
    unsigned seed;
    int empty, one, two; // weights of the random materials 0, 1 and 2
    Run run;
    // At least this many cells change at 1 thread, so that the comparison
    // means something.
    std::size_t minimumChanged;
    // The same simulation without pruned pushes, for the steps that prune;
    // empty for the others.
    Run pushAllRun;
};

void PrintTo(const DeterminismCase& c, std::ostream* out)
{
    *out << c.name;
}

std::unique_ptr<TotalVolume> makeCaseVolume(const DeterminismCase& c)
{
    return makeRandomVolume(c.sx, c.sy, c.sz, c.seed, c.empty, c.one, c.two, c.csx, c.csy, c.csz);
}

std::vector<CellState> simulate(const DeterminismCase& c, const Run& run, int threads,
                                RunShape* shape = nullptr)
{
    PoolSize pool(threads);
    auto volume = makeCaseVolume(c);
    const RunShape ran = run(volume.get());
    if (shape)
        *shape = ran;
    return cellStates(*volume);
}

class StepDeterminism : public ::testing::TestWithParam<DeterminismCase>
{
};

TEST_P(StepDeterminism, ResultDoesNotDependOnThreadCount)
{
    const DeterminismCase& c = GetParam();
    RunShape single;
    const auto reference = simulate(c, c.run, 1, &single);
    if (single.known) {
        EXPECT_EQ(single.threads, 1);
    }

    auto untouched = makeCaseVolume(c);
    const auto before = materialIds(*untouched);
    std::vector<unsigned> after(reference.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        after[i] = reference[i].material;
    ASSERT_GE(countChanged(before, after), c.minimumChanged);

    for (int threads : {2, 3, 4, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        RunShape shape;
        const auto result = simulate(c, c.run, threads, &shape);
        // One thread per slab; narrow volumes get fewer slabs than threads.
        const Bounds slabs =
            AbstractDistanceCountingAutomatonBase::computeSlabBounds(c.sx, threads);
        if (shape.known) {
            EXPECT_EQ(shape.slabs, slabs);
            EXPECT_EQ(shape.threads, int(slabs.size()));
        }
        ASSERT_EQ(result.size(), reference.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < result.size(); ++i)
            differing += result[i] == reference[i] ? 0 : 1;
        EXPECT_EQ(differing, 0u);
    }
}

TEST_P(StepDeterminism, PruningUnhelpfulPushesChangesNoResult)
{
    const DeterminismCase& c = GetParam();
    if (!c.pushAllRun)
        GTEST_SKIP() << "no pruned pushes";
    for (int threads : {1, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        EXPECT_TRUE(simulate(c, c.pushAllRun, threads) == simulate(c, c.run, threads));
    }
}

DeterminismCase deposition(const char* name, unsigned sx, unsigned sy, unsigned sz, float csx,
                           float csy, float csz, unsigned seed, int empty, int one, int two,
                           unsigned material, float thickness)
{
    const IsotropicFilmDepositionParameters values{material, thickness};
    return {name,  sx,
            sy,    sz,
            csx,   csy,
            csz,   seed,
            empty, one,
            two,   runOf<IsotropicFilmDeposition>(values),
            1,     pushAllOf<IsotropicFilmDeposition>(values)};
}

DeterminismCase etching(const char* name, unsigned sx, unsigned sy, unsigned sz, float csx,
                        float csy, float csz, unsigned seed, int empty, int one, int two,
                        unsigned material, float depth)
{
    const IsotropicFilmEtchingParameters values{material, depth};
    return {name,  sx,
            sy,    sz,
            csx,   csy,
            csz,   seed,
            empty, one,
            two,   runOf<IsotropicFilmEtching>(values),
            1,     pushAllOf<IsotropicFilmEtching>(values)};
}

// A w x h mask, opaque where opaque(x, y).
PhotolithographyMask maskOf(int w, int h, const std::function<bool(int, int)>& opaque)
{
    PhotolithographyMask mask;
    mask.width = w;
    mask.height = h;
    mask.bits.assign(static_cast<std::size_t>(w * h), false);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            mask.bits[static_cast<std::size_t>(x * h + y)] = opaque(x, y);
    return mask;
}

// A column or layer step (no distance automaton) on the unit-cell random
// volume: materials 0, 1 and 2 with the given weights.
DeterminismCase columnStep(const char* name, unsigned sx, unsigned sy, unsigned sz, unsigned seed,
                           int empty, int one, int two, Run run, std::size_t minimumChanged)
{
    return {name, sx, sy, sz, 1, 1, 1, seed, empty, one, two, run, minimumChanged, {}};
}
// A row of a simulation that prunes its pushes, checked with and without.
template <typename Simulation, typename Parameters>
DeterminismCase pruned(const char* name, unsigned sx, unsigned sy, unsigned sz, float csx,
                       float csy, float csz, unsigned seed, int empty, int one, int two,
                       Parameters values)
{
    return {name,  sx,
            sy,    sz,
            csx,   csy,
            csz,   seed,
            empty, one,
            two,   runOf<Simulation>(values),
            20,    pushAllOf<Simulation>(values)};
}

// The built-in lists of the dopable (process 13) and oxidizable (process 12)
// materials: silicon (1) and its doped and poly forms; the random material 2
// is neither.
const std::vector<unsigned> siliconKinds = {1, 14, 15, 16};

std::vector<DeterminismCase> cases()
{
    return {
        // sizeX 10 gives one-plane slabs and a last slab [7, 10) on 8
        // threads, and uneven last slabs on 3 and 4; 13 and 21 give wider
        // uneven slabs; 5 runs as one slab on 8 threads.
        deposition("DepositThin", 10, 9, 8, 1, 1, 1, 11, 6, 1, 1, 2, 2.5f),
        deposition("DepositSparse", 10, 9, 8, 1, 1, 1, 12, 60, 1, 1, 2, 6),
        deposition("DepositUnbounded", 13, 7, 9, 1, 1, 1, 13, 100, 1, 1, 1, 1e9f),
        deposition("DepositUnevenCells", 21, 6, 7, 0.5f, 1, 0.75f, 14, 30, 1, 1, 2, 2),
        deposition("DepositNarrow", 5, 8, 8, 1, 1, 1, 15, 6, 1, 1, 2, 3),
        etching("EtchOne", 10, 9, 8, 1, 1, 1, 16, 2, 5, 2, 1, 3),
        etching("EtchOther", 13, 8, 7, 1, 1, 1, 17, 2, 5, 2, 2, 2.5f),
        etching("EtchSparse", 10, 8, 9, 1, 1, 1, 19, 1, 60, 1, 1, 5),
        etching("EtchUnevenCells", 21, 6, 7, 1, 0.5f, 1, 18, 2, 5, 2, 1, 4),
        // Copper (1), oxide (2) and empty cells; gold plated 3.5 thick, so
        // that vectors cross many slab boundaries.
        {"Electroplating",
         21,
         9,
         8,
         1,
         1,
         1,
         17,
         20,
         1,
         1,
         runOf<Electrodeposition>(ElectrodepositionParameters{9, 1, 3.5f}),
         101,
         {}},
        // Silicon (1), oxide (2, not dopable) and empty cells; the doped
        // material 14 is itself dopable, so doped cells are processed again.
        // The dopable materials come from the catalogue, as in the step.
        {"Doping",
         19,
         10,
         9,
         1,
         1,
         1,
         23,
         2,
         6,
         1,
         runOf<SimpleDoping, SimpleDopingParameters>([] {
             return SimpleDopingParameters{14, 2.5f, DopingOperation::getDopableMaterials()};
         }),
         101,
         {}},
        // The layer and column steps. 37 columns give slabs of 18, 12, 9 and
        // 4 columns (the last one wider) at 2, 3, 4 and 8 threads; the thin
        // rows, 10 columns, run as one slab on 8 threads (Moore,
        // photolithography) or on 4 and 8 (spin coating).
        columnStep("MooreDeposition", 37, 9, 11, 31, 30, 1, 1,
                   runOf<MooreNeighborhoodDeposition>(MooreNeighborhoodParameters{5, 3}), 1000),
        columnStep("MooreDepositionThin", 10, 9, 11, 32, 40, 1, 1,
                   runOf<MooreNeighborhoodDeposition>(MooreNeighborhoodParameters{5, 2}), 200),
        columnStep("MooreEtching", 37, 9, 11, 33, 1, 30, 3,
                   runOf<MooreNeighborhoodEtching>(MooreNeighborhoodParameters{1, 4}), 1000),
        columnStep("Photolithography", 37, 9, 13, 34, 2, 4, 1,
                   runOf<Photolithography>(PhotolithographyParameters{
                       1, maskOf(37, 9, [](int x, int) { return x % 5 == 0; }),
                       maskOf(37, 9, [](int x, int y) { return (x + y) % 2 == 0; })}),
                   500),
        columnStep("PhotolithographyThin", 10, 9, 13, 35, 2, 4, 1,
                   runOf<Photolithography>(PhotolithographyParameters{1, {}, {}}), 200),
        columnStep("Planarization", 37, 9, 13, 36, 1, 1, 1,
                   runOf<Planarization>(PlanarizationParameters{9, 3}), 1000),
        columnStep("SpinCoatingThin", 10, 9, 13, 37, 3, 1, 1,
                   runOf<SpinCoating>(SpinCoatingParameters{5, 8}), 200),
        columnStep("ReactiveIonEtching", 37, 9, 17, 38, 1, 1, 4,
                   runOf<SimpleReactiveIonEtching>(SimpleReactiveIonEtchingParameters{2, 3, 3}),
                   500),
        // Ratio 2 reaches sideways, ratio 0 only up and down, 0.7 on uneven
        // cells in between.
        pruned<AnisotropicFilmDeposition>("AnisotropicDepositRatio2", 10, 9, 8, 1, 1, 1, 31, 6, 1,
                                          1, AnisotropicFilmDepositionParameters{3, 2.5f, 2}),
        pruned<AnisotropicFilmDeposition>("AnisotropicDepositRatio0", 13, 7, 9, 1, 1, 1, 32, 6, 1,
                                          1, AnisotropicFilmDepositionParameters{3, 3, 0}),
        pruned<AnisotropicFilmDeposition>("AnisotropicDepositUnevenCells", 21, 6, 7, 0.5f, 1, 0.75f,
                                          33, 8, 1, 1,
                                          AnisotropicFilmDepositionParameters{3, 2, 0.7f}),
        pruned<SimplePhysicalVaporDeposition>(
            "VapourOnTop", 10, 9, 8, 1, 1, 1, 34, 5, 1, 1,
            SimplePhysicalVaporDepositionParameters{4, 3, 0.5f, 1}),
        pruned<SimplePhysicalVaporDeposition>(
            "VapourOnBottom", 13, 8, 7, 1, 1, 1, 35, 5, 1, 1,
            SimplePhysicalVaporDepositionParameters{4, 2.5f, 1.5f, 2}),
        pruned<SimplePhysicalVaporDeposition>("VapourOnBoth", 21, 6, 7, 1, 0.5f, 1, 36, 5, 1, 1,
                                              SimplePhysicalVaporDepositionParameters{4, 2, 1, 3}),
        pruned<AnisotropicFilmEtching>("AnisotropicEtchRatio2", 10, 9, 8, 1, 1, 1, 37, 2, 5, 2,
                                       AnisotropicFilmEtchingParameters{1, 3, 2}),
        pruned<AnisotropicFilmEtching>("AnisotropicEtchUnevenCells", 21, 6, 7, 1, 0.5f, 1, 38, 2, 5,
                                       2, AnisotropicFilmEtchingParameters{1, 2, 0.5f}),
        // Silicon (1) with some other material (2) as masks in its columns;
        // the band's neighbours lie across slab boundaries. The second row's
        // dopant is not dopable itself.
        pruned<IonImplantation>("Implantation", 13, 6, 30, 1, 1, 1, 39, 1, 6, 1,
                                IonImplantationParameters{14, 8, 3, 3, siliconKinds}),
        pruned<IonImplantation>("ImplantationUndopableDopant", 10, 7, 24, 1, 1, 0.5f, 40, 1, 6, 1,
                                IonImplantationParameters{5, 4, 1.5f, 2, siliconKinds}),
        // Oxidation by thickness and by time; its limits differ between
        // empty and oxidizable cells, so it pushes every neighbour.
        {"OxidationByThickness",
         10,
         9,
         8,
         1,
         1,
         1,
         41,
         3,
         4,
         1,
         runOf<SimpleSiOxidation>(
             SimpleSiOxidationParameters{false, 0.03, 0, 0, 0, 100, siliconKinds}),
         20,
         {}},
        {"OxidationByTime",
         21,
         6,
         9,
         1,
         1,
         0.5f,
         42,
         3,
         4,
         1,
         runOf<SimpleSiOxidation>(
             SimpleSiOxidationParameters{true, 0, 2, 1273, 1, 30, siliconKinds}),
         20,
         {}},
        // Silicon (1) riddled with empty cells and cells of material 2, whose
        // atoms are fixed; the lattice is built by the etch. Depth 2.5 is
        // 10 passes. sizeX 13 gives uneven slabs, 5 one slab on 8 threads.
        {"LatticeWetEtch",
         13,
         9,
         10,
         1,
         1,
         1,
         31,
         1,
         6,
         1,
         runOf<AtomicStructureSimpleSiWetEtch>(WetEtchParameters{2.5}),
         20,
         {}},
        {"LatticeWetEtchNarrow",
         5,
         9,
         10,
         1,
         1,
         1,
         32,
         1,
         6,
         1,
         runOf<AtomicStructureSimpleSiWetEtch>(WetEtchParameters{2.5}),
         5,
         {}},
        // Its etch rate of 0 removes nothing: no cell may change.
        {"ContinuousWetEtch",
         13,
         9,
         10,
         1,
         1,
         1,
         33,
         1,
         6,
         1,
         runOf<ContinuosWetEtching>(WetEtchParameters{2.5}),
         0,
         {}},
        // One thread whatever the pool; with a fixed seed the walk is the
        // same at every thread count. Material 2 is not dopable.
        {"RandomWalkDoping",
         11,
         7,
         9,
         1,
         1,
         1,
         34,
         2,
         6,
         1,
         runOf<RandomWalkDoping, RandomWalkDopingParameters>([] {
             RandomWalkDopingParameters p;
             p.dopedMaterial = 15;
             p.cellSize = 1e-7f;
             p.diffusionCoefficient = 2.6e-18f;
             p.timeStep = 320.513f;
             p.surfaceConcentration = 4.1e26f;
             p.thresholdConcentration = 4.1e25f;
             p.dopingTime = 36000;
             p.dopableMaterials = DopingOperation::getDopableMaterials();
             p.fixedSeed = true;
             p.seed = 5;
             return p;
         }),
         20,
         {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Steps, StepDeterminism, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<DeterminismCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
