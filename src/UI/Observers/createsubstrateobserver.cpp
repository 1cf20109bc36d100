/*
 * Asks the user for a substrate's material, sizes and position, then passes them to the current
 * CreateSubstrateOperation in one call, setSphere or setBox according to the shape chosen.
 */
#include "UI/Observers/createsubstrateobserver.h"

#include "Core/Operations/createsubstrateoperation.h"
#include "Model/Materials/materialfactory.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/applicationcontext.h"

#include <boost/pointer_cast.hpp>

namespace Ui {
namespace Observers {

CreateSubstrateObserver::CreateSubstrateObserver(ApplicationContext* context, QWidget* parent)
    : context(context), parent(parent)
{
}

void CreateSubstrateObserver::notify()
{
    const boost::shared_ptr<Core::Operations::CreateSubstrateOperation> operation =
        boost::dynamic_pointer_cast<Core::Operations::CreateSubstrateOperation>(
            context->currentOperation);
    if (!operation)
        return;
    Operations::CreateSubstrateDialog dialog(parent);
    // The list is filled before exec(), since the user picks from it while the dialog runs.
    dialog.fillMaterials(Model::Materials::MaterialFactory::getInstance()->getMaterials());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A sphere is placed by its centre and radius, a box by its displacement and three side
    // lengths. Both calls also take the material, the total volume size and the volume corner.
    if (dialog.isSphericalSubstrate()) {
        unsigned x = 0, y = 0, z = 0;
        dialog.getSubstrateCenter(x, y, z);
        operation->setSphere(dialog.getMaterialId(), dialog.getTotalWidth(),
                             dialog.getTotalLength(), dialog.getTotalHeight(),
                             dialog.getVolumeCorner(), x, y, z, dialog.getSubstrateRadius());
    } else {
        unsigned x = 0, y = 0, z = 0;
        dialog.getSubstrateDisplacement(x, y, z);
        operation->setBox(dialog.getMaterialId(), dialog.getTotalWidth(), dialog.getTotalLength(),
                          dialog.getTotalHeight(), dialog.getVolumeCorner(), x, y, z,
                          dialog.getSubstrateWidth(), dialog.getSubstrateLength(),
                          dialog.getSubstrateHeight());
    }
}

} // namespace Observers
} // namespace Ui
