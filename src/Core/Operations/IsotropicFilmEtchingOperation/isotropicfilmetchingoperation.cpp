/*
 * Sets up the etching step wholly through StepOperation's constructor, which receives a fixed
 * name, the operation id, the cancel text and the snapshot key.
 */
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetchingoperation.h"

#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

IsotropicFilmEtchingOperation::IsotropicFilmEtchingOperation(OperationContext* context)
    : StepOperation(context, "Isotropic Etching", OperationIds::IsotropicEtching,
                    ": Operation canceled.", QStringLiteral("IsotropicEtching"))
{
}

} // namespace Operations
} // namespace Core
