// The whole interactive step in the running program: a shown main window
// holding a 256 x 256 x 128 substrate (silicon below z = 64), the isotropic
// deposition of thickness 10 started through its operation id, its options
// dialog answered, and the time from the OK click to "Operation finished."
// and the repaint of the view that follows it. Run by hand on a display,
// e.g. under a private virtual X server with Mesa's software renderer:
//   Xvfb -displayfd 3 -screen 0 1600x1200x24 3>display &   (then DISPLAY=:N)
//   LIBGL_ALWAYS_SOFTWARE=1 build/bench/bench_interactive_step [repetitions]
// For each thread count (1 and the machine's) it prints, per repetition:
//   whole_ms    OK clicked to the end of the repaint after the closing line,
//   before_ms   OK clicked to the first update notification of the step
//               (the dialog closing, the records, the simulation and the
//               surface rebuild),
//   frames_ms   the paints of the view from the OK click on, and their
//               number,
//   sim_ms      the simulation alone on the same cells in the same process:
//               the mean of one run just before the step and one just after
//               (both in brackets), since one thread's speed drifts within
//               seconds on a shared machine,
//   records_ms  and rebuild_ms: the undo and redo records and the surface
//               rebuild of those simulations (means), as the step takes them
//               (the files written during the rebuild; records_ms is the
//               time outside it),
//   other_ms    whole_ms less the simulation, records, rebuild and frames;
//               the phases timed alone run on a volume of their own, whose
//               fresh pages and scratch files make them slower than inside
//               the step on a loaded machine, so this can come out below 0,
//   ratio       whole_ms / sim_ms,
//   faults      the page faults of the process from the menu to the end
//               (the dialog included);
// and then, per thread count, the medians of whole_ms and sim_ms, their
// ratio, and the range and median of the ratios.

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Core/Operations/cellchangelog.h"
#include "Core/Operations/factoryids.h"
#include "Core/Operations/volumesnapshot.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/document.h"
#include "UI/applicationcontext.h"
#include "UI/consoleinput.h"
#include "UI/mainwindow.h"
#include "UI/mainwindowpresenter.h"
#include "Util/iobserver.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include "depositionsubstrate.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Model::Automaton::TotalVolume;
using Clock = std::chrono::steady_clock;

using DepositionSubstrate::sizeX;
using DepositionSubstrate::sizeY;
using DepositionSubstrate::sizeZ;
const double thickness = 10;
const unsigned film = 3;

double ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Stamps the time of every update notification it sees.
class Stamp : public Util::IObserver
{
public:
    void notify() override { times.push_back(Clock::now()); }
    std::vector<Clock::time_point> times;
};

// Times every paint of the view: the paint event is handled inside the
// filter, between two stamps.
class PaintTimes : public QObject
{
public:
    explicit PaintTimes(QWidget* view) { view->installEventFilter(this); }
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || inside)
            return false;
        inside = true;
        const Clock::time_point start = Clock::now();
        target->event(event);
        paints.push_back({start, Clock::now()});
        inside = false;
        return true;
    }
    std::vector<std::pair<Clock::time_point, Clock::time_point>> paints;

private:
    bool inside = false;
};

// Stamps the closing line of the step.
class FinishedLine : public Util::IObserver
{
public:
    explicit FinishedLine(ConsoleInput* console) : console(console) {}
    void notify() override
    {
        const std::string line = console->getMessage();
        if (line.find(": Operation finished.") != std::string::npos)
            at = Clock::now();
    }
    ConsoleInput* console;
    Clock::time_point at;
};

struct Result
{
    double whole, before, frames, sim, records, rebuild, simBefore, simAfter;
    std::size_t repaints;
    long faults;
};

struct Phases
{
    double sim, records, rebuild;
};

// The simulation, records and rebuild of the step alone, on a volume of
// their own with the same cells, the records kept by a context of their own
// so the window's history stays as it is.
Phases phasesAlone(const std::vector<unsigned>& ids)
{
    Phases phases{};
    TotalVolume alone(sizeX, sizeY, sizeZ, 1, 1, 1, Util::Vector3D(), ids);
    // Built and drawn once before, as the window's volume was.
    alone.getPainter()->update();
    ApplicationContext scratch;
    VolumeSnapshot snapshot("IsotropicDeposition", &scratch);
    Clock::time_point start = Clock::now();
    Core::Operations::CellChangeLog* log = snapshot.startChangeLog(&alone);
    phases.records = ms(start, Clock::now());
    start = Clock::now();
    Core::Operations::IsotropicFilmDeposition deposition(&alone, {film, float(thickness)});
    deposition.setChangeLog(log);
    deposition.deposit();
    phases.sim = ms(start, Clock::now());
    // As the step takes them: the files written during the rebuild.
    start = Clock::now();
    snapshot.startRedoRecord(&alone);
    phases.records += ms(start, Clock::now());
    start = Clock::now();
    alone.getPainter()->update();
    phases.rebuild = ms(start, Clock::now());
    start = Clock::now();
    snapshot.finishRedoRecord();
    phases.records += ms(start, Clock::now());
    return phases;
}

