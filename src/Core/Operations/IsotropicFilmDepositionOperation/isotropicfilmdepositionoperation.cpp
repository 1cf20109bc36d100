/*
 * Sets up the isotropic deposition step by passing the caller's name, moved rather than copied,
 * with a fixed operation id, cancel text and snapshot key to StepOperation.
 */
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionoperation.h"

#include "Core/Operations/operationids.h"

#include <utility>

namespace Core {
namespace Operations {

IsotropicFilmDepositionOperation::IsotropicFilmDepositionOperation(OperationContext* context,
                                                                   std::string name)
    : StepOperation(context, std::move(name), OperationIds::IsotropicDeposition,
                    ": Operation canceled.", QStringLiteral("IsotropicDeposition"))
{
}

} // namespace Operations
} // namespace Core
