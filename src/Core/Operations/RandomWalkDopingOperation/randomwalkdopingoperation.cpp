/*
 * Sets up the random walk doping as a step of StepOperation and adds one check of its own on the
 * doped material.
 */
#include "Core/Operations/RandomWalkDopingOperation/randomwalkdopingoperation.h"

#include "Core/Operations/DopingOperation/dopingoperation.h"
#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

RandomWalkDopingOperation::RandomWalkDopingOperation(OperationContext* context)
    : StepOperation(context, "Random Walk Doping", OperationIds::RandomWalkDoping,
                    ": Operation canceled.", QStringLiteral("RandomWalkDoping"))
{
}

bool RandomWalkDopingOperation::validate(RandomWalkDopingParameters& values)
{
    // The walk treats neighbours of material 0 as the exposed surface, so 0 cannot serve as a
    // dopant.
    return values.dopedMaterial != 0;
}

} // namespace Operations
} // namespace Core
