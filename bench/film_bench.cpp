// Extracting a connected body of about ten million cells, a block and a thin
// film, against a plain copy of the same number of cells' bytes.

#include "Core/Operations/connectedfilm.h"
#include "Model/Automaton/totalvolume.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Core::Operations::ConnectedFilm;
using Core::Operations::ExtractFilmParameters;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

const unsigned side = 216; // 216^3 = 10,077,696 cells

// Shape 0, a block: all cells material 5 but the top layer, which is
// material 3, one body of 216 * 216 * 215 cells that has to come down by one
// layer when inverted. Shape 1, a film: 1810 * 1810 * 3 = 9,828,300 cells of
// material 5 at heights 1..3 of a volume 5 cells high, silicon below, in
// runs of three cells along z.
std::unique_ptr<TotalVolume> makeSource(int shape)
{
    const unsigned sx = shape == 0 ? side : 1810;
    const unsigned sz = shape == 0 ? side : 5;
    std::vector<unsigned> ids(std::size_t(sx) * sx * sz, 0u);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::size_t z = i % sz;
        if (shape == 0)
            ids[i] = z == sz - 1 ? 3u : 5u;
        else
            ids[i] = z == 0 ? 1u : (z <= 3 ? 5u : 0u);
    }
    return std::unique_ptr<TotalVolume>(
        new TotalVolume(sx, sx, sz, 1, 1, 1, Util::Vector3D(), ids));
}

void BM_ExtractFilm(benchmark::State& state)
{
    const std::unique_ptr<TotalVolume> source = makeSource(int(state.range(0)));
    ExtractFilmParameters parameters;
    parameters.materialId = 5;
    parameters.invert = state.range(1) != 0;
    for (auto _ : state) {
        const ConnectedFilm::Result film = ConnectedFilm::extract(*source, parameters);
        benchmark::DoNotOptimize(film.materialIds.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(source->getCellCount()));
}
BENCHMARK(BM_ExtractFilm)
    ->ArgNames({"film", "invert"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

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
