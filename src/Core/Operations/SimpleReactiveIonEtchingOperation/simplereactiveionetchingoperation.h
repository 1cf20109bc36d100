#pragma once

#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetching.h"
#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetchingparameters.h"
#include "Core/Operations/stepoperation.h"

namespace Core {
namespace Operations {

// SimpleReactiveIonEtchingOperation: the "Simple RIE" step, not undoable,
// which etches one material column by column from its exposed ends.
class SimpleReactiveIonEtchingOperation
    : public StepOperation<SimpleReactiveIonEtchingParameters, SimpleReactiveIonEtching,
                           ProcessStepOperation<Operation>>
{
public:
    explicit SimpleReactiveIonEtchingOperation(OperationContext* context);
};

} // namespace Operations
} // namespace Core
