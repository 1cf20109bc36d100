// Isotropic deposition on large volumes, against the floors it cannot beat:
// a plain copy of the cell array's bytes (memory bandwidth) and a plain
// parallel sweep over the same cells (the speed-up the shared cores allow).
//
// Counters: init_ms / steps_ms split a run into its initialisation pass and
// its steps; init_cells_per_s is the init pass rate; steps is the number of
// steps run; process0_ms / complete0_ms the time slab 0 spends in the
// processing and completion halves of the steps; faults the page faults of
// a run. Compare BM_Deposit*/1 with BM_CopyFloor/1 and the speed-up of
// BM_Deposit*/8 over /1 with that of BM_Sweep/8 over /1. The 256 x 256 x 64
// film times a copy of its cells next to every run (copy_ms, copy_ratio,
// min_ratio; see runDeposition); BM_CopyFloorFilm256x256x64 is the same copy
// on its own.

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/slabpassrunner.h"

#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "floors.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using Core::Operations::AbstractDistanceCountingAutomatonBase;
using Core::Operations::IsotropicFilmDeposition;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;
using Util::SlabPassRunner;
using Clock = std::chrono::steady_clock;

long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// A deposition that records when its initialisation pass started and ended
// and how many steps it ran.
class TimedDeposition : public IsotropicFilmDeposition
{
public:
    using IsotropicFilmDeposition::IsotropicFilmDeposition;
    std::atomic<std::int64_t> initStart{INT64_MAX};
    std::atomic<std::int64_t> initEnd{0};
    std::atomic<unsigned> steps{0};
    // Time spent by slab 0 in the two halves of the steps.
    std::int64_t processNs = 0;
    std::int64_t completeNs = 0;

protected:
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override
    {
        const std::int64_t start = nowNs();
        std::int64_t seen = initStart.load();
        while (start < seen && !initStart.compare_exchange_weak(seen, start)) {
        }
        IsotropicFilmDeposition::initSlab(x0, x1, slab);
        const std::int64_t end = nowNs();
        seen = initEnd.load();
        while (end > seen && !initEnd.compare_exchange_weak(seen, end)) {
        }
    }
    void processSlab(unsigned x0, unsigned x1, unsigned slab) override
    {
        const std::int64_t start = nowNs();
        IsotropicFilmDeposition::processSlab(x0, x1, slab);
        if (slab == 0) {
            ++steps;
            processNs += nowNs() - start;
        }
    }
    void completeSlab(unsigned x0, unsigned x1, unsigned slab) override
    {
        const std::int64_t start = nowNs();
        IsotropicFilmDeposition::completeSlab(x0, x1, slab);
        if (slab == 0)
            completeNs += nowNs() - start;
    }
};

enum class Surface
{
    Flat,
    Rough
};

// Silicon (1) below z = sizeZ / 2; a rough surface adds a one-cell pillar on
// every other column, chosen at random.
std::vector<unsigned> substrate(unsigned sx, unsigned sy, unsigned sz, Surface surface)
{
    std::vector<unsigned> ids(static_cast<std::size_t>(sx) * sy * sz, 0);
    std::mt19937 engine(2024);
    std::bernoulli_distribution pillar(0.5);
    for (unsigned x = 0; x < sx; ++x)
        for (unsigned y = 0; y < sy; ++y) {
            const std::size_t column = (static_cast<std::size_t>(x) * sy + y) * sz;
            for (unsigned z = 0; z < sz / 2; ++z)
                ids[column + z] = 1;
            if (surface == Surface::Rough && pillar(engine))
                ids[column + sz / 2] = 1;
        }
    return ids;
}

void restore(TotalVolume& volume, const std::vector<unsigned>& ids)
{
    Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < ids.size(); ++i)
        cells[i].setMaterialId(ids[i]);
    volume.unlockVoxels();
}

