/*
 * Passes StepOperation the isotropic deposition's title, id and key, so the vapour deposition step
 * runs under that identity.
 */
#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordepositionoperation.h"

#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

SimplePhysicalVaporDepositionOperation::SimplePhysicalVaporDepositionOperation(
    OperationContext* context)
    : StepOperation(context, "Isotropic Deposition", OperationIds::IsotropicDeposition,
                    ": Operation canceled.", QStringLiteral("IsotropicDeposition"))
{
}

} // namespace Operations
} // namespace Core
