// Gluing two 256 x 256 x 128 volumes, each silicon below z = 64 under an
// oxide layer up to z = 70, measured against a plain copy of both volumes'
// cells in the same run:
//   copy_ms        copying the cell arrays of both volumes into new arrays,
//                  as a copy of the volumes would (allocation included),
//   copy_reused_ms the same bytes copied into arrays that already exist,
//   merge_ms       SubstrateGluing::mergeVolumes,
//   glue_ms        SubstrateGluing::glue: the merge and building the glued
//                  volume (256 x 256 x 141 cells),
//   glue_to_copy = glue_ms / copy_ms (the goal is at most 3), and
//   glue_to_reused_copy = glue_ms / copy_reused_ms.
// The argument is the thread count of the global pool.

#include "Core/Operations/GlueSubstrateOperation/substrategluing.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"

#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Core::Operations::SubstrateGluing;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;
using Clock = std::chrono::steady_clock;

const unsigned sizeX = 256, sizeY = 256, sizeZ = 128;

std::vector<unsigned> wafer()
{
    std::vector<unsigned> ids(static_cast<std::size_t>(sizeX) * sizeY * sizeZ, 0);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::size_t z = i % sizeZ;
        ids[i] = z < 64 ? 1u : z < 70 ? 3u : 0u;
    }
    return ids;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_GlueAgainstCopy(benchmark::State& state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(state.range(0)));
    const std::vector<unsigned> ids = wafer();
    TotalVolume base(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), ids);
    TotalVolume top(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(300, 0, 0), ids);
    const std::size_t cells = base.getCellCount();
    std::unique_ptr<Voxel[]> copies(new Voxel[2 * cells]);
    const auto geometry = SubstrateGluing::computeGeometry(base, top);
    auto parameters = SubstrateGluing::getPresetParameters(geometry);
    parameters.invert = true;

    double copy = 0, reused = 0, merge = 0, glue = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        {
            const Voxel* b = base.lockVoxels();
            std::vector<Voxel> baseCopy(b, b + cells);
            base.unlockVoxels();
            const Voxel* t = top.lockVoxels();
            std::vector<Voxel> topCopy(t, t + cells);
            top.unlockVoxels();
            benchmark::DoNotOptimize(baseCopy.data());
            benchmark::DoNotOptimize(topCopy.data());
            copy += millisecondsSince(start);
        }

        start = Clock::now();
        const Voxel* b = base.lockVoxels();
        std::memcpy(static_cast<void*>(copies.get()), b, cells * sizeof(Voxel));
        base.unlockVoxels();
        const Voxel* t = top.lockVoxels();
        std::memcpy(static_cast<void*>(copies.get() + cells), t, cells * sizeof(Voxel));
        top.unlockVoxels();
        benchmark::DoNotOptimize(copies.get());
        reused += millisecondsSince(start);

        start = Clock::now();
        std::vector<unsigned> merged =
            SubstrateGluing::mergeVolumes(base, top, geometry, parameters);
        benchmark::DoNotOptimize(merged.data());
        merge += millisecondsSince(start);
        merged = std::vector<unsigned>();

        start = Clock::now();
        std::unique_ptr<TotalVolume> glued(SubstrateGluing::glue(base, top, geometry, parameters));
        benchmark::DoNotOptimize(glued.get());
        glue += millisecondsSince(start);
        if (!glued)
            state.SkipWithError("the glue was refused");
    }
    const double n = double(state.iterations());
    state.counters["copy_ms"] = copy / n;
    state.counters["copy_reused_ms"] = reused / n;
    state.counters["glue_to_reused_copy"] = glue / reused;
    state.counters["merge_ms"] = merge / n;
    state.counters["glue_ms"] = glue / n;
    state.counters["glue_to_copy"] = glue / copy;
}
BENCHMARK(BM_GlueAgainstCopy)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
