// Building the silicon lattice over a volume whose lower half is silicon.

#include "Model/Automaton/silattice.h"
#include "Model/Automaton/totalvolume.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Model::Automaton::SiLattice;
using Model::Automaton::TotalVolume;

std::vector<unsigned> lowerHalfSilicon(unsigned n)
{
    std::vector<unsigned> ids(static_cast<std::size_t>(n) * n * n, 0);
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = (i % n) < n / 2 ? 1u : 0u;
    return ids;
}

// Building alone; freeing the lattice is left out of the timing.
void BM_LatticeBuild(benchmark::State& state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    TotalVolume volume(n, n, n, 1, 1, 1, Util::Vector3D(), lowerHalfSilicon(n));
    std::size_t cells = 0;
    for (auto _ : state) {
        std::unique_ptr<SiLattice> lattice(new SiLattice(&volume));
        lattice->build();
        cells = lattice->getCells().size();
        benchmark::DoNotOptimize(cells);
        state.PauseTiming();
        lattice.reset();
        state.ResumeTiming();
    }
    state.counters["unit_cells"] = static_cast<double>(cells);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(volume.getCellCount()));
}
BENCHMARK(BM_LatticeBuild)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

// What a stale lattice costs a lattice etch: the old lattice is freed and a
// new one built.
void BM_CreateSiLattice(benchmark::State& state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    TotalVolume volume(n, n, n, 1, 1, 1, Util::Vector3D(), lowerHalfSilicon(n));
    volume.createSiLattice();
    for (auto _ : state) {
        volume.createSiLattice();
        benchmark::DoNotOptimize(volume.getSiLattice().get());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(volume.getCellCount()));
}
BENCHMARK(BM_CreateSiLattice)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
