/*
 * Times three bare passes over voxel arrays. The copy and the sweep hand their x slabs to a
 * SlabPassRunner built once before the timed loop, while the read splits the cells itself and runs
 * the parts through QtConcurrent. Every iteration ends with a barrier that keeps the compiler from
 * dropping work whose result nobody uses.
 */
#include "floors.h"

#include "Model/Automaton/totalvolume.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdint>
#include <cstring>

namespace Floors {

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

void copyCells(benchmark::State& state, const Voxel* from, Voxel* to, std::size_t cells,
               std::size_t plane, const Slabs& slabs)
{
    Util::SlabPassRunner runner(static_cast<unsigned>(slabs.size()));
    for (auto _ : state) {
        runner.run(slabs, [&](unsigned x0, unsigned x1, unsigned) {
            // The records of one x plane lie together, so a slab is one contiguous run: with a
            // plane of 100, the slab from 2 up to 5 copies 300 records starting at record 200.
            std::memcpy(static_cast<void*>(to + x0 * plane), from + x0 * plane,
                        (x1 - x0) * plane * sizeof(Voxel));
        });
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(cells * sizeof(Voxel)));
    state.counters["cells_per_s"] =
        benchmark::Counter(double(cells) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void sweepCells(benchmark::State& state, TotalVolume& volume, const Slabs& slabs)
{
    const std::size_t plane = std::size_t(volume.getSizeY()) * volume.getSizeZ();
    Util::SlabPassRunner runner(static_cast<unsigned>(slabs.size()));
    Voxel* cells = volume.lockVoxels();
    for (auto _ : state) {
        runner.run(slabs, [&](unsigned x0, unsigned x1, unsigned) {
            for (std::size_t i = x0 * plane; i < x1 * plane; ++i) {
                const bool occupied = cells[i].getMaterialId() != 0;
                // Both writes depend on the material id just read, so the read has to happen. The
                // volume keeps the new flags and distances afterwards.
                cells[i].setFixed(occupied);
                const float d = occupied ? 0.0f : 10.0f;
                cells[i].setDistance(d, d, d);
            }
        });
        benchmark::ClobberMemory();
    }
    volume.unlockVoxels();
    state.counters["cells_per_s"] = benchmark::Counter(
        double(volume.getCellCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void readCells(benchmark::State& state, TotalVolume& volume)
{
    const unsigned threads = unsigned(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(int(threads));
    const std::size_t slab = volume.getCellCount() / threads;
    std::vector<std::uint64_t> counts(threads);
    for (auto _ : state) {
        const Voxel* cells = volume.lockVoxels();
        auto count = [&](unsigned t) {
            // Summed in a local and stored once, so the threads don't keep writing to neighbouring
            // entries of counts.
            std::uint64_t n = 0;
            // The last part takes the remainder: 10 cells on 3 threads give 0 to 3, 3 to 6 and 6
            // to 10, ends excluded.
            const std::size_t end = t + 1 == threads ? volume.getCellCount() : (t + 1) * slab;
            for (std::size_t i = t * slab; i < end; ++i)
                n += cells[i].getMaterialId() != 0 && !cells[i].isCut();
            counts[t] = n;
        };
        if (threads == 1) {
            count(0);
        } else {
            std::vector<QFuture<void>> futures;
            for (unsigned t = 0; t < threads; ++t)
                futures.push_back(QtConcurrent::run([&count, t]() { count(t); }));
            // The tasks use count by reference and read the locked cells, so all must end before
            // the unlock.
            for (QFuture<void>& f : futures)
                f.waitForFinished();
        }
        volume.unlockVoxels();
        benchmark::DoNotOptimize(counts.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(volume.getCellCount()));
}

} // namespace Floors
