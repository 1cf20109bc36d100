// Surface rebuilds of every render mode (0 direct faces, 1 marching cubes, 2
// octree, 3 particle-count field) against a plain pass over the same cells at
// the same thread count, with the heap they take at their peak, and the time
// of one frame of each mode at 1024 x 768. The frames need a display (run
// under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for software OpenGL) and skip
// without one. BM_RebuildDeposited: the rebuild the interactive deposition
// step waits for (the substrate of bench_steps after its isotropic
// deposition of thickness 10, in a volume's first render mode) at 1, 8 and
// all threads, against the plain pass.

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Materials/materialfactory.h"

#include <QThread>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include "benchmain.h"
#include "depositionsubstrate.h"
#include "floors.h"
#include "heapcounter.h"
#include "offscreenframe.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Model::Automaton::TotalVolume;
using Model::Automaton::TotalVolumePainter;
using Model::Automaton::Voxel;

const unsigned noiseMaterial = 7501;

// A 256^3 volume holding a 256 x 256 x 128 box of silicon (z < 128).
TotalVolume& boxVolume()
{
    static std::unique_ptr<TotalVolume> volume;
    if (!volume) {
        const unsigned side = 256;
        std::vector<unsigned> ids(std::size_t(side) * side * side);
        for (std::size_t i = 0; i < ids.size(); ++i)
            ids[i] = (i % side) < side / 2 ? 1u : 0u;
        volume.reset(new TotalVolume(side, side, side, 1, 1, 1, Util::Vector3D(), ids));
    }
    return *volume;
}

// A 128^3 volume of random noise: each cell empty, silicon or a second
// opaque material with equal odds.
TotalVolume& noiseVolume()
{
    static std::unique_ptr<TotalVolume> volume;
    if (!volume) {
        const float color[4] = {0.2f, 0.7f, 0.3f, 1};
        Model::Materials::MaterialFactory::getInstance()->addMaterial(
            Model::Materials::Material(int(noiseMaterial), "Noise", 1, 1, 0, color));
        const unsigned n = 128;
        std::vector<unsigned> ids(std::size_t(n) * n * n);
        std::uint32_t state = 12345;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            const unsigned pick = (state >> 16) % 3;
            ids[i] = pick == 0 ? 0u : (pick == 1 ? 1u : noiseMaterial);
        }
        volume.reset(new TotalVolume(n, n, n, 1, 1, 1, Util::Vector3D(), ids));
    }
    return *volume;
}

// The deposition substrate after the step of bench_steps: 10 cells of
// film 3 on its silicon.
TotalVolume& depositedVolume()
{
    static std::unique_ptr<TotalVolume> volume;
    if (!volume) {
        using namespace DepositionSubstrate;
        volume.reset(new TotalVolume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(),
                                     DepositionSubstrate::ids()));
        Core::Operations::IsotropicFilmDeposition deposition(volume.get(), {3, 10.0f});
        deposition.deposit();
    }
    return *volume;
}

// Arguments: render mode, threads.
void rebuild(benchmark::State& state, TotalVolume& volume)
{
    const int mode = int(state.range(0));
    const int threads = int(state.range(1));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    TotalVolumePainter* painter = volume.getPainter();
    painter->setRenderMode(mode);
    // Start from a painter without geometry, so the peak shows one rebuild.
    const unsigned none[3] = {0, 0, 0};
    const unsigned all[3] = {volume.getSizeX(), volume.getSizeY(), volume.getSizeZ()};
    painter->setCutPlanes(none, none);
    painter->update();
    painter->setCutPlanes(none, all);
    const std::size_t baseline = HeapCounter::startPeak();
    for (auto _ : state)
        painter->update();
    state.counters["faces"] =
        double(painter->getOpaqueFaces().size() + painter->getTranslucentFaces().size());
    state.counters["triangles"] = double(painter->getTriangles().size());
    state.counters["peak_MiB"] = double(HeapCounter::peakBytes() - baseline) / (1 << 20);
    state.counters["kept_MiB"] = (double(HeapCounter::liveBytes()) - double(baseline)) / (1 << 20);
    state.SetItemsProcessed(state.iterations() * int64_t(volume.getCellCount()));
}

int allThreads()
{
    return std::max(1, QThread::idealThreadCount());
}

void modesAndThreads(benchmark::internal::Benchmark* b)
{
    for (int mode = 0; mode < 4; ++mode)
        for (int threads : {1, allThreads()})
            b->Args({mode, threads});
}

void threadCounts(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(allThreads());
}

void BM_RebuildBox(benchmark::State& state)
{
    rebuild(state, boxVolume());
}
BENCHMARK(BM_RebuildBox)->Apply(modesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainPassBox(benchmark::State& state)
{
    // The floor: one read of every cell's material id and cut counter.
    Floors::readCells(state, boxVolume());
}
BENCHMARK(BM_PlainPassBox)->Apply(threadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RebuildNoise(benchmark::State& state)
{
    rebuild(state, noiseVolume());
}
BENCHMARK(BM_RebuildNoise)->Apply(modesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainPassNoise(benchmark::State& state)
{
    Floors::readCells(state, noiseVolume());
}
BENCHMARK(BM_PlainPassNoise)->Apply(threadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RebuildDeposited(benchmark::State& state)
{
    rebuild(state, depositedVolume());
}
BENCHMARK(BM_RebuildDeposited)
    ->Args({3, 1})
    ->Args({3, 8})
    ->Args({3, allThreads()})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlainPassDeposited(benchmark::State& state)
{
    Floors::readCells(state, depositedVolume());
}
BENCHMARK(BM_PlainPassDeposited)
    ->Arg(1)
    ->Arg(8)
    ->Arg(allThreads())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One frame of the box in each mode at 1024 x 768, the whole box in view,
// lit, as the view draws it.
void BM_FrameBox(benchmark::State& state)
{
    const int width = 1024;
    const int height = 768;
    OffscreenFrame frame(state, {width, height, width / 2.0, height / 2.0, true});
    if (!frame.ok())
        return;
    QThreadPool::globalInstance()->setMaxThreadCount(allThreads());
    TotalVolume& volume = boxVolume();
    TotalVolumePainter* painter = volume.getPainter();
    painter->setRenderMode(int(state.range(0)));
    const unsigned none[3] = {0, 0, 0};
    const unsigned all[3] = {volume.getSizeX(), volume.getSizeY(), volume.getSizeZ()};
    painter->setCutPlanes(none, all);
    painter->update();
    for (auto _ : state)
        OffscreenFrame::paint(painter);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameBox)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchMain::run(argc, argv, BenchMain::Application::GuiWhenDisplayed);
}
