/*
 * Fixes the step's name, id, cancel message and snapshot key; the etching step passes the same
 * name and key, so keep them in line.
 */
#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddepositionoperation.h"

#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

MooreNeighborhoodDepositionOperation::MooreNeighborhoodDepositionOperation(
    OperationContext* context)
    : StepOperation(context, "Moore film deposition", OperationIds::MooreDeposition,
                    ": Operation canceled.", QStringLiteral("MooreFilmDep"))
{
}

} // namespace Operations
} // namespace Core