Result runOnce(Ui::MainWindow& window, const std::vector<unsigned>& ids, Stamp& first,
               PaintTimes& view, FinishedLine& finished)
{
    ApplicationContext* context = window.getPresenter()->getApplicationContext();
    // A fresh substrate, the only object of the document.
    for (const auto& object : context->getDocument()->getObjects())
        context->getDocument()->removeObject(object);
    boost::shared_ptr<TotalVolume> volume(
        new TotalVolume(sizeX, sizeY, sizeZ, 1, 1, 1,
                        Util::Vector3D(-0.5 * sizeX, -0.5 * sizeY, -0.5 * sizeZ), ids));
    volume->getPainter()->update();
    context->getDocument()->addObject(volume);
    context->notifyUpdate();
    QApplication::processEvents();

    // A single thread's speed on this kind of machine drifts within seconds:
    // the phases are timed alone on both sides of the step.
    const Phases before = phasesAlone(ids);

    first.times.clear();
    view.paints.clear();
    Clock::time_point ok;
    bool answered = false;
    // The dialog is modal: answer it from inside its own event loop.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        dialog->findChild<QDoubleSpinBox*>("dblFilmThickness")->setValue(thickness);
        QComboBox* films = dialog->findChild<QComboBox*>("cbxFilm");
        films->setCurrentIndex(films->findData(QVariant(film)));
        answered = true;
        ok = Clock::now();
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    poll.start();
    Result result{};
    rusage usage0{};
    getrusage(RUSAGE_SELF, &usage0);
    window.getPresenter()->operationActivated(
        QString::number(Core::Operations::FactoryIds::IsotropicDeposition));
    // The repaint the step asked for is drawn once the event loop runs.
    const auto paintedAfterClosingLine = [&]() {
        return !view.paints.empty() && view.paints.back().first >= finished.at;
    };
    for (int k = 0; k < 1000 && !paintedAfterClosingLine(); ++k)
        QApplication::processEvents();
    if (!answered || first.times.empty() || !paintedAfterClosingLine()) {
        std::fprintf(stderr, "the step did not run as expected\n");
        std::exit(1);
    }

    rusage usage1{};
    getrusage(RUSAGE_SELF, &usage1);
    result.faults = usage1.ru_minflt - usage0.ru_minflt;
    // The step ends with the paint after the closing line.
    result.whole = ms(ok, view.paints.back().second);
    result.before = ms(ok, first.times.front());
    for (const auto& paint : view.paints)
        if (paint.first >= ok) {
            result.frames += ms(paint.first, paint.second);
            ++result.repaints;
        }

    // The phases alone once more, after the step: the mean of the two runs
    // on either side of the step.
    const Phases after = phasesAlone(ids);
    result.sim = (before.sim + after.sim) / 2;
    result.records = (before.records + after.records) / 2;
    result.rebuild = (before.rebuild + after.rebuild) / 2;
    result.simBefore = before.sim;
    result.simAfter = after.sim;
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The catalogues live in the home folder, the scratch files of undo and
    // redo in the working directory: keep the user's own untouched.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    QDir::setCurrent(home.path());
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    Ui::MainWindow window;
    window.resize(1024, 768);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 60000)) {
        std::fprintf(stderr, "the main window was not exposed\n");
        return 1;
    }
    ApplicationContext* context = window.getPresenter()->getApplicationContext();
    boost::shared_ptr<Stamp> first(new Stamp);
    context->getUpdateObservers()->push_front(first);
    PaintTimes paints(window.centralWidget());
    boost::shared_ptr<FinishedLine> finished(new FinishedLine(context->getConsoleInput()));
    context->getConsoleInput()->addObserver(finished);

    const std::vector<unsigned> ids = DepositionSubstrate::ids();
    for (int threads : {1, QThread::idealThreadCount()}) {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        // One step unmeasured: the first volumes of the process.
        runOnce(window, ids, *first, paints, *finished);
        std::vector<double> wholes, sims, ratios;
        for (int k = 0; k < repetitions; ++k) {
            const Result r = runOnce(window, ids, *first, paints, *finished);
            const double other = r.whole - r.sim - r.records - r.rebuild - r.frames;
            std::printf("threads %2d  whole_ms %6.1f  before_ms %6.1f  frames_ms %5.1f (%zu)  "
                        "sim_ms %6.1f (%.1f, %.1f)  records_ms %5.1f  rebuild_ms %5.1f  "
                        "other_ms %5.1f  ratio %.2f  faults %ld\n",
                        threads, r.whole, r.before, r.frames, r.repaints, r.sim, r.simBefore,
                        r.simAfter, r.records, r.rebuild, other, r.whole / r.sim, r.faults);
            std::fflush(stdout);
            wholes.push_back(r.whole);
            sims.push_back(r.sim);
            ratios.push_back(r.whole / r.sim);
        }
        std::printf("threads %2d  median whole_ms %.1f  median sim_ms %.1f  ratio of medians %.2f  "
                    "ratios %.2f-%.2f (median %.2f)\n",
                    threads, median(wholes), median(sims), median(wholes) / median(sims),
                    *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()), median(ratios));
        std::fflush(stdout);
    }
    return 0;
}
