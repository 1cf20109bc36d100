/*
 * Passes the dialog's masks to the chosen volume for preview and clears them once the step has
 * been simulated.
 */
#include "Core/Operations/PhotolithographyOperation/photolithographyoperation.h"

#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

PhotolithographyOperation::PhotolithographyOperation(OperationContext* context)
    : StepOperation(context, "Photolithography", OperationIds::Photolithography,
                    ": Operation Canceled!")
{
}

void PhotolithographyOperation::setBottomMask(const std::vector<bool>& bits, int width, int height)
{
    if (!volume)
        return;
    // This changes only what is shown: the development takes its masks from the step's parameters,
    // so the two must be kept in agreement by the caller.
    volume->setBottomMask(bits, width, height);
    context->notifyUpdate();
}

void PhotolithographyOperation::setTopMask(const std::vector<bool>& bits, int width, int height)
{
    if (!volume)
        return;
    volume->setTopMask(bits, width, height);
    context->notifyUpdate();
}

void PhotolithographyOperation::afterSimulation(Model::Automaton::TotalVolume* target)
{
    // The previews showed the masks to develop through; they are used now.
    target->setBottomMask(std::vector<bool>(), 0, 0);
    // No bits and size 0 x 0 stand for no mask.
    target->setTopMask(std::vector<bool>(), 0, 0);
}

} // namespace Operations
} // namespace Core
