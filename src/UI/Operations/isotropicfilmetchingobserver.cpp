/*
 * Edits the current etching operation through a modal dialog whose title and materials come from a
 * catalogue process. The operation is changed after acceptance and not before, so cancelling
 * leaves its depth and material as they were.
 */
#include "UI/Operations/isotropicfilmetchingobserver.h"

#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetchingoperation.h"
#include "Model/Process/processfactory.h"
#include "UI/Operations/isotropicetchingdialog.h"
#include "UI/applicationcontext.h"

#include <boost/pointer_cast.hpp>

namespace Ui {
namespace Observers {

IsotropicFilmEtchingObserver::IsotropicFilmEtchingObserver(ApplicationContext* context,
                                                           QWidget* parent)
    : context(context), parent(parent)
{
}

void IsotropicFilmEtchingObserver::notify()
{
    // Null when the current operation is of another type; then no dialog appears.
    const boost::shared_ptr<Core::Operations::IsotropicFilmEtchingOperation> operation =
        boost::dynamic_pointer_cast<Core::Operations::IsotropicFilmEtchingOperation>(
            context->currentOperation);
    if (!operation)
        return;
    // Looked up on each call and not cached by the observer.
    const Model::Process::Process process =
        Model::Process::ProcessFactory::getInstance()->getProcess(10);
    Operations::IsotropicEtchingDialog dialog(process, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    operation->setDepth(static_cast<float>(dialog.getEtchDepth()));
    operation->setMaterial(dialog.getMaterialId());
}

} // namespace Observers
} // namespace Ui
