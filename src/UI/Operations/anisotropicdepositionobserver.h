#pragma once

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdepositionoperation.h"
#include "UI/Operations/anisotropicdepositiondialog.h"
#include "UI/Operations/stepobserver.h"

namespace Ui {
namespace Observers {

// AnisotropicDepositionObserver: the anisotropic deposition dialog, built
// from the catalogue process given as extra argument (anisotropic
// deposition).
using AnisotropicDepositionObserver =
    StepObserver<Operations::AnisotropicDepositionDialog,
                 Core::Operations::AnisotropicFilmDepositionOperation, unsigned>;

} // namespace Observers
} // namespace Ui
