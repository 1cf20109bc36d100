#include "Core/Operations/Visualization/removecutsfromvolumeoperation.h"

#include "Core/Operations/Visualization/cutcellvolume.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"

namespace Core {
namespace Operations {

RemoveCutsFromVolumeOperation::RemoveCutsFromVolumeOperation(OperationContext* context)
    : VolumeOperation<Operation>(context, "Remove Cuts", OperationIds::RemoveCuts,
                                 ": Operation Canceled!")
{
}

void RemoveCutsFromVolumeOperation::finish()
{
    if (!volumeSelected || !volume) {
        cancel();
        return;
    }
    // An empty mask spares no column.
    CutCellVolume(volume.get(), CutMask()).runClear();
    volume->setTopMask(std::vector<bool>(), 0, 0);
    volume->getPainter()->update();
    context->notifyUpdate();
    printMessage(": Cut planes changed.");
    context->resetInput();
    // Ends the operation; nothing of it is touched after this.
    context->operationFinished();
}

} // namespace Operations
} // namespace Core
