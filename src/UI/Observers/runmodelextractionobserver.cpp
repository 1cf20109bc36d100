/*
 * Opens a modeless dialog on notify() and closes it through a second observer, registered with the
 * operation at construction.
 */
#include "UI/Observers/runmodelextractionobserver.h"

#include "Core/Operations/ModelExtraction/runmodelextraction.h"
#include "UI/Observers/destroymodelextractiondialogobserver.h"
#include "UI/Operations/extractmodeldialog.h"

#include <boost/make_shared.hpp>

namespace Ui {
namespace Observers {

RunModelExtractionObserver::RunModelExtractionObserver(
    ApplicationContext* context, QWidget* mainWindow,
    Core::Operations::RunModelExtraction* operation)
    : context(context), mainWindow(mainWindow), operation(operation)
{
    // The helper keeps a plain pointer to this object, so this object must outlive the helper's
    // last notification.
    operation->setDestroyDialogObserver(
        boost::make_shared<DestroyModelExtractionDialogObserver>(this));
}

void RunModelExtractionObserver::notify()
{
    dialog = new Operations::ExtractModelDialog(mainWindow, operation);
    dialog->show();
}

void RunModelExtractionObserver::closeDialog()
{
    // The pointer is null before the first notify() and after the dialog is destroyed, and then
    // there is nothing to close.
    if (dialog)
        dialog->close();
}

} // namespace Observers
} // namespace Ui
