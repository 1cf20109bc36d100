#include "UI/mainwindow.h"
#include "UI/startup.h"
#include "UI/waitcursor.h"
#include "UI/windowicon.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    Ui::initialiseProcessState();

    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(Ui::loadWindowIconPixmap()));
    Ui::installWaitCursor();

    // The window deletes itself when closed; the loop ends with the last one.
    Ui::MainWindow* window = new Ui::MainWindow;
    window->showMaximized();
    return app.exec();
}
