// Surface rebuilds of the cell-volume painter, against a plain pass over the
// same cell array at the same thread count, and the drawing of the surface
// from vertex arrays against face-by-face drawing. The drawing benchmarks need
// a display (run under xvfb-run) and skip without one.

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Materials/materialfactory.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include "floors.h"
#include "heapcounter.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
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

// A 256 x 256 x 128 volume, silicon below z = 64, after a P-type doping
// from its top: every silicon cell within 48 cells of the surface holds a
// count that falls with depth, with cell-to-cell noise, in its staying
// counter.
TotalVolume& dopedBoxVolume()
{
    static std::unique_ptr<TotalVolume> volume;
    if (!volume) {
        const unsigned sx = 256, sy = 256, sz = 128;
        std::vector<unsigned> ids(std::size_t(sx) * sy * sz);
        for (std::size_t i = 0; i < ids.size(); ++i)
            ids[i] = (i % sz) < sz / 2 ? 1u : 0u;
        volume.reset(new TotalVolume(sx, sy, sz, 1, 1, 1, Util::Vector3D(), ids));
        std::uint32_t* counters = volume->getOrCreateParticleCountField(
            QStringLiteral("Random Walk Particle Count Type P"));
        std::uint32_t noise = 12345;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const unsigned z = unsigned(i % sz);
            if (ids[i] == 0 || z + 48 < sz / 2)
                continue;
            noise = noise * 1664525u + 1013904223u;
            const unsigned depth = sz / 2 - 1 - z;
            counters[i * TotalVolume::particleCountersPerCell + 6] =
                (48 - depth) * 20 + (noise >> 27);
        }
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

void rebuild(benchmark::State& state, TotalVolume& volume, int mode = 0)
{
    const int threads = int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    TotalVolumePainter* painter = volume.getPainter();
    painter->setRenderMode(mode);
    // Start from a painter without faces, so the peak shows one rebuild.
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
    state.counters["peak_MiB"] = double(HeapCounter::peakBytes() - baseline) / (1 << 20);
    state.counters["kept_MiB"] = (double(HeapCounter::liveBytes()) - double(baseline)) / (1 << 20);
    state.SetItemsProcessed(state.iterations() * int64_t(volume.getCellCount()));
}

void BM_UpdateBox(benchmark::State& state)
{
    rebuild(state, boxVolume());
}
BENCHMARK(BM_UpdateBox)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same in the field mode, a volume's first mode, without a field.
void BM_UpdateBoxFieldMode(benchmark::State& state)
{
    rebuild(state, boxVolume(), 3);
    boxVolume().getPainter()->setRenderMode(0);
}
BENCHMARK(BM_UpdateBoxFieldMode)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The doped box in the field mode, coloured by its counts, and in the
// cell-face mode for the ratio.
void BM_UpdateDopedBoxFieldMode(benchmark::State& state)
{
    rebuild(state, dopedBoxVolume(), 3);
    dopedBoxVolume().getPainter()->setRenderMode(0);
}
BENCHMARK(BM_UpdateDopedBoxFieldMode)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateDopedBox(benchmark::State& state)
{
    rebuild(state, dopedBoxVolume());
}
BENCHMARK(BM_UpdateDopedBox)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainPassDopedBox(benchmark::State& state)
{
    Floors::readCells(state, dopedBoxVolume());
}
BENCHMARK(BM_PlainPassDopedBox)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateTranslucentLayers(benchmark::State& state)
{
    rebuild(state, layeredVolume());
}
BENCHMARK(BM_UpdateTranslucentLayers)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: one read of every cell's material id and cut counter, in the
// same x slabs on the same pool.
void BM_PlainPassBox(benchmark::State& state)
{
    Floors::readCells(state, boxVolume());
}
BENCHMARK(BM_PlainPassBox)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// An offscreen context with a small frame buffer (so that the vertex work,
// not the fill, dominates) and the view of BM_DrawBox, for the scope of a
// benchmark; ok() is false (and the benchmark skipped) without OpenGL.
class DrawingContext
{
public:
    explicit DrawingContext(benchmark::State& state)
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            state.SkipWithError("needs a display for OpenGL");
            return;
        }
        surface.create();
        if (!context.create() || !context.makeCurrent(&surface)) {
            state.SkipWithError("no OpenGL context");
            return;
        }
        frameBuffer.reset(new QOpenGLFramebufferObject(64, 64, QOpenGLFramebufferObject::Depth));
        frameBuffer->bind();
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-300, 300, -300, 300, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(-60, 1, 0, 0);
        glRotatef(30, 0, 0, 1);
        glTranslatef(-128, -128, -64);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        ready = true;
    }
    ~DrawingContext()
    {
        if (frameBuffer)
            frameBuffer->release();
        frameBuffer.reset();
        if (ready)
            context.doneCurrent();
    }
    bool ok() const { return ready; }

