// The distance steps on the volumes a user waits for, against the floors
// they cannot beat, measured in the same run:
//
// BM_EtchStripes      anisotropic etching (depth 20, ratio 0.5) of silicon
//                     through a striped oxide mask, 512 x 512 x 128;
// BM_ImplantDefaults  ion implantation with the dialog's defaults (depth 50,
//                     spread 20, annealing 10) into silicon, 256 x 256 x 160;
// BM_OxidizeForTime   oxidation with the dialog's time defaults (2 h,
//                     1273 K, 1 atm, 100 units per um) of a rough silicon
//                     surface, 256^3;
// BM_CopyFloor/<v>    a plain copy of the bytes of volume v's cell array,
//                     split into the same slabs;
// BM_Sweep/<v>        a plain parallel sweep reading and writing every cell
//                     of volume v once.
// v is 0, 1, 2 for the three volumes above; the other argument is the
// thread count of the global pool.
//
// Counters: init_ms is the initialisation pass (for implantation setup_ms
// the set-up step that writes the band after it), final_ms the final pass
// (oxidation), steps_ms the steps, steps their number. Goals: init_ms,
// setup_ms and final_ms at 1 thread within 3x BM_CopyFloor/v/1; the
// speed-up of a step from 1 to 8 threads at least 0.8x that of BM_Sweep/v.
// A run whose cells differ from the run at another thread count reports
// an error.

#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetching.h"
#include "Core/Operations/IonImplantationOperation/ionimplantation.h"
#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidation.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/slabpassrunner.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include "floors.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Core::Operations;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;
using Util::SlabPassRunner;
using Clock = std::chrono::steady_clock;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

void earliest(std::atomic<std::int64_t>& slot, std::int64_t t)
{
    std::int64_t seen = slot.load();
    while (t < seen && !slot.compare_exchange_weak(seen, t)) {
    }
}

void latest(std::atomic<std::int64_t>& slot, std::int64_t t)
{
    std::int64_t seen = slot.load();
    while (t > seen && !slot.compare_exchange_weak(seen, t)) {
    }
}

// An automaton that records when its passes started and ended and how many
// steps it ran.
template <typename Automaton> class Timed : public Automaton
{
public:
    using Automaton::Automaton;
    std::atomic<std::int64_t> initStart{INT64_MAX}, initEnd{0};
    std::atomic<std::int64_t> firstStep{INT64_MAX}, lastStepEnd{0};
    std::atomic<std::int64_t> finalStart{INT64_MAX}, finalEnd{0};
    std::atomic<unsigned> steps{0};

protected:
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override
    {
        earliest(initStart, nowNs());
        Automaton::initSlab(x0, x1, slab);
        latest(initEnd, nowNs());
    }
    void processSlab(unsigned x0, unsigned x1, unsigned slab) override
    {
        if (slab == 0)
            ++steps;
        earliest(firstStep, nowNs());
        Automaton::processSlab(x0, x1, slab);
    }
    void completeSlab(unsigned x0, unsigned x1, unsigned slab) override
    {
        Automaton::completeSlab(x0, x1, slab);
        latest(lastStepEnd, nowNs());
    }
    void finalizeSlab(unsigned x0, unsigned x1, unsigned slab) override
    {
        earliest(finalStart, nowNs());
        Automaton::finalizeSlab(x0, x1, slab);
        latest(finalEnd, nowNs());
    }
};

struct Shape
{
    unsigned sx, sy, sz;
};

const Shape shapes[] = {{512, 512, 128}, {256, 256, 160}, {256, 256, 256}};

std::vector<unsigned> stripedMask()
{
    const Shape s = shapes[0];
    std::vector<unsigned> ids(static_cast<std::size_t>(s.sx) * s.sy * s.sz, 0);
    for (unsigned x = 0; x < s.sx; ++x)
        for (unsigned y = 0; y < s.sy; ++y) {
            const std::size_t column = (static_cast<std::size_t>(x) * s.sy + y) * s.sz;
            for (unsigned z = 0; z < 96; ++z)
                ids[column + z] = 1;
            if (x % 32 < 16)
                for (unsigned z = 96; z < 100; ++z)
                    ids[column + z] = 3;
        }
    return ids;
}

std::vector<unsigned> siliconBelow(const Shape& s, unsigned height, bool rough)
{
    std::vector<unsigned> ids(static_cast<std::size_t>(s.sx) * s.sy * s.sz, 0);
    std::mt19937 engine(2024);
    std::bernoulli_distribution pillar(0.5);
    for (unsigned x = 0; x < s.sx; ++x)
        for (unsigned y = 0; y < s.sy; ++y) {
            const std::size_t column = (static_cast<std::size_t>(x) * s.sy + y) * s.sz;
            for (unsigned z = 0; z < height; ++z)
                ids[column + z] = 1;
            if (rough && pillar(engine))
                ids[column + height] = 1;
        }
    return ids;
}

void restore(TotalVolume& volume, const std::vector<unsigned>& ids)
{
    Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < ids.size(); ++i)
        cells[i] = Voxel(ids[i]);
    volume.unlockVoxels();
}

// FNV-1a over everything an automaton leaves in the cells.
std::uint64_t fingerprint(TotalVolume& volume)
{
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](const void* data, std::size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    const Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < volume.getCellCount(); ++i) {
        const std::uint32_t id = cells[i].getMaterialId();
        const bool fixed = cells[i].isFixed();
        const float d[3] = {cells[i].getDistanceX(), cells[i].getDistanceY(),
                            cells[i].getDistanceZ()};
        mix(&id, sizeof id);
        mix(&fixed, sizeof fixed);
        mix(d, sizeof d);
    }
    volume.unlockVoxels();
    return hash;
}

