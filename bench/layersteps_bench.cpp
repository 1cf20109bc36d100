// The layer and column steps on a 256^3 volume against the floors they cannot
// beat: a plain copy of the cell array's bytes (memory bandwidth) and a plain
// parallel sweep over the same cells (the speed-up the shared cores allow).
//
// BM_MooreDeposition/<layers>/<threads>: silicon below z = 128, empty above;
//   layers 1 and 10 (the difference is nine steps of 65536 cells each).
// BM_Photolithography/<film>/<threads>: a resist film of 1 or 10 cells on
//   silicon through a checkerboard top mask of 8 x 8 squares (half the film
//   goes; the 1-cell film is the seeding pass and one round).
// BM_ReactiveIonEtching/<depth>/<threads>: a 40-cell oxide film etched 1 or
//   20 deep from the top (depth 1 is the setup pass and one step).
// Counters: changed (cells a run changes), ns_per_changed (run time per
// changed cell). Thread count 0 means the machine's ideal thread count.
// Compare each run with BM_CopyFloor at the same thread count, and the
// speed-up of a run over its 1-thread run with that of BM_Sweep.

#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddeposition.h"
#include "Core/Operations/PhotolithographyOperation/photolithography.h"
#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetching.h"
#include "Core/Operations/columnslabs.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/slabpassrunner.h"

#include <QThread>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include "floors.h"

#include <functional>
#include <vector>

namespace {

using namespace Core::Operations;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

const unsigned edge = 256;
const std::size_t plane = std::size_t(edge) * edge;
const std::size_t cellCount = plane * edge;

int threadsOf(const benchmark::State& state, int index)
{
    const int threads = static_cast<int>(state.range(index));
    return threads > 0 ? threads : QThread::idealThreadCount();
}

void setThreads(benchmark::State& state, int index)
{
    const int threads = threadsOf(state, index);
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    state.counters["threads"] = threads;
}

std::vector<unsigned> layeredIds(const std::function<unsigned(unsigned, unsigned, unsigned)>& at)
{
    std::vector<unsigned> ids(cellCount);
    std::size_t i = 0;
    for (unsigned x = 0; x < edge; ++x)
        for (unsigned y = 0; y < edge; ++y)
            for (unsigned z = 0; z < edge; ++z)
                ids[i++] = at(x, y, z);
    return ids;
}

void restore(TotalVolume& volume, const std::vector<unsigned>& ids)
{
    Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < ids.size(); ++i)
        cells[i].setMaterialId(ids[i]);
    volume.unlockVoxels();
}

std::size_t changedCells(TotalVolume& volume, const std::vector<unsigned>& ids)
{
    std::size_t n = 0;
    const Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < ids.size(); ++i)
        n += cells[i].getMaterialId() != ids[i] ? 1 : 0;
    volume.unlockVoxels();
    return n;
}

// Runs make() on a fresh copy of the cells in every iteration, timing only
// the run.
template <typename Step>
void timeStep(benchmark::State& state, const std::vector<unsigned>& ids, const Step& step)
{
    TotalVolume volume(edge, edge, edge, 1, 1, 1, Util::Vector3D(), ids);
    for (auto _ : state) {
        state.PauseTiming();
        restore(volume, ids);
        state.ResumeTiming();
        step(volume);
    }
    const std::size_t changed = changedCells(volume, ids);
    state.counters["changed"] = double(changed);
    state.counters["ns_per_changed"] =
        benchmark::Counter(double(changed) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MooreDeposition(benchmark::State& state)
{
    setThreads(state, 1);
    const unsigned layers = static_cast<unsigned>(state.range(0));
    const auto ids = layeredIds([](unsigned, unsigned, unsigned z) { return z < 128 ? 1u : 0u; });
    timeStep(state, ids, [layers](TotalVolume& volume) {
        MooreNeighborhoodDeposition deposition(&volume, {3, layers});
        deposition.run();
    });
}
BENCHMARK(BM_MooreDeposition)
    ->ArgsProduct({{1, 10}, {1, 8, 0}})
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_Photolithography(benchmark::State& state)
{
    setThreads(state, 1);
    const unsigned filmTop = 128 + static_cast<unsigned>(state.range(0));
    const auto ids = layeredIds([filmTop](unsigned, unsigned, unsigned z) {
        return z < 128 ? 1u : z < filmTop ? 11u : 0u;
    });
    PhotolithographyParameters parameters;
    parameters.material = 11;
    parameters.topMask.width = edge;
    parameters.topMask.height = edge;
    parameters.topMask.bits.resize(plane);
    for (unsigned x = 0; x < edge; ++x)
        for (unsigned y = 0; y < edge; ++y)
            parameters.topMask.bits[x * edge + y] = (x / 8 + y / 8) % 2 == 0;
    timeStep(state, ids, [&parameters](TotalVolume& volume) {
        Photolithography lithography(&volume, parameters);
        lithography.run();
    });
}
BENCHMARK(BM_Photolithography)
    ->ArgsProduct({{1, 10}, {1, 8, 0}})
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ReactiveIonEtching(benchmark::State& state)
{
    setThreads(state, 1);
    const int depth = static_cast<int>(state.range(0));
    const auto ids = layeredIds([](unsigned, unsigned, unsigned z) {
        return z < 100 ? 1u : z < 140 ? 3u : 0u;
    });
    timeStep(state, ids, [depth](TotalVolume& volume) {
        SimpleReactiveIonEtching etching(
            &volume, {3, depth, SimpleReactiveIonEtchingParameters::etchFromTop});
        etching.run();
    });
}
BENCHMARK(BM_ReactiveIonEtching)
    ->ArgsProduct({{1, 20}, {1, 8, 0}})
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The memory floor: copying the bytes of the 256^3 cell array, in the slabs
// of the column steps.
void BM_CopyFloor(benchmark::State& state)
{
    setThreads(state, 0);
    const std::vector<unsigned> ids(cellCount, 1);
    TotalVolume volume(edge, edge, edge, 1, 1, 1, Util::Vector3D(), ids);
    std::vector<Voxel> to(cellCount);
    const auto slabs = ColumnSlabs::divide(edge, ColumnSlabs::poolSlabCount(), 1);
    const Voxel* from = volume.lockVoxels();
    Floors::copyCells(state, from, to.data(), cellCount, plane, slabs);
    volume.unlockVoxels();
}
BENCHMARK(BM_CopyFloor)->Arg(1)->Arg(8)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// The parallel ceiling: one read and one write of every cell, in the same
// slabs.
void BM_Sweep(benchmark::State& state)
{
    setThreads(state, 0);
    const std::vector<unsigned> ids(cellCount, 1);
    TotalVolume volume(edge, edge, edge, 1, 1, 1, Util::Vector3D(), ids);
    const auto slabs = ColumnSlabs::divide(edge, ColumnSlabs::poolSlabCount(), 1);
    Util::SlabPassRunner runner(static_cast<unsigned>(slabs.size()));
    Voxel* cells = volume.lockVoxels();
    for (auto _ : state) {
        runner.run(slabs, [&](unsigned x0, unsigned x1, unsigned) {
            for (std::size_t i = x0 * plane; i < x1 * plane; ++i)
                cells[i].setMaterialId(cells[i].getMaterialId() + 1);
        });
        benchmark::ClobberMemory();
    }
    volume.unlockVoxels();
}
BENCHMARK(BM_Sweep)->Arg(1)->Arg(8)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
