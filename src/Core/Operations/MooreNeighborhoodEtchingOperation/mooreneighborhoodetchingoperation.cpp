/*
 * Binds the Moore etching automaton to the shared step logic; of the arguments passed, only the
 * operation id differs from the deposition step.
 */
#include "Core/Operations/MooreNeighborhoodEtchingOperation/mooreneighborhoodetchingoperation.h"

#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

MooreNeighborhoodEtchingOperation::MooreNeighborhoodEtchingOperation(OperationContext* context)
    : StepOperation(context, "Moore film deposition", OperationIds::MooreEtching,
                    ": Operation canceled.", QStringLiteral("MooreFilmDep"))
{
}

} // namespace Operations
} // namespace Core
