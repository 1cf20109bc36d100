/*
 * Opens the mask dialog for an operation it does not own, and does nothing once that operation is
 * gone.
 */
#include "UI/Operations/maskedcutobserver.h"

#include "UI/Operations/maskedcutoptionsdialog.h"

#include <utility>

namespace Ui {
namespace Observers {

MaskedCutObserver::MaskedCutObserver(
    boost::weak_ptr<Core::Operations::MaskedCutCellVolumeOperation> operation, QWidget* parent)
    : operation(std::move(operation)), parent(parent)
{
}

void MaskedCutObserver::notify()
{
    // Keeps the operation alive while the dialog works on its raw pointer.
    const auto target = operation.lock();
    if (!target)
        return;
    Operations::MaskedCutOptionsDialog dialog(parent, target.get());
    if (dialog.exec() == QDialog::Accepted)
        target->setMask(dialog.getParameters());
}

} // namespace Observers
} // namespace Ui
