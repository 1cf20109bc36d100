#pragma once

#include "Core/Operations/SpinCoatingOperation/spincoating.h"
#include "Core/Operations/SpinCoatingOperation/spincoatingparameters.h"
#include "Core/Operations/stepoperation.h"

namespace Core {
namespace Operations {

// SpinCoatingOperation: the "Spin Coating" step (the menu's "Pour
// Material"), not undoable, which fills the empty cells below a height.
class SpinCoatingOperation
    : public StepOperation<SpinCoatingParameters, SpinCoating, ProcessStepOperation<Operation>>
{
public:
    explicit SpinCoatingOperation(OperationContext* context);

    // The chosen volume's size Z; 0 while none is chosen.
    unsigned getVolumeHeight() const;
};

} // namespace Operations
} // namespace Core
