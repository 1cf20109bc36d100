/*
 * Refreshes the main window's title from its document's file name.
 */
#include "UI/Observers/documentsavedobserver.h"

#include "Core/Operations/documentfile.h"
#include "Model/document.h"
#include "UI/mainwindow.h"

namespace Ui {
namespace Observers {

DocumentSavedObserver::DocumentSavedObserver(QWidget* mainWindow) : mainWindow(mainWindow) {}

void DocumentSavedObserver::notify()
{
    // The window is stored as a plain QWidget, so a null pointer or a widget of another class
    // gives null here and no title changes.
    MainWindow* window = qobject_cast<MainWindow*>(mainWindow);
    if (!window)
        return;
    window->setWindowTitle(Core::Operations::documentWindowTitle(
        window->getPresenter()->getDocument()->getFileName()));
}

} // namespace Observers
} // namespace Ui
