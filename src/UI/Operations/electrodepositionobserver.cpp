/*
 * Shows the electrodeposition dialog for the current operation and copies the accepted values into
 * it through three setters. Cancelling changes nothing.
 */
#include "UI/Operations/electrodepositionobserver.h"

#include "Core/Operations/ElectrodepositionOperation/electrodepositionoperation.h"
#include "UI/Operations/electrodepositiondialog.h"
#include "UI/applicationcontext.h"

#include <boost/pointer_cast.hpp>

namespace Ui {
namespace Observers {

ElectrodepositionObserver::ElectrodepositionObserver(ApplicationContext* context, QWidget* parent)
    : context(context), parent(parent)
{
}

void ElectrodepositionObserver::notify()
{
    // An absent operation or one of another type casts to null and ends the call before a dialog
    // is built. Otherwise this shared pointer keeps the operation alive until the setters have
    // run, even if the context changes meanwhile.
    const boost::shared_ptr<Core::Operations::ElectrodepositionOperation> operation =
        boost::dynamic_pointer_cast<Core::Operations::ElectrodepositionOperation>(
            context->currentOperation);
    if (!operation)
        return;
    Operations::ElectrodepositionDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    operation->setThickness(static_cast<float>(dialog.getFilmThickness()));
    operation->setDepositedMaterial(dialog.getMaterialId());
    operation->setConductingMaterial(dialog.getConductingMaterialId());
}

} // namespace Observers
} // namespace Ui
