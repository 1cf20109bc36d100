#pragma once

#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidation.h"
#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidationparameters.h"
#include "Core/Operations/operation.h"
#include "Core/Operations/processstepoperation.h"
#include "Core/Operations/stepoperation.h"

#include <vector>

namespace Core {
namespace Operations {

// SimpleSiOxidationOperation: the "Simple Si Oxidation" step, not undoable.
class SimpleSiOxidationOperation
    : public StepOperation<SimpleSiOxidationParameters, SimpleSiOxidation,
                           ProcessStepOperation<Operation>>
{
public:
    explicit SimpleSiOxidationOperation(OperationContext* context);

    // The oxidizable materials: the compatible materials of the process
    // catalogue's oxidation process, as it stands now.
    static std::vector<unsigned> getOxidizableMaterials();
    // Values whose oxide thickness is not a finite number are refused, and
    // the oxidizable materials added, by completeParameters.
};

} // namespace Operations
} // namespace Core
