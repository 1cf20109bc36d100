// The wet etch of the silicon lattice on 128 x 128 x 64 cells, silicon below
// z = 32 under an oxide layer at z = 32 with a 64 x 64 window in the middle:
//
// BM_LatticeBuildUnderWindow: building the lattice (TotalVolume::
//   createSiLattice); peak_MB is the process's peak resident memory during
//   the build above what it held before, atoms_per_s the lattice atoms made
//   per second.
// BM_LatticeEtchUnderWindow: an atomistic etch of depth 10 (40 passes) on a
//   fresh lattice; atoms_per_s is the rate of removed atoms, ns_per_atom the
//   time per removed atom; rules_share is the share of the run spent in the
//   judging halves of the passes (the etch rules), outside_share the rest
//   (set-up with the map walk and virtual atoms, removals, cell counts,
//   hand-offs and front sorting, final clearing); setup_atoms is the number
//   of atoms the set-up took, virtual_atoms those it closed bonds with.
// BM_SweepUnderWindow: the plain parallel sweep of bench/floors.h over the
//   same cells, the speed-up the shared cores allow the build.
// The argument is the thread count of the global pool.

#include "floors.h"

#include "Core/Operations/AtomisticSiWetEtchingOperation/atomicstructuresimplesiwetetch.h"
#include "Model/Automaton/silattice.h"
#include "Model/Automaton/totalvolume.h"

#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

using Core::Operations::AtomicStructureSimpleSiWetEtch;
using Core::Operations::WetEtchParameters;
using Model::Automaton::TotalVolume;
using Clock = std::chrono::steady_clock;

const unsigned sizeX = 128, sizeY = 128, sizeZ = 64;

std::vector<unsigned> maskedSilicon()
{
    std::vector<unsigned> ids(static_cast<std::size_t>(sizeX) * sizeY * sizeZ, 0);
    std::size_t i = 0;
    for (unsigned x = 0; x < sizeX; ++x)
        for (unsigned y = 0; y < sizeY; ++y)
            for (unsigned z = 0; z < sizeZ; ++z, ++i) {
                const bool window = x >= 32 && x < 96 && y >= 32 && y < 96;
                if (z < 32)
                    ids[i] = 1;
                else if (z == 32 && !window)
                    ids[i] = 3;
            }
    return ids;
}

// The peak resident set since the last reset, in kB, from /proc.
long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::stol(line.substr(6));
    return 0;
}

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Lets the peak start again from the current resident set (Linux).
// Freed memory goes back to the system first, so that a phase cannot hide
// its allocations in pages an earlier one left resident.
void resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_LatticeBuildUnderWindow(benchmark::State& state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(state.range(0)));
    TotalVolume volume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), maskedSilicon());
    double peak = 0, atoms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            TotalVolume fresh(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), maskedSilicon());
            resetPeak();
            const long before = residentKilobytes();
            state.ResumeTiming();
            fresh.createSiLattice();
            state.PauseTiming();
            peak = double(peakKilobytes() - before) / 1024.0;
            state.counters["unit_cells"] = double(fresh.getSiLattice()->getCells().size());
            atoms += 8.0 * double(fresh.getSiLattice()->getCells().size());
        }
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    state.counters["atoms_per_s"] = benchmark::Counter(atoms, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LatticeBuildUnderWindow)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_SweepUnderWindow(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    TotalVolume volume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), maskedSilicon());
    Floors::sweepCells(state, volume, Util::SlabPassRunner::computeSlabBounds(sizeX, threads));
}
BENCHMARK(BM_SweepUnderWindow)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LatticeEtchUnderWindow(benchmark::State& state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(state.range(0)));
    const std::vector<unsigned> ids = maskedSilicon();
    double seconds = 0, rules = 0, setup = 0, applying = 0, finishing = 0, peak = 0;
    std::uint64_t removed = 0, passes = 0, taken = 0, virtuals = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TotalVolume volume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), ids);
        volume.createSiLattice();
        WetEtchParameters parameters;
        parameters.depth = 10;
        AtomicStructureSimpleSiWetEtch etch(&volume, parameters);
        resetPeak();
        const long before = residentKilobytes();
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        etch.run();
        const double run = std::chrono::duration<double>(Clock::now() - start).count();

        state.PauseTiming();
        peak = double(peakKilobytes() - before) / 1024.0;
        seconds += run;
        rules += etch.getPhaseTimes().judging;
        setup += etch.getPhaseTimes().setup;
        applying += etch.getPhaseTimes().applying;
        finishing += etch.getPhaseTimes().finishing;
        removed += etch.getRemovedAtomCount();
        passes = etch.getPassesRun();
        taken = etch.getAtomsTaken();
        virtuals = volume.getSiLattice()->getVirtualAtoms().size();
        state.ResumeTiming();
    }
    state.counters["passes"] = double(passes);
    state.counters["setup_atoms"] = double(taken);
    state.counters["virtual_atoms"] = double(virtuals);
    state.counters["removed_atoms"] = double(removed) / double(state.iterations());
    state.counters["atoms_per_s"] = double(removed) / seconds;
    state.counters["ns_per_atom"] = seconds * 1e9 / double(removed);
    state.counters["rules_share"] = rules / seconds;
    state.counters["outside_share"] = 1.0 - rules / seconds;
    state.counters["setup_share"] = setup / seconds;
    state.counters["apply_share"] = applying / seconds;
    state.counters["finish_share"] = finishing / seconds;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_LatticeEtchUnderWindow)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
