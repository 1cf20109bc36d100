// Random-walk doping of a 128^3 volume, silicon below z = 64, empty above,
// with the options dialog's defaults (cell size 0.1 um, D 2.6e-14 cm^2/s,
// time step 320.513 s, 4.1e20 cm^-3, threshold 10 %): the argument is the
// doping time in minutes, 60 (11 steps) or 600 (112 steps). The walk runs
// on one thread. ms_per_step is the time of one gathering and scattering
// sweep over all cells.

#include "Core/Operations/RandomWalkDopingOperation/randomwalkdoping.h"
#include "Model/Automaton/totalvolume.h"

#include <QtGlobal>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using Core::Operations::RandomWalkDoping;
using Core::Operations::RandomWalkDopingParameters;
using Model::Automaton::TotalVolume;
using Clock = std::chrono::steady_clock;

const unsigned size = 128;

void silentMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void BM_RandomWalkDoping(benchmark::State& state)
{
    qInstallMessageHandler(silentMessages);
    std::vector<unsigned> ids(static_cast<std::size_t>(size) * size * size, 0);
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = (i % size) < size / 2 ? 1u : 0u;

    RandomWalkDopingParameters p;
    p.dopedMaterial = 15;
    p.cellSize = static_cast<float>(0.1 * 1e-6);
    p.diffusionCoefficient = static_cast<float>(2.6e-14 * 1e-4);
    p.timeStep = static_cast<float>(320.513);
    p.surfaceConcentration = static_cast<float>(4.1e20 * 1e6);
    p.thresholdConcentration = static_cast<float>(4.1e20 * 1e6 * 0.1);
    p.dopingTime = static_cast<float>(state.range(0) * 60);
    p.dopableMaterials = {1, 14, 15, 16};
    p.fixedSeed = true;
    p.seed = 1;

    double seconds = 0;
    std::uint64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TotalVolume volume(size, size, size, 1, 1, 1, Util::Vector3D(), ids);
        RandomWalkDoping doping(&volume, p);
        steps = doping.getStepCount();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        doping.dope();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["steps"] = double(steps);
    state.counters["ms_per_step"] = seconds * 1e3 / double(steps * state.iterations());
    state.counters["Mcells_per_s"] =
        double(ids.size()) * double(steps * state.iterations()) / seconds / 1e6;
    qInstallMessageHandler(nullptr);
}
BENCHMARK(BM_RandomWalkDoping)
    ->Arg(60)
    ->Arg(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace

BENCHMARK_MAIN();
