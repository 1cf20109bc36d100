#pragma once

#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddeposition.h"
#include "Core/Operations/mooreneighborhoodparameters.h"
#include "Core/Operations/stepoperation.h"

namespace Core {
namespace Operations {

// MooreNeighborhoodDepositionOperation: the undoable "Moore film
// deposition" step, which grows a film by whole cell layers.
class MooreNeighborhoodDepositionOperation
    : public StepOperation<MooreNeighborhoodParameters, MooreNeighborhoodDeposition>
{
public:
    explicit MooreNeighborhoodDepositionOperation(OperationContext* context);
};

} // namespace Operations
} // namespace Core
