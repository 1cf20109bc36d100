/*
 * Runs the batch window modally on the volume of the current operation, when that is a
 * SelectVolumesOperation, and then walks the document's objects to remove masks.
 */
#include "UI/Observers/batchrunobserver.h"

#include "Core/Operations/selectvolumesoperation.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "UI/BatchRun/runprocessesdialog.h"
#include "UI/applicationcontext.h"

#include <boost/pointer_cast.hpp>

namespace Ui {
namespace Observers {

BatchRunObserver::BatchRunObserver(ApplicationContext* context, QWidget* parent)
    : context(context), parent(parent)
{
}

void BatchRunObserver::notify()
{
    const boost::shared_ptr<Core::Operations::SelectVolumesOperation> operation =
        boost::dynamic_pointer_cast<Core::Operations::SelectVolumesOperation>(
            context->currentOperation);
    // The cast gives null for an operation of another type or for none, and no window opens then.
    if (!operation)
        return;
    {
        RunProcessesDialog dialog(parent, operation->getVolume(), context);
        // Blocks until the window closes, so the loop below also sees volumes that batch steps
        // added to the document.
        dialog.exec();
        // The photolithography dialog may have left previews on any volume.
        for (const boost::shared_ptr<Model::Object>& object :
             context->getDocument()->getObjects()) {
            const boost::shared_ptr<Model::Automaton::TotalVolume> volume =
                boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
            if (!volume)
                continue;
            volume->clearBottomMask();
            volume->clearTopMask();
            volume->getPainter()->update();
        }
    }
}

} // namespace Observers
} // namespace Ui
