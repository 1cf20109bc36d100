// A ten-step process list on a 256 x 256 x 128 volume (substrate, five
// depositions and etches, vapour deposition, photolithography, doping and a
// Save Image step), run as a batch run
// runs it: one executor per step on a pool task, the Save Image step
// answered on the main thread through the blocking queued call, which
// rebuilds the volume's surfaces there. Against it, the same steps run one
// by one: each simulation constructed and run directly, the substrate built
// from its description, the surface rebuilt, each timed alone.
//
// Counters per iteration:
//   batch_ms     the whole list, from the first step to the last,
//   steps_ms     the sum of the same steps run one by one,
//   overhead_pct (batch_ms - steps_ms) / batch_ms * 100: what the batch adds
//                outside the simulations (parameter reads, the registry, the
//                hand-over to the main thread).
// Both run on a pool task, as the batch worker does; with one pool thread
// that task runs every slab itself.
// The argument is the thread count of the global pool.

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdeposition.h"
#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetching.h"
#include "Core/Operations/DopingOperation/dopingoperation.h"
#include "Core/Operations/DopingOperation/simpledoping.h"
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetching.h"
#include "Core/Operations/PhotolithographyOperation/photolithography.h"
#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordeposition.h"
#include "Core/Operations/substrateblueprint.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "UI/BatchRun/batchrunhost.h"
#include "UI/BatchRun/processdata.h"
#include "UI/BatchRun/processexecutor.h"
#include "UI/applicationcontext.h"

#include <QDir>
#include <QEventLoop>
#include <QObject>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include "benchmain.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <vector>

namespace {

using Model::Automaton::TotalVolume;
using Ui::ProcessData;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The batch window's part of a run: the new volume, and the surface rebuild
// of the Save Image step on the thread the host lives on.
class BenchHost : public QObject, public Ui::BatchRunHost
{
public:
    void setCellVolume(const boost::shared_ptr<TotalVolume>& created) override { volume = created; }

