/*
 * Gives StepOperation the step's name, the IsotropicDeposition id, the cancel message and the
 * string AnisotropicEtching; the etching itself is done by AnisotropicFilmEtching.
 */
#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetchingoperation.h"

#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

AnisotropicFilmEtchingOperation::AnisotropicFilmEtchingOperation(OperationContext* context)
    : StepOperation(context, "Anisotropic Etching", OperationIds::IsotropicDeposition,
                    ": Operation canceled.", QStringLiteral("AnisotropicEtching"))
{
}

} // namespace Operations
} // namespace Core
