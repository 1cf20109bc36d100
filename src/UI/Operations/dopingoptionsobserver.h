#pragma once

#include "Core/Operations/DopingOperation/dopingoperation.h"
#include "UI/Operations/dopingoptionsdialog.h"
#include "UI/Operations/stepobserver.h"

namespace Ui {
namespace Observers {

// DopingOptionsObserver: the doping dialog.
using DopingOptionsObserver =
    StepObserver<Operations::DopingOptionsDialog, Core::Operations::DopingOperation>;

} // namespace Observers
} // namespace Ui
