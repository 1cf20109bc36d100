// One isotropic deposition step of thickness 10 on a 256 x 256 x 128
// substrate (silicon below z = 64, empty above), as the user waits for it:
//
// BM_DepositionPhases/noted and /compared: the phases of the step timed
// apart, per iteration:
//   sim_ms       the simulation (IsotropicFilmDeposition::deposit),
//   rebuild_ms   the surface rebuild (TotalVolumePainter::update),
//   records_ms   the undo and redo records of the cells: noted, taken from
//                the simulation's notes of the cells it wrote; compared,
//                the volume's ids kept before the step and compared after.
//                As in the step, the files are written while the surfaces
//                are rebuilt: this is the time the step spends on the
//                records outside the rebuild (finding the changed cells,
//                then waiting for writes that outlast the rebuild).
//   undo_kb, redo_kb  the size of the step's record in each file.
//   frame_ms     the first draw of the rebuilt volume into a 1024 x 768
//                offscreen frame, finished (glFinish); only on a display,
//                e.g. LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bench_steps for
//                Mesa's software renderer, else 0; again_ms the same
//                draw repeated, without a rebuild before it.
// BM_DepositionOperation/noted and /compared: the whole operation from its
//   start step to the end of its finish step (the three phases plus the
//   bookkeeping), with the records taken either way.
// BM_Records/new: the undo and redo records of that step as they are kept
//   now (the cells before the step kept in memory, the changed cells
//   written); BM_Records/old: the full-volume text records written before
//   (every material id of the volume as text, once per file), reproduced
//   here as the yardstick. file_mb is what one step adds to the two files.
// BM_Undo/<history>: undo of the newest of <history> steps of the same size,
//   with its surface rebuild; new: read back from the change record; old:
//   the full-volume text reader scanning past the earlier records.
// The argument is the thread count of the global pool (the last one the
// machine's thread count).

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionoperation.h"
#include "Core/Operations/cellchangelog.h"
#include "Core/Operations/volumesnapshot.h"
#include "Model/Automaton/totalvolume.h"
#include "UI/applicationcontext.h"
#include "Util/iobserver.h"

#include <GL/gl.h>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <boost/pointer_cast.hpp>

#include "benchmain.h"
#include "depositionsubstrate.h"

#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Core::Operations::IsotropicFilmDeposition;
using Core::Operations::IsotropicFilmDepositionOperation;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;
using Clock = std::chrono::steady_clock;

using DepositionSubstrate::sizeX;
using DepositionSubstrate::sizeY;
using DepositionSubstrate::sizeZ;
const float thickness = 10;
const unsigned film = 3;

void restore(TotalVolume& volume, const std::vector<unsigned>& ids)
{
    Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < ids.size(); ++i)
        cells[i].setMaterialId(ids[i]);
    volume.unlockVoxels();
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The scratch files of a context live in the working directory; keep them
// out of wherever the benchmark is started.
class ScratchFolder
{
public:
    ScratchFolder() : saved(QDir::currentPath()) { QDir::setCurrent(folder.path()); }
    ~ScratchFolder() { QDir::setCurrent(saved); }

private:
    QTemporaryDir folder;
    QString saved;
};

// An offscreen 1024 x 768 frame the volume is drawn into as the view draws
// it (the volume's painter under the fixed-function pipeline), or nothing
// without a display.
class Frame
{
public:
    Frame()
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        surface.create();
        if (!context.create() || !context.makeCurrent(&surface))
            return;
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        target.reset(new QOpenGLFramebufferObject(1024, 768, format));
        ready = target->bind();
    }

    // The draw in milliseconds, finished; 0 without a display.
    double draw(TotalVolume& volume)
    {
        if (!ready || !context.makeCurrent(&surface))
            return 0;
        const Clock::time_point start = Clock::now();
        glViewport(0, 0, 1024, 768);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-512, 512, -384, 384, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(-60, 1, 0, 0);
        glRotatef(30, 0, 0, 1);
        glTranslatef(-0.5f * sizeX, -0.5f * sizeY, -0.5f * sizeZ);
        volume.getPainter()->paintVolume(true, false, Util::Vector3D(0, -500, 500));
        glFinish();
        return millisecondsSince(start);
    }

private:
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> target;
    bool ready = false;
};

