#pragma once

#include "Core/Operations/PlanarizationOperation/planarization.h"
#include "Core/Operations/PlanarizationOperation/planarizationparameters.h"
#include "Core/Operations/stepoperation.h"

namespace Core {
namespace Operations {

// PlanarizationOperation: the "Planarization" step, not undoable, which
// trims the chosen volume to a band of layers.
class PlanarizationOperation
    : public StepOperation<PlanarizationParameters, Planarization, ProcessStepOperation<Operation>>
{
public:
    explicit PlanarizationOperation(OperationContext* context);

    // The chosen volume's size Z; 0 while none is chosen.
    unsigned getVolumeHeight() const;
};

} // namespace Operations
} // namespace Core
