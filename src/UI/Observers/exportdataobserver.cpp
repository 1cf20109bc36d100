/*
 * Lets the user choose a property of the operation's volume and a target file, and passes both to
 * the current ExportDataOperation.
 */
#include "UI/Observers/exportdataobserver.h"

#include "Core/Operations/ExportData/exportdataoperation.h"
#include "Model/Automaton/totalvolume.h"
#include "UI/Operations/exportdatadialog.h"
#include "UI/applicationcontext.h"

#include <boost/pointer_cast.hpp>

namespace Ui {
namespace Observers {

ExportDataObserver::ExportDataObserver(ApplicationContext* context, QWidget* mainWindow)
    : context(context), mainWindow(mainWindow)
{
}

void ExportDataObserver::notify()
{
    const boost::shared_ptr<Core::Operations::ExportDataOperation> operation =
        boost::dynamic_pointer_cast<Core::Operations::ExportDataOperation>(
            context->currentOperation);
    // The volume is needed before the dialog can be built, because its property names are handed
    // to the constructor; without a volume no dialog appears.
    if (!operation || !operation->getVolume())
        return;
    Operations::ExportDataDialog dialog(mainWindow, operation->getVolume()->getPropertyNames());
    if (dialog.exec() != QDialog::Accepted)
        return;
    operation->setDataName(dialog.getDataName());
    operation->setFileName(dialog.getFileName());
}

} // namespace Observers
} // namespace Ui
