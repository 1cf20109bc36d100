#pragma once

#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddepositionoperation.h"
#include "UI/Operations/mooreoptionsdialog.h"
#include "UI/Operations/stepobserver.h"

#include <QString>

namespace Ui {
namespace Observers {

// MooreDepositionObserver: the Moore options dialog labelled "Film
// Thickness" (the factory hands the label over).
using MooreDepositionObserver =
    StepObserver<Operations::MooreOptionsDialog,
                 Core::Operations::MooreNeighborhoodDepositionOperation, QString>;

} // namespace Observers
} // namespace Ui
