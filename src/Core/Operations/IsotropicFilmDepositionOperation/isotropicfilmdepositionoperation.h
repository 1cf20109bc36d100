#pragma once

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionparameters.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/stepoperation.h"

#include <string>
#include <utility>

namespace Core {
namespace Operations {

// IsotropicFilmDepositionOperation: the undoable isotropic deposition step.
// One class serves two menu entries, "Isotropic Deposition" and "CVD", which
// differ in their name and in the process whose materials the dialog offers;
// both record operation id 13 and share the snapshot key.
class IsotropicFilmDepositionOperation
    : public StepOperation<IsotropicFilmDepositionParameters, IsotropicFilmDeposition>
{
public:
    IsotropicFilmDepositionOperation(OperationContext* context, std::string name)
        : StepOperation(context, std::move(name), OperationIds::IsotropicDeposition,
                        ": Operation canceled.", QStringLiteral("IsotropicDeposition"))
    {
    }
};

} // namespace Operations
} // namespace Core
