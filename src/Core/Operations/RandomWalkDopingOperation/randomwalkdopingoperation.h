#pragma once

#include "Core/Operations/RandomWalkDopingOperation/randomwalkdoping.h"
#include "Core/Operations/RandomWalkDopingOperation/randomwalkdopingparameters.h"
#include "Core/Operations/stepoperation.h"

namespace Core {
namespace Operations {

// RandomWalkDopingOperation: the undoable "Random Walk Doping" step. The
// walk runs on the calling thread.
class RandomWalkDopingOperation : public StepOperation<RandomWalkDopingParameters, RandomWalkDoping>
{
public:
    explicit RandomWalkDopingOperation(OperationContext* context);

protected:
    // Cancels for material 0; completeParameters then refuses values the
    // walk cannot run with, saying why, and adds the dopable materials.
    bool validate(RandomWalkDopingParameters& values) override;
};

} // namespace Operations
} // namespace Core
