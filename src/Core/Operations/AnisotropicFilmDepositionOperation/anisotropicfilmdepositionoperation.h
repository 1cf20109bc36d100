#pragma once

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdeposition.h"
#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdepositionparameters.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/stepoperation.h"

namespace Core {
namespace Operations {

// AnisotropicFilmDepositionOperation: the undoable "Anisotropic Deposition"
// step. It records the deposition steps' operation id.
class AnisotropicFilmDepositionOperation
    : public StepOperation<AnisotropicFilmDepositionParameters, AnisotropicFilmDeposition>
{
public:
    explicit AnisotropicFilmDepositionOperation(OperationContext* context)
        : StepOperation(context, "Anisotropic Deposition", OperationIds::IsotropicDeposition,
                        ": Operation canceled.", QStringLiteral("AnisotropicDeposition"))
    {
    }
};

} // namespace Operations
} // namespace Core
