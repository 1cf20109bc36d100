/*
 * Runs a modal dialog over a photolithography operation known only by weak pointer and writes the
 * chosen parameters back to it if the user accepts.
 */
#include "UI/Operations/photolithographyobserver.h"

#include "Core/Operations/PhotolithographyOperation/photolithographyoperation.h"
#include "UI/Operations/materialcombo.h"
#include "UI/Operations/photolithographydialog.h"

#include <utility>

namespace Ui {
namespace Observers {

PhotolithographyObserver::PhotolithographyObserver(
    boost::weak_ptr<Core::Operations::PhotolithographyOperation> operation, QWidget* parent)
    : operation(std::move(operation)), parent(parent)
{
}

void PhotolithographyObserver::notify()
{
    // The lock keeps the operation alive while exec() runs, since the dialog gets only a raw
    // pointer to it.
    const boost::shared_ptr<Core::Operations::PhotolithographyOperation> target = operation.lock();
    if (!target)
        return;
    Operations::PhotolithographyDialog dialog(parent, target.get());
    dialog.fillFilmCombo(Operations::MaterialCombo::catalogueMaterials());
    if (dialog.exec() != QDialog::Accepted)
        return;
    target->setParameters(dialog.getParameters());
}

} // namespace Observers
} // namespace Ui
