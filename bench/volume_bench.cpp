// Building and cloning cell volumes, against a plain copy of the same bytes.
//
// BM_Build512/<threads>: a 512 x 512 x 64 volume (448 MB of cells) built from
// its ids, as create substrate and the document reader do; BM_Clone512 the
// same volume cloned. BM_OldBuild512 reproduces the former build (the ids
// pushed into a fresh cell vector on one thread) as the yardstick, and
// BM_FreshCopy512 is a plain one-thread copy of the cell bytes into freshly
// allocated memory, whose cost is the kernel's page faults. Goal: the build
// at all threads under 0.4 times the fresh copy.

#include "Model/Automaton/totalvolume.h"

#include <QThread>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

const unsigned sizeX = 512, sizeY = 512, sizeZ = 64;

// Silicon below half the height.
const std::vector<unsigned>& halfSilicon()
{
    static const std::vector<unsigned> ids = [] {
        std::vector<unsigned> result(std::size_t(sizeX) * sizeY * sizeZ);
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = (i % sizeZ) < sizeZ / 2 ? 1u : 0u;
        return result;
    }();
    return ids;
}

void setThreads(benchmark::State& state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(state.range(0)));
}

void BM_Build512(benchmark::State& state)
{
    setThreads(state);
    const std::vector<unsigned>& ids = halfSilicon();
    for (auto _ : state) {
        std::unique_ptr<TotalVolume> volume(
            new TotalVolume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), ids));
        benchmark::DoNotOptimize(volume.get());
        state.PauseTiming();
        volume.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Build512)
    ->Arg(1)
    ->Arg(8)
    ->Arg(QThread::idealThreadCount())
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_Clone512(benchmark::State& state)
{
    setThreads(state);
    TotalVolume volume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), halfSilicon());
    for (auto _ : state) {
        std::unique_ptr<TotalVolume> copy(volume.clone());
        benchmark::DoNotOptimize(copy.get());
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Clone512)
    ->Arg(1)
    ->Arg(8)
    ->Arg(QThread::idealThreadCount())
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_OldBuild512(benchmark::State& state)
{
    const std::vector<unsigned>& ids = halfSilicon();
    for (auto _ : state) {
        std::unique_ptr<std::vector<Voxel>> cells(new std::vector<Voxel>());
        cells->reserve(ids.size());
        for (unsigned id : ids)
            cells->emplace_back(id);
        benchmark::DoNotOptimize(cells->data());
        state.PauseTiming();
        cells.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OldBuild512)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FreshCopy512(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(sizeX) * sizeY * sizeZ * sizeof(Voxel);
    const std::vector<Voxel> from(std::size_t(sizeX) * sizeY * sizeZ, Voxel(1));
    for (auto _ : state) {
        void* to = std::malloc(bytes);
        std::memcpy(to, from.data(), bytes);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
        state.PauseTiming();
        std::free(to);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FreshCopy512)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
