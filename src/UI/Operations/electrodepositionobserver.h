#pragma once

#include "Core/Operations/ElectrodepositionOperation/electrodepositionoperation.h"
#include "UI/Operations/electrodepositiondialog.h"
#include "UI/Operations/stepobserver.h"

namespace Ui {
namespace Observers {

// ElectrodepositionObserver: the electroplating dialog.
using ElectrodepositionObserver =
    StepObserver<Operations::ElectrodepositionDialog, Core::Operations::ElectrodepositionOperation>;

} // namespace Observers
} // namespace Ui
