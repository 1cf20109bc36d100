/*
 * Builds a new main window, reads the last opened file into that window's own context, and then
 * titles and shows it.
 */
#include "UI/Observers/documentopenedobserver.h"

#include "Core/Operations/documentfile.h"
#include "Core/Operations/opendocumentoperation.h"
#include "Model/document.h"
#include "UI/documentfiledialogs.h"
#include "UI/mainwindow.h"

namespace Ui {
namespace Observers {

void DocumentOpenedObserver::notify()
{
    // The window deletes itself when it is closed.
    MainWindow* window = new MainWindow(nullptr);
    ApplicationContext* context = window->getPresenter()->getApplicationContext();
    Core::Operations::loadDocumentFromFile(
        Core::Operations::OpenDocumentOperation::getLastOpenedFileName(), context,
        DocumentFileDialogs::getInstance().get());
    // The title comes after the load because it is taken from the file name the document holds by
    // then.
    window->setWindowTitle(
        Core::Operations::documentWindowTitle(context->getDocument()->getFileName()));
    window->showMaximized();
}

} // namespace Observers
} // namespace Ui
