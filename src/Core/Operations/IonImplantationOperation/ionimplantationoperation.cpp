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
    if (values.dopant == 0)
        return false;
    // The same catalogue process lists what simple doping dopes.
    values.dopableMaterials = DopingOperation::getDopableMaterials();
    return true;
}

void IonImplantationOperation::reportFinished()
{
    // Whoever runs this step keeps the operation alive until it returns.
    context->operationFinished();
    printMessage(": Operation finished.");
}

} // namespace Operations
} // namespace Core
