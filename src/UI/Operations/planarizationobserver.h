#pragma once

#include "Core/Operations/PlanarizationOperation/planarizationoperation.h"
#include "UI/Operations/planarizationoptionsdialog.h"
#include "UI/Operations/stepobserver.h"

namespace Ui {
namespace Observers {

// PlanarizationObserver: the planarization dialog, its heights limited to
// the chosen volume's height.
class PlanarizationObserver : public StepObserver<Operations::PlanarizationOptionsDialog,
                                                  Core::Operations::PlanarizationOperation>
{
public:
    using StepObserver::StepObserver;

protected:
    void prepare(Operations::PlanarizationOptionsDialog& dialog,
                 Core::Operations::PlanarizationOperation& operation) override
    {
        dialog.setHeightLimit(operation.getVolumeHeight());
    }
};

} // namespace Observers
} // namespace Ui
