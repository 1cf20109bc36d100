/*
 * Hides the columns a mask leaves unspared and can reverse it. setMask stores and previews the
 * mask, finish cuts with it, and undo and redo lower and raise the same counters through a new
 * CutCellVolume each time. The stored mask must stay unchanged after finish, or undo would lower
 * counters that were never raised.
 */
#include "Core/Operations/Visualization/maskedcutcellvolumeoperation.h"

#include "Core/Operations/Visualization/cutcellvolume.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"

namespace Core {
namespace Operations {

MaskedCutCellVolumeOperation::MaskedCutCellVolumeOperation(OperationContext* context)
    : VolumeOperation<ObjectOperation>(context, "Masked Cut", OperationIds::MaskedCut,
                                       ": Operation Canceled!"),
      maskSet(false)
{
}

void MaskedCutCellVolumeOperation::setMask(const CutMask& newMask)
{
    mask = newMask;
    if (volume) {
        volume->setTopMask(mask.bits, mask.width, mask.height);
        context->notifyUpdate();
    }
    maskSet = mask.width != 0 && mask.height != 0;
}

// Called once the cut has returned and released the cells; the counters change without the
// painter, so it is rebuilt here.
void MaskedCutCellVolumeOperation::rebuildAndShow()
{
    volume->getPainter()->update();
    context->notifyUpdate();
}

void MaskedCutCellVolumeOperation::finish()
{
    if (!volumeSelected || !volume || !maskSet) {
        cancel();
        return;
    }
    CutCellVolume(volume.get(), mask).cut();
    // Only the preview is cleared; mask itself is kept for undo and redo.
    volume->setTopMask(std::vector<bool>(), 0, 0);
    rebuildAndShow();
    printMessage(": Cut planes changed.");
    context->resetInput();
    // Ends the operation (it goes onto the undo stack).
    context->operationFinished();
}

int MaskedCutCellVolumeOperation::undo()
{
    CutCellVolume(volume.get(), mask).uncut();
    rebuildAndShow();
    return 1;
}

void MaskedCutCellVolumeOperation::redo()
{
    CutCellVolume(volume.get(), mask).cut();
    rebuildAndShow();
}

} // namespace Operations
} // namespace Core
