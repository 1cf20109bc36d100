// Extracting a connected body of about ten million cells, against a plain
// copy of the same cells' bytes.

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

// All cells material 5 but the top layer, which is material 3: one body of
// 216 * 216 * 215 cells that has to come down by one layer when inverted.
std::unique_ptr<TotalVolume> makeSource()
{
    std::vector<unsigned> ids(std::size_t(side) * side * side, 5u);
    for (std::size_t column = 0; column < std::size_t(side) * side; ++column)
        ids[column * side + side - 1] = 3u;
    return std::unique_ptr<TotalVolume>(
        new TotalVolume(side, side, side, 1, 1, 1, Util::Vector3D(), ids));
}

void BM_ExtractFilm(benchmark::State& state)
{
    const std::unique_ptr<TotalVolume> source = makeSource();
    ExtractFilmParameters parameters;
    parameters.materialId = 5;
    parameters.invert = state.range(0) != 0;
    for (auto _ : state) {
        const ConnectedFilm::Result film = ConnectedFilm::extract(*source, parameters);
        benchmark::DoNotOptimize(film.materialIds.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(source->getCellCount()));
}
BENCHMARK(BM_ExtractFilm)->ArgName("invert")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
