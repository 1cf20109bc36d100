// Frame time of the 3-D view: a 256 x 256 x 256 cell volume whose lower half
// is a 256 x 256 x 128 box of silicon, drawn in a 1024 x 768 view while the
// camera turns. BM_RotateRough: the same box with a rough top (a one-cell
// pillar on every other column, chosen at random). BM_RotateDeposited: the
// 256 x 256 x 128 substrate after the isotropic deposition of thickness 10.
// BM_GridFrame: a small substrate with the ground grid off and on.
// The argument 1 draws the merged quads, 0 every cell face (as before they
// were merged), in the same run. Run it on a display, e.g. under
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1600x1200x24" bench_view
// for Mesa's software renderer.

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/document.h"
#include "UI/glwidget.h"
#include "UI/mainwindowpresenter.h"

#include <GL/gl.h>
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using Model::Automaton::TotalVolume;

constexpr unsigned side = 256;

enum class Kind
{
    Empty,
    Box,
    Rough,
    Deposited,
    // A 64 x 64 x 32 box of silicon, drawn in a moment.
    Substrate
};

// One main window's view with the document holding the box, or nothing.
struct Scene
{
    explicit Scene(Kind kind)
    {
        const bool withBox = kind != Kind::Empty;
        view = new Ui::GLWidget(&window, presenter);
        window.setCentralWidget(view);
        window.resize(1024, 768);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            std::fprintf(stderr, "the view's window was not exposed\n");
        if (kind == Kind::Substrate) {
            constexpr unsigned small = 64;
            volume.reset(
                new TotalVolume(small, small, small / 2, 1, 1, 1,
                                Util::Vector3D(-0.5 * small, -0.5 * small, -0.25 * small),
                                std::vector<unsigned>(std::size_t(small) * small * small / 2, 1)));
            volume->getPainter()->update();
            presenter.getDocument()->addObject(volume);
        } else if (withBox) {
            const unsigned height = kind == Kind::Deposited ? side / 2 : side;
            std::vector<unsigned> ids(std::size_t(side) * side * height, 0);
            std::mt19937 engine(2024);
            std::bernoulli_distribution pillar(0.5);
            for (std::size_t column = 0; column < std::size_t(side) * side; ++column) {
                for (unsigned z = 0; z < height / 2; ++z)
                    ids[column * height + z] = 1;
                if (kind == Kind::Rough && pillar(engine))
                    ids[column * height + height / 2] = 1;
            }
            volume.reset(new TotalVolume(side, side, height, 1, 1, 1,
                                         Util::Vector3D(-0.5 * side, -0.5 * side, -0.5 * height),
                                         ids));
            if (kind == Kind::Deposited) {
                Core::Operations::IsotropicFilmDeposition deposition(volume.get(), {3, 10});
                deposition.deposit();
            }
            volume->getPainter()->update();
            presenter.getDocument()->addObject(volume);
        }
        view->setZoom(0.5);
        view->updateGL();
    }

    // Repaints and waits until the frame is drawn.
    void frame()
    {
        view->updateGL();
        if (view->makeViewCurrent())
            glFinish();
    }

    QMainWindow window;
    Ui::MainWindowPresenter presenter{&window};
    Ui::GLWidget* view;
    boost::shared_ptr<TotalVolume> volume;
};

// Built on first use and freed before the application object goes.
std::unique_ptr<Scene> scenes[5];

Scene& scene(Kind kind)
{
    std::unique_ptr<Scene>& built = scenes[int(kind)];
    if (!built)
        built.reset(new Scene(kind));
    return *built;
}

Scene& boxScene()
{
    return scene(Kind::Box);
}

Scene& emptyScene()
{
    return scene(Kind::Empty);
}

// Whole-degree turns through the main window's path (setRotation repaints).
void rotations(benchmark::State& state, Scene& scene)
{
    int step = 0;
    for (auto _ : state) {
        scene.view->setRotation(-60 + (step % 40), 0, 30 + 7 * step);
        if (scene.view->makeViewCurrent())
            glFinish();
        ++step;
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (scene.volume) {
        state.counters["faces"] = double(scene.volume->getPainter()->getOpaqueFaces().size());
        state.counters["merged_quads"] =
            double(scene.volume->getPainter()->getMergedOpaqueFaces().size());
    }
}

// Turns with the merged quads (argument 1) or every cell face (0).
void mergedOrNot(benchmark::State& state, Scene& scene)
{
    scene.volume->getPainter()->setMergedFacesDrawn(state.range(0) != 0);
    rotations(state, scene);
    scene.volume->getPainter()->setMergedFacesDrawn(true);
}

void BM_RotateBox(benchmark::State& state)
{
    mergedOrNot(state, boxScene());
}
BENCHMARK(BM_RotateBox)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

void BM_RotateRough(benchmark::State& state)
{
    mergedOrNot(state, scene(Kind::Rough));
}
BENCHMARK(BM_RotateRough)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

void BM_RotateDeposited(benchmark::State& state)
{
    mergedOrNot(state, scene(Kind::Deposited));
}
BENCHMARK(BM_RotateDeposited)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(5);

// The floor: background, axes and nothing else.
void BM_RotateEmpty(benchmark::State& state)
{
    rotations(state, emptyScene());
}
BENCHMARK(BM_RotateEmpty)->Unit(benchmark::kMillisecond)->UseRealTime();

// One repaint of a small substrate with the grid off (argument 0), on at its
// default spacing 10 (1) and on at 0.0001 (2), which asks for six million
// lines across the grid's 600 units: drawn at the finest spacing that keeps
// to a hundred lines along each axis.
void BM_GridFrame(benchmark::State& state)
{
    Scene& shown = scene(Kind::Substrate);
    shown.view->setRenderGrid(state.range(0) != 0);
    shown.view->getGrid().setSpacing(state.range(0) == 2 ? 0.0001f : 10.0f);
    for (auto _ : state)
        shown.frame();
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    shown.view->setRenderGrid(false);
    shown.view->getGrid().setSpacing(10.0f);
}
BENCHMARK(BM_GridFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A left drag in circles: every move turns the camera and repaints.
void BM_DragBox(benchmark::State& state)
{
    Scene& scene = boxScene();
    const QPoint centre(scene.view->width() / 2, scene.view->height() / 2);
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                    Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(scene.view, &event);
    };
    send(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        const QPoint at = centre + QPoint((step % 16) * 8 - 64, ((step / 16) % 8) * 6 - 24);
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        if (scene.view->makeViewCurrent())
            glFinish();
        ++step;
    }
    send(QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DragBox)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

} // namespace

int main(int argc, char** argv)
{
    // The catalogue lives in the home folder; keep the user's own untouched.
    QTemporaryDir home;
    QTemporaryDir work;
    if (!home.isValid() || !work.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    // The presenter's undo and redo scratch files go to the working folder.
    QDir::setCurrent(work.path());
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "bench_view needs a display (run it under xvfb-run)\n");
        return 2;
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    for (std::unique_ptr<Scene>& built : scenes)
        built.reset();
    return 0;
}
