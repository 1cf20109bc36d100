#pragma once

#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidationoperation.h"
#include "UI/Operations/simpleoxidationoptionsdialog.h"
#include "UI/Operations/stepobserver.h"

namespace Ui {
namespace Observers {

// SiOxidationObserver: the oxidation dialog.
using SiOxidationObserver = StepObserver<Operations::SimpleOxidationOptionsDialog,
                                         Core::Operations::SimpleSiOxidationOperation>;

} // namespace Observers
} // namespace Ui
