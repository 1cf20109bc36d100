/*
 * Ties the etch step's name, id and cancel text to the generic StepOperation base.
 */
#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetchingoperation.h"

#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

// Takes no etch parameters, only the context.
SimpleReactiveIonEtchingOperation::SimpleReactiveIonEtchingOperation(OperationContext* context)
    : StepOperation(context, "Simple RIE", OperationIds::SimpleRie, ": Operation canceled.")
{
}

} // namespace Operations
} // namespace Core