void BM_DepositionPhases(benchmark::State& state, bool noted)
{
    Frame frame;
    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(state.range(0)));
    ScratchFolder scratch;
    const std::vector<unsigned> ids = DepositionSubstrate::ids();
    TotalVolume volume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), ids);
    double simulation = 0, rebuild = 0, snapshots = 0, frames = 0, again = 0;
    double undoBytes = 0, redoBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restore(volume, ids);
        {
            // A fresh context per iteration keeps the scratch files small.
            ApplicationContext context;
            VolumeSnapshot snapshot("IsotropicDeposition", &context);
            state.ResumeTiming();

            Clock::time_point start = Clock::now();
            Core::Operations::CellChangeLog* log = nullptr;
            if (noted)
                log = snapshot.startChangeLog(&volume);
            else
                snapshot.recordUndoState(&volume);
            snapshots += millisecondsSince(start);

            start = Clock::now();
            IsotropicFilmDeposition deposition(&volume, {film, thickness});
            deposition.setChangeLog(log);
            deposition.deposit();
            simulation += millisecondsSince(start);

            // As the step takes them: the files written during the rebuild.
            start = Clock::now();
            snapshot.startRedoRecord(&volume);
            snapshots += millisecondsSince(start);

            start = Clock::now();
            volume.getPainter()->update();
            rebuild += millisecondsSince(start);

            start = Clock::now();
            if (!snapshot.finishRedoRecord())
                state.SkipWithError("the records were not written");
            snapshots += millisecondsSince(start);

            frames += frame.draw(volume);
            state.PauseTiming();
            again += frame.draw(volume);
            Model::Persistence::PersistenceRegistry* files = context.getPersistenceRegistry();
            undoBytes = double(QFileInfo(files->getUndoFilePath()).size());
            redoBytes = double(QFileInfo(files->getRedoFilePath()).size());
        }
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["sim_ms"] = simulation / n;
    state.counters["rebuild_ms"] = rebuild / n;
    state.counters["records_ms"] = snapshots / n;
    state.counters["frame_ms"] = frames / n;
    state.counters["again_ms"] = again / n;
    state.counters["undo_kb"] = undoBytes / 1024;
    state.counters["redo_kb"] = redoBytes / 1024;
}
// The deposited cells of the step, computed once.
const std::vector<unsigned>& deposited()
{
    static const std::vector<unsigned> result = [] {
        TotalVolume volume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(),
                           DepositionSubstrate::ids());
        IsotropicFilmDeposition deposition(&volume, {film, thickness});
        deposition.deposit();
        std::vector<unsigned> ids(volume.getCellCount());
        const Voxel* cells = volume.lockVoxels();
        for (std::size_t i = 0; i < ids.size(); ++i)
            ids[i] = cells[i].getMaterialId();
        volume.unlockVoxels();
        return ids;
    }();
    return result;
}

// The former record writer: every id of the volume as text after a line with
// the key and serial, appended to the file.
bool writeFullVolumeRecord(const QString& path, const QByteArray& key, int serial,
                           TotalVolume& volume)
{
    const QByteArray header = key + ' ' + QByteArray::number(serial) + '\n';
    const std::size_t cellCount = volume.getCellCount();
    std::vector<char> record(static_cast<std::size_t>(header.size()) + cellCount * 11 + 1);
    char* out = std::copy(header.constData(), header.constData() + header.size(), record.data());
    char* const limit = record.data() + record.size();
    const Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < cellCount; ++i) {
        out = std::to_chars(out, limit, cells[i].getMaterialId()).ptr;
        *out++ = ' ';
    }
    volume.unlockVoxels();
    *(out - 1) = '\n';
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const qint64 size = out - record.data();
    return file.write(record.data(), size) == size && file.flush();
}