// The first run of a workload sets its fingerprint; every later run, at
// whatever thread count, must match it.
bool sameAsBefore(const std::string& workload, std::uint64_t hash)
{
    static std::map<std::string, std::uint64_t> seen;
    const auto found = seen.find(workload);
    if (found == seen.end()) {
        seen[workload] = hash;
        return true;
    }
    return found->second == hash;
}

double ms(std::int64_t from, std::int64_t to)
{
    return to > from ? double(to - from) * 1e-6 : 0.0;
}

template <typename Automaton, typename Make, typename Run>
void runStep(benchmark::State& state, const char* workload, const Shape& s,
             const std::vector<unsigned>& ids, Make make, Run runIt, bool hasSetUp)
{
    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(state.range(0)));
    TotalVolume volume(s.sx, s.sy, s.sz, 1, 1, 1, Util::Vector3D(), ids);
    double init = 0, setUp = 0, steps = 0, final = 0;
    unsigned stepCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restore(volume, ids);
        state.ResumeTiming();
        Timed<Automaton>* automaton = make(&volume);
        runIt(*automaton);
        state.PauseTiming();
        init += ms(automaton->initStart, automaton->initEnd);
        const std::int64_t stepsFrom = automaton->firstStep.load() == INT64_MAX
                                           ? automaton->initEnd.load()
                                           : automaton->firstStep.load();
        if (hasSetUp)
            setUp += ms(automaton->initEnd, stepsFrom);
        steps += ms(stepsFrom, automaton->lastStepEnd);
        final += ms(automaton->finalStart, automaton->finalEnd);
        stepCount = automaton->steps;
        delete automaton;
        if (!sameAsBefore(workload, fingerprint(volume)))
            state.SkipWithError("cells differ from another thread count's run");
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["init_ms"] = init / n;
    if (hasSetUp)
        state.counters["setup_ms"] = setUp / n;
    state.counters["steps_ms"] = steps / n;
    if (final > 0)
        state.counters["final_ms"] = final / n;
    state.counters["steps"] = stepCount;
}

void BM_EtchStripes(benchmark::State& state)
{
    static const std::vector<unsigned> ids = stripedMask();
    AnisotropicFilmEtchingParameters p;
    p.material = 1;
    p.depth = 20;
    p.horizontalRatio = 0.5f;
    runStep<AnisotropicFilmEtching>(
        state, "etch", shapes[0], ids,
        [&](TotalVolume* v) { return new Timed<AnisotropicFilmEtching>(v, p); },
        [](AnisotropicFilmEtching& a) { a.etch(); }, false);
}

void BM_ImplantDefaults(benchmark::State& state)
{
    static const std::vector<unsigned> ids = siliconBelow(shapes[1], 128, false);
    IonImplantationParameters p;
    p.dopant = 14;
    p.implantationDepth = 50;
    p.verticalSpread = 20;
    p.annealingDistance = 10;
    p.dopableMaterials = {1, 14, 15, 16};
    runStep<IonImplantation>(
        state, "implant", shapes[1], ids,
        [&](TotalVolume* v) { return new Timed<IonImplantation>(v, p); },
        [](IonImplantation& a) { a.implant(); }, true);
}

void BM_OxidizeForTime(benchmark::State& state)
{
    static const std::vector<unsigned> ids = siliconBelow(shapes[2], 128, true);
    SimpleSiOxidationParameters p;
    p.timeGiven = true;
    p.oxidationTime = 2;
    p.temperature = 1273;
    p.pressure = 1;
    p.micronConversion = 100;
    p.oxidizableMaterials = {1, 14, 15, 16};
    runStep<SimpleSiOxidation>(
        state, "oxidize", shapes[2], ids,
        [&](TotalVolume* v) { return new Timed<SimpleSiOxidation>(v, p); },
        [](SimpleSiOxidation& a) { a.oxidize(); }, false);
}

std::vector<SlabPassRunner::SlabBounds> slabsFor(unsigned sizeX, int threads)
{
    return AbstractDistanceCountingAutomatonBase::computeSlabBounds(sizeX, threads);
}

void BM_CopyFloor(benchmark::State& state)
{
    const Shape s = shapes[state.range(0)];
    const int threads = static_cast<int>(state.range(1));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    const std::size_t plane = std::size_t(s.sy) * s.sz;
    std::vector<Voxel> from(plane * s.sx, Voxel(1)), to(plane * s.sx, Voxel(0));
    Floors::copyCells(state, from.data(), to.data(), from.size(), plane, slabsFor(s.sx, threads));
}

void BM_Sweep(benchmark::State& state)
{
    const Shape s = shapes[state.range(0)];
    const int threads = static_cast<int>(state.range(1));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    TotalVolume volume(s.sx, s.sy, s.sz, 1, 1, 1, Util::Vector3D(),
                       siliconBelow(s, s.sz / 2, false));
    Floors::sweepCells(state, volume, slabsFor(s.sx, threads));
}

BENCHMARK(BM_EtchStripes)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImplantDefaults)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OxidizeForTime)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFloor)
    ->ArgsProduct({{0, 1, 2}, {1, 8}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sweep)->ArgsProduct({{0, 1, 2}, {1, 8}})->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The catalogues live in the home folder; keep the user's own untouched.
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
