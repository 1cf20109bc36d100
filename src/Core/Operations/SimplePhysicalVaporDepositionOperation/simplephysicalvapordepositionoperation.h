#pragma once

#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordeposition.h"
#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordepositionparameters.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/stepoperation.h"

namespace Core {
namespace Operations {

// SimplePhysicalVaporDepositionOperation: the undoable physical vapour
// deposition step. It bears the isotropic deposition's name, so its console
// lines and undo entries read like that step's, and keeps its cells under
// the same snapshot key, whose serials the context hands out, so the two
// steps' records never share a serial.
class SimplePhysicalVaporDepositionOperation
    : public StepOperation<SimplePhysicalVaporDepositionParameters, SimplePhysicalVaporDeposition>
{
public:
    explicit SimplePhysicalVaporDepositionOperation(OperationContext* context)
        : StepOperation(context, "Isotropic Deposition", OperationIds::IsotropicDeposition,
                        ": Operation canceled.", QStringLiteral("IsotropicDeposition"))
    {
    }
};

} // namespace Operations
} // namespace Core
