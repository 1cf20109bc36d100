/*
 * Builds the process state in order, home folder before Qt application, and runs the benchmarks
 * while both are alive.
 */
#include "benchmain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace BenchMain {

int run(int argc, char** argv, Application application)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    std::unique_ptr<QCoreApplication> app;
    // QGuiApplication would abort the process if it found no display to connect to.
    if (application == Application::Core ||
        (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")))
        app.reset(new QCoreApplication(argc, argv));
    else
        app.reset(new QGuiApplication(argc, argv));
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so an argument left over ends the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

} // namespace BenchMain
