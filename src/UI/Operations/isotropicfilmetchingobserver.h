#pragma once

#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetchingoperation.h"
#include "UI/Operations/isotropicetchingdialog.h"
#include "UI/Operations/stepobserver.h"

namespace Ui {
namespace Observers {

// IsotropicFilmEtchingObserver: the isotropic etching dialog, built from
// the catalogue process given as extra argument (isotropic etching).
using IsotropicFilmEtchingObserver =
    StepObserver<Operations::IsotropicEtchingDialog,
                 Core::Operations::IsotropicFilmEtchingOperation, unsigned>;

} // namespace Observers
} // namespace Ui
