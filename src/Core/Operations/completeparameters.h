#pragma once

#include "Core/Operations/DopingOperation/simpledopingparameters.h"
#include "Core/Operations/IonImplantationOperation/ionimplantationparameters.h"
#include "Core/Operations/PlanarizationOperation/planarizationparameters.h"
#include "Core/Operations/RandomWalkDopingOperation/randomwalkdopingparameters.h"
#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidationparameters.h"

#include <QString>

namespace Core {
namespace Operations {

// The last word on a step's values before its simulation runs, shared by the
// Simulation menu's operation and the batch executor: completes them from
// the process catalogue (the materials a step may change) or refuses them.
// False refuses; the refusal, when there is one to tell, is set to a text
// without the step's name.
bool completeParameters(SimpleDopingParameters& values, QString* refusal);
bool completeParameters(IonImplantationParameters& values, QString* refusal);
bool completeParameters(SimpleSiOxidationParameters& values, QString* refusal);
bool completeParameters(RandomWalkDopingParameters& values, QString* refusal);
bool completeParameters(PlanarizationParameters& values, QString* refusal);

// Steps whose dialog gives all they need.
template <typename Parameters> bool completeParameters(Parameters&, QString*)
{
    return true;
}

} // namespace Operations
} // namespace Core
