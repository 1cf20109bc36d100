/*
 * Names the spin coating step for its base class and reports the chosen volume's height in cell
 * layers, above which a pour level adds nothing.
 */
#include "Core/Operations/SpinCoatingOperation/spincoatingoperation.h"

#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

SpinCoatingOperation::SpinCoatingOperation(OperationContext* context)
    : StepOperation(context, "Spin Coating", OperationIds::SpinCoating, ": Operation canceled.")
{
}

unsigned SpinCoatingOperation::getVolumeHeight() const
{
    return volume ? volume->getSizeZ() : 0;
}

} // namespace Operations
} // namespace Core
