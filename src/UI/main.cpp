#include "UI/startup.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    Ui::initialiseProcessState();

    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Fabrisca");
    window.showMaximized();
    return app.exec();
}
