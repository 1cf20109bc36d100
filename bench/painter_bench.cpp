// Surface rebuilds of the cell-volume painter, against a plain pass over the
// same cell array at the same thread count.

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Materials/materialfactory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFuture>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Model::Automaton::TotalVolume;
using Model::Automaton::TotalVolumePainter;
using Model::Automaton::Voxel;

const unsigned side = 256;
const unsigned glassA = 7001;
const unsigned glassB = 7002;

// A side^3 volume whose lower half (z < side / 2) is silicon.
TotalVolume& boxVolume()
{
    static std::unique_ptr<TotalVolume> volume;
    if (!volume) {
        std::vector<unsigned> ids(std::size_t(side) * side * side);
        for (std::size_t i = 0; i < ids.size(); ++i)
            ids[i] = (i % side) < side / 2 ? 1u : 0u;
        volume.reset(new TotalVolume(side, side, side, 1, 1, 1, Util::Vector3D(), ids));
    }
    return *volume;
}

// A 128^3 volume of 16 alternating layers of two translucent materials.
TotalVolume& layeredVolume()
{
    static std::unique_ptr<TotalVolume> volume;
    if (!volume) {
        const float a[4] = {0, 0, 1, 0.5f};
        const float b[4] = {1, 1, 0, 0.5f};
        auto catalogue = Model::Materials::MaterialFactory::getInstance();
        catalogue->addMaterial(Model::Materials::Material(int(glassA), "Glass A", 1, 1, 0, a));
        catalogue->addMaterial(Model::Materials::Material(int(glassB), "Glass B", 1, 1, 0, b));
        const unsigned n = 128;
        std::vector<unsigned> ids(std::size_t(n) * n * n);
        for (std::size_t i = 0; i < ids.size(); ++i)
            ids[i] = ((i % n) / 8) % 2 ? glassA : glassB;
        volume.reset(new TotalVolume(n, n, n, 1, 1, 1, Util::Vector3D(), ids));
    }
    return *volume;
}

long statusKiB(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Resets the peak resident size, so that VmHWM shows the peak from here on.
void resetPeak()
{
    QFile refs("/proc/self/clear_refs");
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void rebuild(benchmark::State& state, TotalVolume& volume)
{
    const int threads = int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    TotalVolumePainter* painter = volume.getPainter();
    painter->setRenderMode(0);
    // Start from a painter without faces, so the peak shows one rebuild.
    const unsigned none[3] = {0, 0, 0};
    const unsigned all[3] = {volume.getSizeX(), volume.getSizeY(), volume.getSizeZ()};
    painter->setCutPlanes(none, none);
    painter->update();
    painter->setCutPlanes(none, all);
    const long baseline = statusKiB("VmRSS");
    resetPeak();
    for (auto _ : state)
        painter->update();
    const long peak = statusKiB("VmHWM");
    state.counters["faces"] = double(painter->getOpaqueFaces().size() +
                                     painter->getTranslucentFaces().size());
    state.counters["peak_extra_MiB"] = double(peak - baseline) / 1024.0;
    state.SetItemsProcessed(state.iterations() * int64_t(volume.getCellCount()));
}

void BM_UpdateBox(benchmark::State& state)
{
    rebuild(state, boxVolume());
}
BENCHMARK(BM_UpdateBox)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateTranslucentLayers(benchmark::State& state)
{
    rebuild(state, layeredVolume());
}
BENCHMARK(BM_UpdateTranslucentLayers)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: one read of every cell's material id and cut counter, in the
// same x slabs on the same pool.
void BM_PlainPassBox(benchmark::State& state)
{
    const unsigned threads = unsigned(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(int(threads));
    TotalVolume& volume = boxVolume();
    const std::size_t slab = std::size_t(side) * side * side / threads;
    std::vector<std::uint64_t> counts(threads);
    for (auto _ : state) {
        const Voxel* cells = volume.lockVoxels();
        auto count = [&](unsigned t) {
            std::uint64_t n = 0;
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
            for (QFuture<void>& f : futures)
                f.waitForFinished();
        }
        volume.unlockVoxels();
        benchmark::DoNotOptimize(counts.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(volume.getCellCount()));
}
BENCHMARK(BM_PlainPassBox)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The catalogue lives in the home folder; keep the user's own untouched.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
