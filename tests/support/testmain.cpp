// Entry point of every test program. Each process runs with HOME and the
// working directory set to fresh temporary folders, so that no test reads or
// writes the user's real home (where the catalogues live) or the source tree.

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef FABRISCA_GUI_TEST
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_THREAD__)
// Qt is not built with ThreadSanitizer, so the allocations and condition
// variables its thread pool uses internally, and the futex-based mutexes that
// order them, are invisible to it and show up as races between Qt's own
// calls. Ignoring interceptor calls made from uninstrumented libraries drops
// exactly those; every access in this program's own code is still checked.
extern "C" const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
#endif

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + "/fabrisca-home-XXXXXX");
    QTemporaryDir work(QDir::tempPath() + "/fabrisca-work-XXXXXX");
    if (!home.isValid() || !work.isValid()) {
        std::fprintf(stderr, "cannot create temporary folders for the test run\n");
        return 2;
    }
    qputenv("HOME", home.path().toLocal8Bit());
    if (!QDir::setCurrent(work.path())) {
        std::fprintf(stderr, "cannot enter the temporary working folder\n");
        return 2;
    }

    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
