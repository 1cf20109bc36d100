#pragma once

#include "Core/Operations/ContinousWetEtchOperation/continuoswetetching.h"
#include "Core/Operations/latticeetchstepoperation.h"
#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

// ContinousWetEtchOperation: the "Continuous Wet Etch" step, the continuous
// wet etch of the silicon lattice to a depth.
class ContinousWetEtchOperation : public LatticeEtchStepOperation<ContinuosWetEtching>
{
public:
    explicit ContinousWetEtchOperation(OperationContext* context)
        : LatticeEtchStepOperation(context, "Continuous Wet Etch",
                                   OperationIds::ContinuousWetEtching)
    {
    }
};

} // namespace Operations
} // namespace Core
