/*
 * Lets the user edit an operation's visualization options in a modal dialog and writes them back
 * on acceptance.
 */
#include "UI/Operations/changetotalvolumeviewoptionsobserver.h"

#include "Model/Materials/materialfactory.h"
#include "UI/Operations/changevolumevisualizationdialog.h"

#include <utility>

namespace Ui {
namespace Observers {

ChangeTotalVolumeViewOptionsObserver::ChangeTotalVolumeViewOptionsObserver(
    boost::weak_ptr<Core::Operations::ChangeTotalVolumeVisualizationOptions> operation,
    QWidget* parent)
    : operation(std::move(operation)), parent(parent)
{
}

void ChangeTotalVolumeViewOptionsObserver::notify()
{
    // The observer does not keep the operation alive. The locked pointer does so while the dialog
    // runs, and an operation that is already gone means no dialog is shown.
    const auto target = operation.lock();
    if (!target)
        return;
    Operations::ChangeVolumeVisualizationDialog dialog(
        parent, target->getOptions(),
        Model::Materials::MaterialFactory::getInstance()->getMaterials());
    if (dialog.exec() != QDialog::Accepted)
        return;
    target->setOptions(dialog.getParameters());
}

} // namespace Observers
} // namespace Ui
