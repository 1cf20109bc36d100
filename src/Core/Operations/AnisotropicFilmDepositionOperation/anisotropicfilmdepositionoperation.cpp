/*
 * Passes the step's name, the IsotropicDeposition id, the cancel message and the string
 * AnisotropicDeposition to StepOperation, and adds no behaviour of its own.
 */
#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdepositionoperation.h"

#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

AnisotropicFilmDepositionOperation::AnisotropicFilmDepositionOperation(OperationContext* context)
    : StepOperation(context, "Anisotropic Deposition", OperationIds::IsotropicDeposition,
                    ": Operation canceled.", QStringLiteral("AnisotropicDeposition"))
{
}

} // namespace Operations
} // namespace Core
