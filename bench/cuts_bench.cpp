// A masked cut, its undo and the removal of all cuts on about ten million
// cells, against a plain parallel sweep that raises every cell's counter
// through the same slab runner, and a plain copy of the cells' bytes.

#include "Core/Operations/Visualization/cutcellvolume.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/slabpassrunner.h"

#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Core::Operations::CutCellVolume;
using Core::Operations::CutMask;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

const unsigned side = 216; // 216^3 = 10,077,696 cells

std::unique_ptr<TotalVolume> makeVolume()
{
    return std::unique_ptr<TotalVolume>(
        new TotalVolume(side, side, side, 1, 1, 1, Util::Vector3D(),
                        std::vector<unsigned>(std::size_t(side) * side * side, 1u)));
}

// Spares every other column, so half the columns are swept.
CutMask checkerMask()
{
    CutMask mask{std::vector<bool>(std::size_t(side) * side, false), int(side), int(side)};
    for (unsigned x = 0; x < side; ++x)
        for (unsigned y = 0; y < side; ++y)
            mask.bits[std::size_t(x) * side + y] = (x + y) % 2 == 0;
    return mask;
}

// Mode 0: cut then undo with the checker mask (half the columns each time,
// one volume's worth of cells in all); 1: cut then undo with no mask (every
// column, twice the cells); 2: clear every counter (no mask).
void BM_MaskedCut(benchmark::State& state)
{
    const std::unique_ptr<TotalVolume> volume = makeVolume();
    const int mode = int(state.range(0));
    const CutMask mask = mode == 0 ? checkerMask() : CutMask();
    std::int64_t cells = 0;
    for (auto _ : state) {
        if (mode == 2) {
            CutCellVolume(volume.get(), mask).runClear();
            cells += std::int64_t(volume->getCellCount());
            continue;
        }
        CutCellVolume(volume.get(), mask).cut();
        CutCellVolume(volume.get(), mask).uncut();
        cells += std::int64_t(volume->getCellCount()) * (mode == 0 ? 1 : 2);
    }
    state.SetItemsProcessed(cells);
}
BENCHMARK(BM_MaskedCut)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Every cell's counter raised once, in as many x slabs as pool threads.
void BM_PlainParallelSweep(benchmark::State& state)
{
    const std::unique_ptr<TotalVolume> volume = makeVolume();
    const unsigned threads = unsigned(QThreadPool::globalInstance()->maxThreadCount());
    std::vector<Util::SlabPassRunner::SlabBounds> bounds;
    for (unsigned i = 0; i < threads; ++i)
        bounds.emplace_back(side * i / threads, side * (i + 1) / threads);
    Util::SlabPassRunner runner(threads);
    const std::size_t plane = std::size_t(side) * side;
    for (auto _ : state) {
        Voxel* cells = volume->lockVoxels();
        runner.run(bounds, [&](unsigned x0, unsigned x1, unsigned) {
            for (Voxel* cell = cells + x0 * plane; cell != cells + x1 * plane; ++cell)
                cell->incrementCutCount();
        });
        volume->unlockVoxels();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(volume->getCellCount()));
}
BENCHMARK(BM_PlainParallelSweep)->Unit(benchmark::kMillisecond);

void BM_CopyCellsFloor(benchmark::State& state)
{
    const std::size_t n = std::size_t(side) * side * side;
    std::vector<Voxel> from(n), to(n);
    for (auto _ : state) {
        std::memcpy(static_cast<void*>(to.data()), from.data(), from.size() * sizeof(Voxel));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_CopyCellsFloor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
