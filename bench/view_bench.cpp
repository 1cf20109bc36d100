// Frame time of the 3-D view: a 256 x 256 x 256 cell volume whose lower half
// is a 256 x 256 x 128 box of silicon, drawn in a 1024 x 768 view while the
// camera turns. Run it on a display, e.g. under
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1600x1200x24" bench_view
// for Mesa's software renderer.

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
#include <vector>

namespace {

using Model::Automaton::TotalVolume;

constexpr unsigned side = 256;

// One main window's view with the document holding the box, or nothing.
struct Scene
{
    explicit Scene(bool withBox)
    {
        view = new Ui::GLWidget(&window, presenter);
        window.setCentralWidget(view);
        window.resize(1024, 768);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            std::fprintf(stderr, "the view's window was not exposed\n");
        if (withBox) {
            std::vector<unsigned> ids(std::size_t(side) * side * side, 0);
            for (std::size_t i = 0; i < ids.size(); ++i)
                ids[i] = i % side < side / 2 ? 1 : 0;
            volume.reset(new TotalVolume(side, side, side, 1, 1, 1,
                                         Util::Vector3D(-0.5 * side, -0.5 * side, -0.5 * side),
                                         ids));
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
std::unique_ptr<Scene> box;
std::unique_ptr<Scene> empty;

Scene& boxScene()
{
    if (!box)
        box.reset(new Scene(true));
    return *box;
}

Scene& emptyScene()
{
    if (!empty)
        empty.reset(new Scene(false));
    return *empty;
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
    if (scene.volume)
        state.counters["faces"] = double(scene.volume->getPainter()->getOpaqueFaces().size());
}

void BM_RotateBox(benchmark::State& state)
{
    rotations(state, boxScene());
}
BENCHMARK(BM_RotateBox)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

// The floor: background, axes and nothing else.
void BM_RotateEmpty(benchmark::State& state)
{
    rotations(state, emptyScene());
}
BENCHMARK(BM_RotateEmpty)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    box.reset();
    empty.reset();
    return 0;
}
