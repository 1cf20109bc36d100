#pragma once

#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetching.h"
#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetchingparameters.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/stepoperation.h"

namespace Core {
namespace Operations {

// AnisotropicFilmEtchingOperation: the undoable "Anisotropic Etching" step.
// It records the deposition steps' operation id.
class AnisotropicFilmEtchingOperation
    : public StepOperation<AnisotropicFilmEtchingParameters, AnisotropicFilmEtching>
{
public:
    explicit AnisotropicFilmEtchingOperation(OperationContext* context)
        : StepOperation(context, "Anisotropic Etching", OperationIds::IsotropicDeposition,
                        ": Operation canceled.", QStringLiteral("AnisotropicEtching"))
    {
    }
};

} // namespace Operations
} // namespace Core
