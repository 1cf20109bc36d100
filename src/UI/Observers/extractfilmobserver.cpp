/*
 * Asks for a material and an invert flag and passes both to the current ExtractFilm operation.
 */
#include "UI/Observers/extractfilmobserver.h"

#include "Core/Operations/extractfilm.h"
#include "Model/Materials/materialfactory.h"
#include "UI/Operations/extractfilmdialog.h"
#include "UI/applicationcontext.h"

#include <boost/pointer_cast.hpp>

namespace Ui {
namespace Observers {

ExtractFilmObserver::ExtractFilmObserver(ApplicationContext* context, QWidget* mainWindow)
    : context(context), mainWindow(mainWindow)
{
}

void ExtractFilmObserver::notify()
{
    const boost::shared_ptr<Core::Operations::ExtractFilm> operation =
        boost::dynamic_pointer_cast<Core::Operations::ExtractFilm>(context->currentOperation);
    if (!operation)
        return;
    Operations::ExtractFilmDialog dialog(mainWindow);
    // The materials come from the shared factory and must be in the dialog before exec() lets the
    // user choose.
    dialog.setMaterials(Model::Materials::MaterialFactory::getInstance()->getMaterials());
    // Both setters run only after acceptance, so a rejected choice leaves neither value changed
    // here.
    if (dialog.exec() != QDialog::Accepted)
        return;
    operation->setMaterialId(dialog.getMaterialId());
    operation->setInvert(dialog.isInvertChecked());
}

} // namespace Observers
} // namespace Ui
