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
    // Cancels for material 0 and for values the walk cannot run with (a
    // stay probability outside 0 to 1, a time step of 0, counts beyond 32
    // bits), saying why; adds the dopable materials of the catalogue.
    bool validate(RandomWalkDopingParameters& values) override;
};

} // namespace Operations
} // namespace Core
