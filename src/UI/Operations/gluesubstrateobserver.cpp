/*
 * Passes the operation's size and shift limits to the gluing dialog and hands accepted parameters
 * back. An expired operation ends the call before a dialog appears.
 */
#include "UI/Operations/gluesubstrateobserver.h"

#include "Core/Operations/GlueSubstrateOperation/gluesubstrateoperation.h"
#include "UI/Operations/gluesubstratedialog.h"

#include <utility>

namespace Ui {
namespace Observers {

GlueSubstrateObserver::GlueSubstrateObserver(
    boost::weak_ptr<Core::Operations::GlueSubstrateOperation> operation, QWidget* parent)
    : operation(std::move(operation)), parent(parent)
{
}

void GlueSubstrateObserver::notify()
{
    const auto target = operation.lock();
    if (!target)
        return;
    Operations::GlueSubstrateDialog dialog(parent);
    // The final X and Y sizes serve as minima for boxes that get locked, while Z takes a separate
    // minimum because the user may increase it.
    dialog.setLimits(target->getFinalSizeX(), target->getFinalSizeY(), target->getMinimumSizeZ(),
                     target->getMaxDisplacementX(), target->getMaxDisplacementY());
    if (dialog.exec() != QDialog::Accepted)
        return;
    target->setParameters(dialog.getParameters());
}

} // namespace Observers
} // namespace Ui
