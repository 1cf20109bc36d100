#pragma once

#include "Core/Operations/ElectrodepositionOperation/electrodeposition.h"
#include "Core/Operations/ElectrodepositionOperation/electrodepositionparameters.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/stepoperation.h"

namespace Core {
namespace Operations {

// ElectrodepositionOperation: the undoable "Electroplating" step, which
// plates a film of one material onto the cells of a conducting material.
class ElectrodepositionOperation
    : public StepOperation<ElectrodepositionParameters, Electrodeposition>
{
public:
    explicit ElectrodepositionOperation(OperationContext* context)
        : StepOperation(context, "Electroplating", OperationIds::Electroplating,
                        ": Operation canceled.", QStringLiteral("Electroplating"))
    {
    }
};

} // namespace Operations
} // namespace Core
