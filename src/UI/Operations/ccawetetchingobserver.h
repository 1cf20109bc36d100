#pragma once

#include "Core/Operations/ContinousWetEtchOperation/continouswetetchoperation.h"
#include "UI/Operations/bcaetchingdialog.h"
#include "UI/Operations/stepobserver.h"

namespace Ui {
namespace Observers {

// CCAWetEtchingObserver: the wet-etching dialog for the continuous etch.
using CCAWetEtchingObserver =
    StepObserver<Operations::BCAEtchingDialog, Core::Operations::ContinousWetEtchOperation>;

} // namespace Observers
} // namespace Ui
