#pragma once

#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordepositionoperation.h"
#include "UI/Operations/pvdoptionsdialog.h"
#include "UI/Operations/stepobserver.h"

namespace Ui {
namespace Observers {

// PVDObserver: the physical vapour deposition dialog, built from the
// catalogue process given as extra argument (PVD).
using PVDObserver =
    StepObserver<Operations::PVDOptionsDialog,
                 Core::Operations::SimplePhysicalVaporDepositionOperation, unsigned>;

} // namespace Observers
} // namespace Ui
