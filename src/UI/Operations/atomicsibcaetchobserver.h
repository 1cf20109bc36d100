#pragma once

#include "Core/Operations/AtomisticSiWetEtchingOperation/atomisticsiwetetchingoperation.h"
#include "UI/Operations/bcaetchingdialog.h"
#include "UI/Operations/stepobserver.h"

namespace Ui {
namespace Observers {

// AtomicSiBCAEtchObserver: the wet-etching dialog for the atomistic etch.
using AtomicSiBCAEtchObserver =
    StepObserver<Operations::BCAEtchingDialog, Core::Operations::AtomisticSiWetEtchingOperation>;

} // namespace Observers
} // namespace Ui
