#pragma once

#include "Core/Operations/MooreNeighborhoodEtchingOperation/mooreneighborhoodetchingoperation.h"
#include "UI/Operations/mooreoptionsdialog.h"
#include "UI/Operations/stepobserver.h"

#include <QString>

namespace Ui {
namespace Observers {

// MooreEtchingObserver: the Moore options dialog labelled "Etch Depth" (the
// factory hands the label over).
using MooreEtchingObserver =
    StepObserver<Operations::MooreOptionsDialog,
                 Core::Operations::MooreNeighborhoodEtchingOperation, QString>;

} // namespace Observers
} // namespace Ui
