// Building and cloning cell volumes, against a plain copy of the same bytes.

#include "Model/Automaton/totalvolume.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

std::vector<unsigned> halfSilicon(unsigned n)
{
    std::vector<unsigned> ids(static_cast<std::size_t>(n) * n * n, 0);
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = (i % n) < n / 2 ? 1u : 0u;
    return ids;
}

void BM_VolumeClone(benchmark::State& state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    TotalVolume volume(n, n, n, 1, 1, 1, Util::Vector3D(), halfSilicon(n));
    for (auto _ : state) {
        std::unique_ptr<TotalVolume> copy(volume.clone());
        benchmark::DoNotOptimize(copy.get());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(volume.getCellCount()));
}
BENCHMARK(BM_VolumeClone)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_CopyFloor(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::vector<Voxel> from(n * n * n), to(n * n * n);
    for (auto _ : state) {
        std::memcpy(static_cast<void*>(to.data()), from.data(), from.size() * sizeof(Voxel));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(from.size()));
}
BENCHMARK(BM_CopyFloor)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