    boost::shared_ptr<TotalVolume> volume;

protected:
    bool updateGeometry(QString) override
    {
        if (volume)
            volume->getPainter()->update();
        return true;
    }
};

ProcessData step(int type, const std::map<QString, QVariant>& parameters)
{
    ProcessData data(type);
    for (const auto& parameter : parameters)
        data.setProcessParameter(parameter.first, parameter.second, true);
    return data;
}

const unsigned sizeX = 256, sizeY = 256, sizeZ = 128;

// A top mask of stripes 16 columns wide along y, one byte per bit.
ProcessData::ByteVector stripes()
{
    ProcessData::ByteVector bytes(std::size_t(sizeX) * sizeY);
    for (unsigned x = 0; x < sizeX; ++x)
        for (unsigned y = 0; y < sizeY; ++y)
            bytes[std::size_t(x) * sizeY + y] = (x / 16) % 2;
    return bytes;
}

std::vector<bool> stripeBits()
{
    std::vector<bool> bits;
    for (unsigned char byte : stripes())
        bits.push_back(byte != 0);
    return bits;
}

// Silicon below z = 64.
std::vector<ProcessData> list()
{
    return {
        step(11, {{"Material_Id", 1u},
                  {"Lower Left Front Corner", QVariant::fromValue(Util::Vector3D())},
                  {"Volume Size X", sizeX},
                  {"Volume Size Y", sizeY},
                  {"Volume Size Z", sizeZ},
                  {"SphericalSubstrate", false},
                  {"Substrate Size X", sizeX},
                  {"Substrate Size Y", sizeY},
                  {"Substrate Size Z", sizeZ / 2},
                  {"Substrate Delta X", 0u},
                  {"Substrate Delta Y", 0u},
                  {"Substrate Delta Z", 0u}}),
        step(4, {{"Material_Id", 3u}, {"Thickness", 4.0}}),
        step(16, {{"Material_Id", 4u}, {"Film Thickness", 3.0}}),
        step(
            17,
            {{"Material_Id", 16u}, {"Film Thickness", 4.0}, {"Horizontal to Vertical Ratio", 0.5}}),
        step(5, {{"Material_Id", 16u}, {"Depth", 2.0}}),
        step(18, {{"Material_Id", 4u}, {"Etch Depth", 3.0}, {"Horizontal to Vertical Ratio", 0.5}}),
        step(12, {{"Material_Id", 9u},
                  {"Thickness", 2.0},
                  {"Horizontal to Vertical Ratio", 0.5},
                  {"DepositOn", 1}}),
        step(0, {{"Material_Id", 9u},
                 {"Top Mask", QVariant::fromValue(stripes())},
                 {"Top Mask Width", sizeX},
                 {"Top Mask Height", sizeY},
                 {"Bottom Mask", QVariant::fromValue(ProcessData::ByteVector())},
                 {"Bottom Mask Width", 0u},
                 {"Bottom Mask Height", 0u}}),
        step(8, {{"Doping Depth", 2.0f}, {"Doped Material_Id", 14u}}),
        step(10, {{"Filename", QString()}}),
    };
}

// The same steps, each run directly and timed alone.
double stepsOneByOne()
{
    using namespace Core::Operations;
    double total = 0;
    auto start = Clock::now();
    SubstrateBlueprint substrate = SubstrateBlueprint::box(1, sizeX, sizeY, sizeZ, Util::Vector3D(),
                                                           0, 0, 0, sizeX, sizeY, sizeZ / 2);
    boost::shared_ptr<TotalVolume> volume = substrate.buildVolume();
    total += millisecondsSince(start);
    const auto timed = [&](const std::function<void()>& run) {
        const auto begin = Clock::now();
        run();
        total += millisecondsSince(begin);
    };
    TotalVolume* v = volume.get();
    timed([&] { IsotropicFilmDeposition(v, {3, 4.0f}).simulate(); });
    timed([&] { IsotropicFilmDeposition(v, {4, 3.0f}).simulate(); });
    timed([&] { AnisotropicFilmDeposition(v, {16, 4.0f, 0.5f}).simulate(); });
    timed([&] { IsotropicFilmEtching(v, {16, 2.0f}).simulate(); });
    timed([&] { AnisotropicFilmEtching(v, {4, 3.0f, 0.5f}).simulate(); });
    SimplePhysicalVaporDepositionParameters pvd;
    pvd.material = 9;
    pvd.thickness = 2.0f;
    pvd.horizontalRatio = 0.5f;
    pvd.depositOn = 1;
    timed([&] { SimplePhysicalVaporDeposition(v, pvd).simulate(); });
    PhotolithographyParameters lithography;
    lithography.material = 9;
    lithography.topMask.bits = stripeBits();
    lithography.topMask.width = int(sizeX);
    lithography.topMask.height = int(sizeY);
    timed([&] { Photolithography(v, lithography).simulate(); });
    timed([&] {
        SimpleDopingParameters doping{14, 2.0f, DopingOperation::getDopableMaterials()};
        SimpleDoping(v, doping).simulate();
    });
    timed([&] { v->getPainter()->update(); });
    return total;
}

void BM_TenStepList(benchmark::State& state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(state.range(0)));
    QTemporaryDir scratch;
    const QString saved = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    double batchTotal = 0, stepsTotal = 0;
    for (auto _ : state) {
        ApplicationContext context;
        BenchHost host;
        const std::vector<ProcessData> steps = list();
        std::atomic<int> failed{-1};
        double batch = 0, oneByOne = 0;
        // Both runs on a pool task, as the batch worker is, so that both
        // share the pool's threads the same way; the main thread waits in
        // its event loop for the Save Image call.
        QEventLoop loop;
        QThreadPool::globalInstance()->start([&]() {
            const auto start = Clock::now();
            for (const ProcessData& s : steps) {
                const int code = Ui::ProcessExecutor(&s, host.volume, &host, &context).run();
                if (code != 0) {
                    failed = s.getProcessType();
                    break;
                }
            }
            batch = millisecondsSince(start);
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        loop.exec();
        if (failed != -1) {
            state.SkipWithError("a step of the list failed");
            break;
        }
        QThreadPool::globalInstance()->start([&]() {
            oneByOne = stepsOneByOne();
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        loop.exec();
        state.SetIterationTime(batch / 1000.0);
        batchTotal += batch;
        stepsTotal += oneByOne;
    }
    QDir::setCurrent(saved);
    const double n = static_cast<double>(state.iterations());
    state.counters["batch_ms"] = batchTotal / n;
    state.counters["steps_ms"] = stepsTotal / n;
    state.counters["overhead_pct"] = (batchTotal - stepsTotal) / batchTotal * 100.0;
}
BENCHMARK(BM_TenStepList)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6);

} // namespace

int main(int argc, char** argv)
{
    return BenchMain::run(argc, argv, BenchMain::Application::Core);
}
