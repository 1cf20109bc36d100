/*
 * Sets the box of cells that the chosen volume's painter draws. getPlanes hands out the current
 * limits, apply clamps new ones and gives them to the painter, and finish does the rebuild that
 * the last apply left out. lastApplyRebuilt and planesSet carry this from call to call, so finish
 * cancels if no apply has reached a volume.
 */
#include "Core/Operations/Visualization/cutcellvolumeoperation.h"

#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"

#include <algorithm>

namespace Core {
namespace Operations {

CutCellVolumeOperation::CutCellVolumeOperation(OperationContext* context)
    : VolumeOperation<Operation>(context, "Change Cut Planes", OperationIds::CutCellVolume,
                                 ": Operation Canceled!"),
      lastApplyRebuilt(false), planesSet(false)
{
}

bool CutCellVolumeOperation::getPlanes(CutPlaneLimits& limits, std::array<unsigned, 3>& size) const
{
    if (!volume)
        return false;
    size = {{volume->getSizeX(), volume->getSizeY(), volume->getSizeZ()}};
    volume->getPainter()->getCutPlanes(limits.lower.data(), limits.upper.data());
    return true;
}

void CutCellVolumeOperation::apply(const CutPlaneLimits& limits, bool rebuildNow)
{
    if (!volumeSelected || !volume)
        return;
    // Limits beyond the volume would make the builders read past its cells,
    // and an empty range shows nothing: both are brought into the volume.
    const unsigned size[3] = {volume->getSizeX(), volume->getSizeY(), volume->getSizeZ()};
    unsigned lower[3];
    unsigned upper[3];
    for (int axis = 0; axis < 3; ++axis) {
        upper[axis] = std::min(limits.upper[axis], size[axis]);
        // On an axis of 50 cells, limits 60 to 80 become 49 to 50, which shows the last layer. The
        // test for 0 keeps upper - 1 from wrapping round.
        lower[axis] = std::min(limits.lower[axis], upper[axis] == 0 ? 0 : upper[axis] - 1);
        // After the clamp above this is true only for upper 0, which becomes 1, or stays 0 on an
        // axis without cells.
        if (upper[axis] <= lower[axis])
            upper[axis] = std::min(lower[axis] + 1, size[axis]);
    }
    Model::Automaton::TotalVolumePainter* painter = volume->getPainter();
    painter->setCutPlanes(lower, upper);
    // Only the latest call counts: an apply without rebuild after a preview makes finish rebuild
    // again.
    lastApplyRebuilt = rebuildNow;
    if (rebuildNow) {
        painter->update();
        context->notifyUpdate();
    }
    planesSet = true;
}

void CutCellVolumeOperation::finish()
{
    if (!volumeSelected || !volume || !planesSet) {
        cancel();
        return;
    }
    if (!lastApplyRebuilt) {
        volume->getPainter()->update();
        context->notifyUpdate();
    }
    printMessage(": Cut planes changed.");
    context->resetInput();
    // Ends the operation; nothing of it is touched after this.
    context->operationFinished();
}

} // namespace Operations
} // namespace Core
