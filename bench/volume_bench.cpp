// Building and cloning cell volumes, against a plain copy of the same bytes.
//
// BM_Build512/<threads>: a 512 x 512 x 64 volume (448 MB of cells) built from
// its ids, as create substrate and the document reader do; BM_Clone512 the
// same volume cloned. BM_OldBuild512 reproduces the former build (the ids
// pushed into a fresh cell vector on one thread) as the yardstick, and
// BM_FreshCopy512 is a plain one-thread copy of the cell bytes into freshly
// allocated memory, whose cost is the kernel's page faults. Goal: the build
// at all threads under 0.4 times the fresh copy.
//
// BM_FirstBuild512: the first volume of the process, timed alone, then a
// second one after the first was dropped (first_ms, again_ms): the first
// volume's pages come fresh from the kernel, the second may reuse them.
//
// BM_Save512: saving a document of one 512 x 512 x 256 volume. peak_b_cell
// is the resident memory the save adds at its peak, held_b_cell what the
// process holds before it, both in bytes per cell.

#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/archiverfactory.h"
#include "Model/Persistence/documentwriter.h"
#include "Model/document.h"

#include <QFile>
#include <QTemporaryDir>

#include <QThread>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

const unsigned sizeX = 512, sizeY = 512, sizeZ = 64;

// Silicon below half the height.
const std::vector<unsigned>& halfSilicon()
{
    static const std::vector<unsigned> ids = [] {
        std::vector<unsigned> result(std::size_t(sizeX) * sizeY * sizeZ);
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = (i % sizeZ) < sizeZ / 2 ? 1u : 0u;
        return result;
    }();
    return ids;
}

void setThreads(benchmark::State& state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(state.range(0)));
}

void BM_Build512(benchmark::State& state)
{
    setThreads(state);
    const std::vector<unsigned>& ids = halfSilicon();
    for (auto _ : state) {
        std::unique_ptr<TotalVolume> volume(
            new TotalVolume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), ids));
        benchmark::DoNotOptimize(volume.get());
        state.PauseTiming();
        volume.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Build512)
    ->Arg(1)
    ->Arg(8)
    ->Arg(QThread::idealThreadCount())
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_Clone512(benchmark::State& state)
{
    setThreads(state);
    TotalVolume volume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), halfSilicon());
    for (auto _ : state) {
        std::unique_ptr<TotalVolume> copy(volume.clone());
        benchmark::DoNotOptimize(copy.get());
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Clone512)
    ->Arg(1)
    ->Arg(8)
    ->Arg(QThread::idealThreadCount())
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_OldBuild512(benchmark::State& state)
{
    const std::vector<unsigned>& ids = halfSilicon();
    for (auto _ : state) {
        std::unique_ptr<std::vector<Voxel>> cells(new std::vector<Voxel>());
        cells->reserve(ids.size());
        for (unsigned id : ids)
            cells->emplace_back(id);
        benchmark::DoNotOptimize(cells->data());
        state.PauseTiming();
        cells.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OldBuild512)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FreshCopy512(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(sizeX) * sizeY * sizeZ * sizeof(Voxel);
    const std::vector<Voxel> from(std::size_t(sizeX) * sizeY * sizeZ, Voxel(1));
    for (auto _ : state) {
        void* to = std::malloc(bytes);
        std::memcpy(to, from.data(), bytes);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
        state.PauseTiming();
        std::free(to);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FreshCopy512)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// A field of /proc/self/status in bytes.
double statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stod(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// Starts a new peak of the resident memory at what is resident now.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_FirstBuild512(benchmark::State& state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    using Clock = std::chrono::steady_clock;
    const std::vector<unsigned>& ids = halfSilicon();
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        std::unique_ptr<TotalVolume> volume(
            new TotalVolume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), ids));
        benchmark::DoNotOptimize(volume.get());
        const double first =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        volume.reset();
        start = Clock::now();
        volume.reset(new TotalVolume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), ids));
        benchmark::DoNotOptimize(volume.get());
        const double again =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.counters["first_ms"] = first;
        state.counters["again_ms"] = again;
    }
}
// Only meaningful as the first benchmark the process runs
// (--benchmark_filter=FirstBuild).
BENCHMARK(BM_FirstBuild512)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Save512(benchmark::State& state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    const unsigned sx = 512, sy = 512, sz = 256;
    const std::size_t cells = std::size_t(sx) * sy * sz;
    QTemporaryDir folder;
    Model::Materials::MaterialFactory catalogue(folder.path());
    Model::Persistence::ArchiverFactory archivers;
    archivers.registerDefaultArchivers();
    Model::Document document;
    {
        std::vector<unsigned> ids(cells);
        for (std::size_t i = 0; i < cells; ++i)
            ids[i] = (i % sz) < sz / 2 ? 1u : 0u;
        document.addObject(boost::shared_ptr<Model::Object>(
            new TotalVolume(sx, sy, sz, 1, 1, 1, Util::Vector3D(), ids)));
    }
    const QString path = folder.filePath("large.fbr");
    for (auto _ : state) {
        const double held = statusBytes("VmRSS");
        resetPeak();
        Model::Persistence::DocumentWriter writer(archivers, catalogue);
        if (!writer.saveToFile(path, document))
            state.SkipWithError("the document was not saved");
        const double peak = statusBytes("VmHWM");
        state.counters["held_b_cell"] = held / double(cells);
        state.counters["peak_b_cell"] = (peak - held) / double(cells);
        QFile::remove(path);
    }
}
BENCHMARK(BM_Save512)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
