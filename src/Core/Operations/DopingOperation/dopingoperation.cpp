/*
 * Surrounds the doping run with a lookup of the dopable materials and a check of the parameters;
 * StepOperation supplies the rest of the step.
 */
#include "Core/Operations/DopingOperation/dopingoperation.h"

#include "Core/Operations/operationids.h"
#include "Model/Process/processfactory.h"
#include "Model/Process/processids.h"

namespace Core {
namespace Operations {

DopingOperation::DopingOperation(OperationContext* context)
    : StepOperation(context, "Doping", OperationIds::Doping, ": Operation canceled.",
                    QStringLiteral("Doping"))
{
}

std::vector<unsigned> DopingOperation::getDopableMaterials()
{
    const Model::Process::Process process =
        Model::Process::ProcessFactory::getInstance()->getProcess(
            Model::Process::ProcessIds::SimpleDoping);
    std::vector<unsigned> ids;
    // Negative ids are dropped because the cast would turn them into huge unsigned ones. Order and
    // duplicates are kept here; SimpleDoping removes the duplicates.
    for (int id : process.getCompatibleMaterialIds())
        if (id >= 0)
            ids.push_back(static_cast<unsigned>(id));
    return ids;
}

bool DopingOperation::validate(SimpleDopingParameters& values)
{
    return values.material != 0;
}

} // namespace Operations
} // namespace Core
