#pragma once

#include "Core/Operations/RandomWalkDopingOperation/randomwalkdopingoperation.h"
#include "UI/Operations/randomwalkdopingdialog.h"
#include "UI/Operations/stepobserver.h"

namespace Ui {
namespace Observers {

// RandomWalkDopingObserver: the random-walk doping dialog.
using RandomWalkDopingObserver =
    StepObserver<Operations::RandomWalkDopingDialog, Core::Operations::RandomWalkDopingOperation>;

} // namespace Observers
} // namespace Ui
