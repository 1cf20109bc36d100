#pragma once

#include "Core/Operations/PhotolithographyOperation/photolithography.h"
#include "Core/Operations/PhotolithographyOperation/photolithographyparameters.h"
#include "Core/Operations/stepoperation.h"

#include <vector>

namespace Core {
namespace Operations {

// PhotolithographyOperation: the "Photolithography" step, not undoable,
// which develops a film through a top and a bottom mask. While its dialog
// is open, every mask the user applies or removes is shown on the chosen
// volume as that side's preview mask; the finished step removes both.
class PhotolithographyOperation : public StepOperation<PhotolithographyParameters, Photolithography,
                                                       ProcessStepOperation<Operation>>
{
public:
    explicit PhotolithographyOperation(OperationContext* context);

    // The dialog's previews: the mask goes to the chosen volume (none yet:
    // nothing happens) and the view shows it at once.
    void setBottomMask(const std::vector<bool>& bits, int width, int height);
    void setTopMask(const std::vector<bool>& bits, int width, int height);

protected:
    void afterSimulation(Model::Automaton::TotalVolume* target) override;
};

} // namespace Operations
} // namespace Core
