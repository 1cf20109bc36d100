#pragma once

#include "Core/Operations/SpinCoatingOperation/spincoatingoperation.h"
#include "UI/Operations/materialcombo.h"
#include "UI/Operations/spincoatingoptionsdialog.h"
#include "UI/Operations/stepobserver.h"

#include <limits>

namespace Ui {
namespace Observers {

// SpinCoatingObserver: the pour-material dialog with every material of the
// catalogue, its height limited to the chosen volume's height.
class SpinCoatingObserver : public StepObserver<Operations::SpinCoatingOptionsDialog,
                                                Core::Operations::SpinCoatingOperation>
{
public:
    using StepObserver::StepObserver;

protected:
    void prepare(Operations::SpinCoatingOptionsDialog& dialog,
                 Core::Operations::SpinCoatingOperation& operation) override
    {
        dialog.fillFilmCombo(Operations::MaterialCombo::catalogueMaterials());
        const unsigned height = operation.getVolumeHeight();
        const unsigned largest = static_cast<unsigned>(std::numeric_limits<int>::max());
        dialog.setMaximumHeight(static_cast<int>(height > largest ? largest : height));
    }
};

} // namespace Observers
} // namespace Ui
