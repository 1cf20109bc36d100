/*
 * Sets up the electroplating step by handing StepOperation its name, operation id, cancel message
 * and label; it keeps no state of its own.
 */
#include "Core/Operations/ElectrodepositionOperation/electrodepositionoperation.h"

#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

ElectrodepositionOperation::ElectrodepositionOperation(OperationContext* context)
    : StepOperation(context, "Electroplating", OperationIds::Electroplating,
                    ": Operation canceled.", QStringLiteral("Electroplating"))
{
}

} // namespace Operations
} // namespace Core
