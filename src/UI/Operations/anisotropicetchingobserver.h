#pragma once

#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetchingoperation.h"
#include "UI/Operations/anisotropicetchingdialog.h"
#include "UI/Operations/stepobserver.h"

namespace Ui {
namespace Observers {

// AnisotropicEtchingObserver: the anisotropic etching dialog, built from the
// catalogue process given as extra argument (anisotropic etching).
using AnisotropicEtchingObserver =
    StepObserver<Operations::AnisotropicEtchingDialog,
                 Core::Operations::AnisotropicFilmEtchingOperation, unsigned>;

} // namespace Observers
} // namespace Ui
