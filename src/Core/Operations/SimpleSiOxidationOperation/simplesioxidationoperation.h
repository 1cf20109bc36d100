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

protected:
    // Values whose oxide thickness is not a finite number (a pressure or
    // temperature of 0, say) cancel instead of flooding the volume. Adds the
    // oxidizable materials.
    bool validate(SimpleSiOxidationParameters& values) override;
};

} // namespace Operations
} // namespace Core
