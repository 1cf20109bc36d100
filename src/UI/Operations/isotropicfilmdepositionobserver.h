#pragma once

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionoperation.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/Operations/stepobserver.h"

namespace Ui {
namespace Observers {

// IsotropicFilmDepositionObserver: the isotropic deposition dialog, offering
// the materials of the observer's process (its extra argument).
using IsotropicFilmDepositionObserver =
    StepObserver<Operations::IsotropicDepositionDialog,
                 Core::Operations::IsotropicFilmDepositionOperation, int>;

} // namespace Observers
} // namespace Ui
