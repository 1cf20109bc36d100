/*
 * Names the step for its base class and supplies, without needing an instance, the material ids
 * that count as oxidizable, looked up in the process catalogue at each call.
 */
#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidationoperation.h"

#include "Core/Operations/operationids.h"
#include "Model/Process/processfactory.h"
#include "Model/Process/processids.h"

namespace Core {
namespace Operations {

SimpleSiOxidationOperation::SimpleSiOxidationOperation(OperationContext* context)
    : StepOperation(context, "Simple Si Oxidation", OperationIds::SiOxidation,
                    ": Operation canceled.")
{
}

std::vector<unsigned> SimpleSiOxidationOperation::getOxidizableMaterials()
{
    const Model::Process::Process process =
        Model::Process::ProcessFactory::getInstance()->getProcess(
            Model::Process::ProcessIds::SimpleSiOxidation);
    std::vector<unsigned> ids;
    // Catalogue ids are signed. Negative ones are dropped, since -1 cast to a 32-bit unsigned
    // would become 4294967295 and pass for a material.
    for (int id : process.getCompatibleMaterialIds())
        if (id >= 0)
            ids.push_back(static_cast<unsigned>(id));
    return ids;
}

} // namespace Operations
} // namespace Core
