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
    if (values.dopedMaterial == 0)
        return false;
    const QString refusal = RandomWalkDoping::checkParameters(values);
    if (!refusal.isEmpty()) {
        printMessage(": " + refusal.toStdString() + ".");
        return false;
    }
    values.dopableMaterials = DopingOperation::getDopableMaterials();
    return true;
}

} // namespace Operations
} // namespace Core
