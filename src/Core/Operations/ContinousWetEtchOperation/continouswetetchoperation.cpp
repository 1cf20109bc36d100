/*
 * Binds the continuous wet etch to its name and operation id, and wraps a plain depth into its
 * parameters.
 */
#include "Core/Operations/ContinousWetEtchOperation/continouswetetchoperation.h"

#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

ContinousWetEtchOperation::ContinousWetEtchOperation(OperationContext* context)
    : LatticeEtchStepOperation(context, "Continuous Wet Etch", OperationIds::ContinuousWetEtching)
{
}

void ContinousWetEtchOperation::setEtchDepth(double depth)
{
    // A fresh object, so only the depth differs from the defaults.
    WetEtchParameters values;
    values.depth = depth;
    setParameters(values);
}

} // namespace Operations
} // namespace Core
