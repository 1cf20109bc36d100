#pragma once

#include "Core/Operations/IonImplantationOperation/ionimplantation.h"
#include "Core/Operations/IonImplantationOperation/ionimplantationparameters.h"
#include "Core/Operations/operation.h"
#include "Core/Operations/processstepoperation.h"
#include "Core/Operations/stepoperation.h"

namespace Core {
namespace Operations {

// IonImplantationOperation: the "Ion Implantation" step, not undoable. It
// cancels with its own text, ": Operation Canceled!", and reports
// ": Operation finished." only after it has ended.
class IonImplantationOperation : public StepOperation<IonImplantationParameters, IonImplantation,
                                                      ProcessStepOperation<Operation>>
{
public:
    explicit IonImplantationOperation(OperationContext* context);

protected:
    // Dopant 0 cancels: an empty list of dopants (after the catalogue was
    // edited) would empty the band instead of doping it.
    bool validate(IonImplantationParameters& values) override;
    void reportFinished() override;
};

} // namespace Operations
} // namespace Core
