#pragma once

// The main() shared by benchmarks that need nothing more of the process
// than a home folder of their own and a Qt application.
namespace BenchMain {

enum class Application
{
    // QCoreApplication.
    Core,
    // QGuiApplication when there is a display, else QCoreApplication (the
    // drawing benchmarks then skip).
    GuiWhenDisplayed,
};

// Points HOME at a temporary folder (the catalogues live there: the user's
// own stay untouched), makes the application and runs the benchmarks the
// command line asks for. Returns main()'s exit code.
int run(int argc, char** argv, Application application);

} // namespace BenchMain
