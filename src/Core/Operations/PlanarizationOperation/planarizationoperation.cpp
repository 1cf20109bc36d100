/*
 * Names the planarization step and reports the chosen volume's height.
 */
#include "Core/Operations/PlanarizationOperation/planarizationoperation.h"

#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

PlanarizationOperation::PlanarizationOperation(OperationContext* context)
    : StepOperation(context, "Planarization", OperationIds::Planarization, ": Operation canceled!")
{
}

unsigned PlanarizationOperation::getVolumeHeight() const
{
    // Without a volume the height is 0, so callers must allow for that value.
    return volume ? volume->getSizeZ() : 0;
}

} // namespace Operations
} // namespace Core
