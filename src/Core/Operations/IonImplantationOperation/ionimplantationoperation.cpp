#include "Core/Operations/IonImplantationOperation/ionimplantationoperation.h"

#include "Core/Operations/DopingOperation/dopingoperation.h"
#include "Core/Operations/operationcontext.h"
#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

IonImplantationOperation::IonImplantationOperation(OperationContext* context)
    : StepOperation(context, "Ion Implantation", OperationIds::IonImplantation,
                    ": Operation Canceled!")
{
}

bool IonImplantationOperation::validate(IonImplantationParameters& values)
{
    return values.dopant != 0;
}

void IonImplantationOperation::reportFinished()
{
    // Whoever runs this step keeps the operation alive until it returns.
    context->operationFinished();
    printMessage(": Operation finished.");
}

} // namespace Operations
} // namespace Core
