// A catalogue file that start-up could not read is reported in the console
// of the first main window, which opens after the catalogues have loaded;
// later windows do not repeat it. The catalogues load once per process, so
// this program holds this one case.

#include "UI/mainwindow.h"
#include "UI/mainwindowpresenter.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

QString consoleTextOf(Ui::MainWindow& window)
{
    return window.getPresenter()
        ->getConsoleWindow()
        ->findChild<QPlainTextEdit*>("plainTextEdit")
        ->toPlainText();
}

} // namespace

TEST(StartupMessages, GoToTheFirstWindowsConsole)
{
    const QString folder = TestSupport::catalogueFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/materials.xml";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Si 2329 1.88e11\n");
    }

    std::unique_ptr<Ui::MainWindow> first(new Ui::MainWindow);
    EXPECT_EQ(consoleTextOf(*first),
              "WARNING: The material catalogue file " + path +
                  " could not be read (Start tag expected. (line 1, column 1)). It was copied "
                  "to " +
                  path + ".bak and replaced by the built-in material catalogue.");

    std::unique_ptr<Ui::MainWindow> second(new Ui::MainWindow);
    EXPECT_EQ(consoleTextOf(*second), "");
}
