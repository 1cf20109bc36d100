/*
 * Locks the operation, shows the dialog with its current planes and applies the limits on
 * acceptance. If the operation is already gone, notify does nothing.
 */
#include "UI/Operations/cutcellvolumeobserver.h"

#include "UI/Operations/cutcellvolumedialog.h"

#include <utility>

namespace Ui {
namespace Observers {

CutCellVolumeObserver::CutCellVolumeObserver(
    boost::weak_ptr<Core::Operations::CutCellVolumeOperation> operation, QWidget* parent)
    : operation(std::move(operation)), parent(parent)
{
}

void CutCellVolumeObserver::notify()
{
    // The locked pointer keeps the operation alive while exec runs, which the dialog relies on
    // because it gets a raw pointer for its preview.
    const auto target = operation.lock();
    if (!target)
        return;
    Core::Operations::CutPlaneLimits limits;
    std::array<unsigned, 3> size{{0, 0, 0}};
    target->getPlanes(limits, size);
    Operations::CutCellVolumeDialog dialog(parent, target.get());
    dialog.setLimits(limits, size);
    if (dialog.exec() == QDialog::Accepted)
        target->apply(dialog.getLimits(), true);
}

} // namespace Observers
} // namespace Ui
