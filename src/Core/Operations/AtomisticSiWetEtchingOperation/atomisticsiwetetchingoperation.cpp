/*
 * Binds the BCA wet etch to its name and operation id, and builds its parameters from a depth.
 */
#include "Core/Operations/AtomisticSiWetEtchingOperation/atomisticsiwetetchingoperation.h"

#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

AtomisticSiWetEtchingOperation::AtomisticSiWetEtchingOperation(OperationContext* context)
    : LatticeEtchStepOperation(context, "BCA Wet Etch", OperationIds::BcaWetEtching)
{
}

void AtomisticSiWetEtchingOperation::setEtchDepth(double depth)
{
    // Fields other than the depth are passed on with their defaults.
    WetEtchParameters values;
    values.depth = depth;
    setParameters(values);
}

} // namespace Operations
} // namespace Core
