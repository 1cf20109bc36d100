#pragma once

#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetching.h"
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetchingparameters.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/stepoperation.h"

namespace Core {
namespace Operations {

// IsotropicFilmEtchingOperation: the undoable "Isotropic Etching" step,
// which removes one material within the etch depth of the empty region.
class IsotropicFilmEtchingOperation
    : public StepOperation<IsotropicFilmEtchingParameters, IsotropicFilmEtching>
{
public:
    explicit IsotropicFilmEtchingOperation(OperationContext* context)
        : StepOperation(context, "Isotropic Etching", OperationIds::IsotropicEtching,
                        ": Operation canceled.", QStringLiteral("IsotropicEtching"))
    {
    }
};

} // namespace Operations
} // namespace Core
