#pragma once

#include "Core/Operations/IonImplantationOperation/ionimplantationoperation.h"
#include "UI/Operations/ionimplantationoptionsdialog.h"
#include "UI/Operations/stepobserver.h"

namespace Ui {
namespace Observers {

// IonImplantationOptionsObserver: the ion implantation dialog.
using IonImplantationOptionsObserver = StepObserver<Operations::IonImplantationOptionsDialog,
                                                    Core::Operations::IonImplantationOperation>;

} // namespace Observers
} // namespace Ui
