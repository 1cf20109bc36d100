/*
 * Lets the user edit the current deposition operation through a modal dialog. notify checks the
 * operation's type first, then shows the dialog, and writes thickness and material back once it is
 * accepted.
 */
#include "UI/Operations/isotropicfilmdepositionobserver.h"

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionoperation.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/applicationcontext.h"

#include <boost/pointer_cast.hpp>

namespace Ui {
namespace Observers {

IsotropicFilmDepositionObserver::IsotropicFilmDepositionObserver(ApplicationContext* context,
                                                                 QWidget* parent, int processId)
    : context(context), parent(parent), processId(processId)
{
}

void IsotropicFilmDepositionObserver::notify()
{
    // The shared pointer keeps the operation alive while the dialog is open, even if the context
    // moves on to another. It is null for another operation type.
    const boost::shared_ptr<Core::Operations::IsotropicFilmDepositionOperation> operation =
        boost::dynamic_pointer_cast<Core::Operations::IsotropicFilmDepositionOperation>(
            context->currentOperation);
    if (!operation)
        return;
    Operations::IsotropicDepositionDialog dialog(parent, processId);
    if (dialog.exec() != QDialog::Accepted)
        return;
    operation->setThickness(static_cast<float>(dialog.getFilmThickness()));
    operation->setMaterial(dialog.getMaterialId());
}

} // namespace Observers
} // namespace Ui
