/*
 * Shows the doping dialog for the current operation and, on acceptance, writes depth and material
 * into it. A cancelled dialog leaves the operation untouched.
 */
#include "UI/Operations/dopingoptionsobserver.h"

#include "Core/Operations/DopingOperation/dopingoperation.h"
#include "UI/Operations/dopingoptionsdialog.h"
#include "UI/applicationcontext.h"

#include <boost/pointer_cast.hpp>

namespace Ui {
namespace Observers {

DopingOptionsObserver::DopingOptionsObserver(ApplicationContext* context, QWidget* parent)
    : context(context), parent(parent)
{
}

void DopingOptionsObserver::notify()
{
    // The cast gives null both when there is no current operation and when it is of another type,
    // so no dialog opens then. The local shared pointer holds the operation during exec.
    const boost::shared_ptr<Core::Operations::DopingOperation> operation =
        boost::dynamic_pointer_cast<Core::Operations::DopingOperation>(context->currentOperation);
    if (!operation)
        return;
    Operations::DopingOptionsDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    operation->setDepth(dialog.getDopingDepth());
    operation->setDopedMaterial(dialog.getMaterialId());
}

} // namespace Observers
} // namespace Ui