void BM_Records(benchmark::State& state, bool fullVolume)
{
    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(state.range(0)));
    ScratchFolder scratch;
    const std::vector<unsigned> ids = DepositionSubstrate::ids();
    TotalVolume volume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), ids);
    double fileBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restore(volume, ids);
        {
            ApplicationContext context;
            VolumeSnapshot snapshot("IsotropicDeposition", &context);
            Model::Persistence::PersistenceRegistry* files = context.getPersistenceRegistry();
            state.ResumeTiming();
            if (fullVolume)
                writeFullVolumeRecord(files->getUndoFilePath(), "IsotropicDeposition", 0, volume);
            else
                snapshot.recordUndoState(&volume);
            state.PauseTiming();
            restore(volume, deposited());
            state.ResumeTiming();
            if (fullVolume)
                writeFullVolumeRecord(files->getRedoFilePath(), "IsotropicDeposition", 0, volume);
            else
                snapshot.recordRedoState(&volume);
            state.PauseTiming();
            fileBytes = double(QFileInfo(files->getUndoFilePath()).size() +
                               QFileInfo(files->getRedoFilePath()).size());
        }
        state.ResumeTiming();
    }
    state.counters["file_mb"] = fileBytes / (1 << 20);
}
BENCHMARK_CAPTURE(BM_Records, new, false)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Records, old, true)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_Undo(benchmark::State& state, bool fullVolume)
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    ScratchFolder scratch;
    const int history = static_cast<int>(state.range(0));
    const std::vector<unsigned> ids = DepositionSubstrate::ids();
    TotalVolume volume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), ids);
    ApplicationContext context;
    Model::Persistence::PersistenceRegistry* files = context.getPersistenceRegistry();
    std::vector<std::unique_ptr<VolumeSnapshot>> steps;
    for (int k = 0; k < history; ++k) {
        restore(volume, ids);
        steps.emplace_back(new VolumeSnapshot("IsotropicDeposition", &context));
        if (fullVolume)
            writeFullVolumeRecord(files->getUndoFilePath(), "IsotropicDeposition",
                                  steps.back()->getSerial(), volume);
        else
            steps.back()->recordUndoState(&volume);
        restore(volume, deposited());
        if (!fullVolume)
            steps.back()->recordRedoState(&volume);
    }
    for (auto _ : state) {
        state.PauseTiming();
        restore(volume, deposited());
        state.ResumeTiming();
        // Both with the surface rebuild that undo includes.
        if (fullVolume) {
            steps.back()->restoreFromFile(files->getUndoFilePath(), &volume);
            volume.getPainter()->update();
        } else {
            steps.back()->undo(&volume);
        }
    }
}
BENCHMARK_CAPTURE(BM_Undo, new, false)
    ->Arg(1)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Undo, old, true)
    ->Arg(1)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// One thread, eight and all: the step's runs at each.
void atThreadCounts(benchmark::internal::Benchmark* b)
{
    b->Arg(1)
        ->Arg(8)
        ->Arg(QThread::idealThreadCount())
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
}

BENCHMARK_CAPTURE(BM_DepositionPhases, noted, true)->Apply(atThreadCounts);
BENCHMARK_CAPTURE(BM_DepositionPhases, compared, false)->Apply(atThreadCounts);

// Answers the options dialog with the step's values.
class FixedAnswer : public Util::IObserver
{
public:
    explicit FixedAnswer(ApplicationContext* context) : context(context) {}
    void notify() override
    {
        auto operation = boost::dynamic_pointer_cast<IsotropicFilmDepositionOperation>(
            context->currentOperation);
        operation->setParameters({film, thickness});
    }

private:
    ApplicationContext* context;
};

void BM_DepositionOperation(benchmark::State& state, bool noted)
{
    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(state.range(0)));
    ScratchFolder scratch;
    const std::vector<unsigned> ids = DepositionSubstrate::ids();
    for (auto _ : state) {
        state.PauseTiming();
        {
            ApplicationContext context;
            boost::shared_ptr<TotalVolume> volume(
                new TotalVolume(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), ids));
            context.getDocument()->addObject(volume);
            boost::shared_ptr<IsotropicFilmDepositionOperation> operation(
                new IsotropicFilmDepositionOperation(&context, "Isotropic Deposition"));
            operation->setObserver(boost::shared_ptr<Util::IObserver>(new FixedAnswer(&context)));
            operation->setRecordFromChanges(noted);
            context.currentOperation = operation;
            state.ResumeTiming();

            operation->start();

            state.PauseTiming();
            if (context.getOperationHistory()->getUndoName().empty())
                state.SkipWithError("the step did not finish");
        }
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_DepositionOperation, noted, true)->Apply(atThreadCounts);
BENCHMARK_CAPTURE(BM_DepositionOperation, compared, false)->Apply(atThreadCounts);

} // namespace

int main(int argc, char** argv)
{
    // With a display the phases include the first frame.
    return BenchMain::run(argc, argv, BenchMain::Application::GuiWhenDisplayed);
}
