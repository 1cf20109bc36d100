#pragma once

#include "Core/Operations/AtomisticSiWetEtchingOperation/atomicstructuresimplesiwetetch.h"
#include "Core/Operations/latticeetchstepoperation.h"
#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

// AtomisticSiWetEtchingOperation: the "BCA Wet Etch" step, the atomistic wet
// etch of the silicon lattice to a depth.
class AtomisticSiWetEtchingOperation
    : public LatticeEtchStepOperation<AtomicStructureSimpleSiWetEtch>
{
public:
    explicit AtomisticSiWetEtchingOperation(OperationContext* context)
        : LatticeEtchStepOperation(context, "BCA Wet Etch", OperationIds::BcaWetEtching)
    {
    }
};

} // namespace Operations
} // namespace Core