// With copyFloor, each iteration also copies the volume's cells on one
// thread just before the run, outside the timing: copy_ms, and the run
// against it, copy_ratio (means) and min_ratio (fastest run over fastest
// copy), measured side by side.
void runDeposition(benchmark::State& state, unsigned sx, unsigned sy, unsigned sz, Surface surface,
                   bool copyFloor = false)
{
    const int threads = static_cast<int>(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    const std::vector<unsigned> ids = substrate(sx, sy, sz, surface);
    TotalVolume volume(sx, sy, sz, 1, 1, 1, Util::Vector3D(), ids);
    std::vector<Voxel> copy(copyFloor ? ids.size() : 0);
    double initSeconds = 0, totalSeconds = 0, processSeconds = 0, completeSeconds = 0;
    double copySeconds = 0, fastestRun = 1e300, fastestCopy = 1e300;
    unsigned steps = 0;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restore(volume, ids);
        if (copyFloor) {
            const Voxel* cells = volume.lockVoxels();
            const std::int64_t copyStart = nowNs();
            std::memcpy(static_cast<void*>(copy.data()), cells, copy.size() * sizeof(Voxel));
            benchmark::ClobberMemory();
            const double seconds = double(nowNs() - copyStart) * 1e-9;
            volume.unlockVoxels();
            copySeconds += seconds;
            fastestCopy = std::min(fastestCopy, seconds);
        }
        state.ResumeTiming();
        const long faultsBefore = pageFaults();
        const std::int64_t start = nowNs();
        TimedDeposition deposition(&volume, {2, 10});
        deposition.deposit();
        const std::int64_t end = nowNs();
        faults += pageFaults() - faultsBefore;
        totalSeconds += double(end - start) * 1e-9;
        fastestRun = std::min(fastestRun, double(end - start) * 1e-9);
        initSeconds += double(deposition.initEnd.load() - deposition.initStart.load()) * 1e-9;
        steps = deposition.steps.load();
        processSeconds += double(deposition.processNs) * 1e-9;
        completeSeconds += double(deposition.completeNs) * 1e-9;
    }
    const double n = double(state.iterations());
    state.counters["init_ms"] = initSeconds / n * 1e3;
    state.counters["steps_ms"] = (totalSeconds - initSeconds) / n * 1e3;
    state.counters["steps"] = steps;
    state.counters["faults"] = double(faults) / n;
    state.counters["process0_ms"] = processSeconds / n * 1e3;
    state.counters["complete0_ms"] = completeSeconds / n * 1e3;
    state.counters["init_cells_per_s"] = double(volume.getCellCount()) * n / initSeconds;
    if (copyFloor) {
        state.counters["copy_ms"] = copySeconds / n * 1e3;
        state.counters["copy_ratio"] = totalSeconds / copySeconds;
        state.counters["min_ratio"] = fastestRun / fastestCopy;
    }
}

void BM_DepositFlat256(benchmark::State& state)
{
    runDeposition(state, 256, 256, 256, Surface::Flat);
}
BENCHMARK(BM_DepositFlat256)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_DepositRough256(benchmark::State& state)
{
    runDeposition(state, 256, 256, 256, Surface::Rough);
}
BENCHMARK(BM_DepositRough256)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A film on a 256 x 256 surface: the volume is only 64 cells high.
void BM_DepositFilm256x256x64(benchmark::State& state)
{
    runDeposition(state, 256, 256, 64, Surface::Flat, true);
}
BENCHMARK(BM_DepositFilm256x256x64)
    ->Arg(1)
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same film on a 64 x 64 surface, whose cells fit in the caches: the
// cost of a front cell without memory stalls.
void BM_DepositFilm64x64x64(benchmark::State& state)
{
    runDeposition(state, 64, 64, 64, Surface::Flat);
}
BENCHMARK(BM_DepositFilm64x64x64)
    ->Arg(1)
    ->Iterations(100)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The slabs of a 256-plane volume on the given thread count, with the
// caller-runs-last-slab runner the automaton uses.
std::vector<SlabPassRunner::SlabBounds> slabsFor(int threads)
{
    return AbstractDistanceCountingAutomatonBase::computeSlabBounds(256, threads);
}

// The memory floor: copying the bytes of a 256^3 cell array, split into the
// same slabs.
void BM_CopyFloor(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    const std::size_t plane = 256 * 256;
    std::vector<Voxel> from(plane * 256, Voxel(1)), to(plane * 256, Voxel(0));
    Floors::copyCells(state, from.data(), to.data(), from.size(), plane, slabsFor(threads));
}
BENCHMARK(BM_CopyFloor)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The floor of the 256 x 256 x 64 film: a copy of its cells' bytes on one
// thread.
void BM_CopyFloorFilm256x256x64(benchmark::State& state)
{
    const std::size_t plane = 256 * 64;
    std::vector<Voxel> from(plane * 256, Voxel(1)), to(plane * 256, Voxel(0));
    Floors::copyCells(state, from.data(), to.data(), from.size(), plane, slabsFor(1));
}
BENCHMARK(BM_CopyFloorFilm256x256x64)->UseRealTime()->Unit(benchmark::kMillisecond);

// The parallel ceiling: one read and one write of every cell (what an
// initialisation pass does at the least), split into the same slabs.
void BM_Sweep(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    const std::vector<unsigned> ids = substrate(256, 256, 256, Surface::Flat);
    TotalVolume volume(256, 256, 256, 1, 1, 1, Util::Vector3D(), ids);
    Floors::sweepCells(state, volume, slabsFor(threads));
}
BENCHMARK(BM_Sweep)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