private:
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> frameBuffer;
    bool ready = false;
};

void paintOnce(TotalVolumePainter* painter)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    painter->paintVolume(true, false, Util::Vector3D(0, 0, 1000));
    glFinish();
}

// Drawing the box's opaque faces: as the painter draws them, from vertex
// arrays (argument 1), and face by face in immediate mode (0); argument 2
// is the painter in the field mode (a volume's first mode), 3 the doped box
// in the field mode and 4 the doped box in the cell-face mode.
void BM_DrawBox(benchmark::State& state)
{
    DrawingContext drawing(state);
    if (!drawing.ok())
        return;
    const int which = int(state.range(0));
    TotalVolume& volume = which >= 3 ? dopedBoxVolume() : boxVolume();
    TotalVolumePainter* painter = volume.getPainter();
    painter->setRenderMode(which == 2 || which == 3 ? 3 : 0);
    const unsigned none[3] = {0, 0, 0};
    const unsigned all[3] = {volume.getSizeX(), volume.getSizeY(), volume.getSizeZ()};
    painter->setCutPlanes(none, all);
    painter->update();
    for (auto _ : state) {
        if (which >= 1) {
            paintOnce(painter);
        } else {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glBegin(GL_QUADS);
            for (const Model::Geometry::QuadFace& face : painter->getOpaqueFaces()) {
                glNormal3fv(face.getNormal());
                glColor4fv(face.getFillColor());
                for (int k = 0; k < 4; ++k)
                    glVertex3fv(face.getVertex(k));
            }
            glEnd();
            glFinish();
        }
    }
    state.counters["faces"] = double(painter->getOpaqueFaces().size());
    painter->setRenderMode(0);
}
BENCHMARK(BM_DrawBox)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first frame after a rebuild, the rebuild itself not timed: the first
// argument picks the volume and mode as in BM_DrawBox (1 to 4), the second
// the thread count of the pool.
void BM_FirstFrame(benchmark::State& state)
{
    DrawingContext drawing(state);
    if (!drawing.ok())
        return;
    const int which = int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(1)));
    TotalVolume& volume = which >= 3 ? dopedBoxVolume() : boxVolume();
    TotalVolumePainter* painter = volume.getPainter();
    painter->setRenderMode(which == 2 || which == 3 ? 3 : 0);
    const unsigned none[3] = {0, 0, 0};
    const unsigned all[3] = {volume.getSizeX(), volume.getSizeY(), volume.getSizeZ()};
    painter->setCutPlanes(none, all);
    for (auto _ : state) {
        state.PauseTiming();
        painter->update();
        state.ResumeTiming();
        paintOnce(painter);
    }
    painter->setRenderMode(0);
}
BENCHMARK(BM_FirstFrame)
    ->ArgsProduct({{1, 2, 3, 4}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The catalogue lives in the home folder; keep the user's own untouched.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    // OpenGL needs a display; without one the drawing benchmarks skip.
    std::unique_ptr<QCoreApplication> app;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        app.reset(new QCoreApplication(argc, argv));
    else
        app.reset(new QGuiApplication(argc, argv));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
