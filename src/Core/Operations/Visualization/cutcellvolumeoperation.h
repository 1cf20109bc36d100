#pragma once

#include "Core/Operations/Visualization/cutplanelimits.h"
#include "Core/Operations/volumeoperation.h"

#include <array>

namespace Core {
namespace Operations {

// CutCellVolumeOperation: limits the cells the chosen volume's painter draws
// to a box of cell indexes; no cell changes. Not undoable. The dialog may
// apply limits as a preview before it closes; the limits stay in the
// painter after the operation ends, also when it is cancelled.
class CutCellVolumeOperation : public VolumeOperation<Operation>
{
public:
    explicit CutCellVolumeOperation(OperationContext* context);

    void finish() override;

    // The painter's current limits and the volume's sizes; false while no
    // volume is chosen.
    bool getPlanes(CutPlaneLimits& limits, std::array<unsigned, 3>& size) const;
    // Gives the painter the limits; rebuildNow rebuilds and repaints at once.
    void apply(const CutPlaneLimits& limits, bool rebuildNow);

    bool arePlanesSet() const { return planesSet; }

private:
    bool lastApplyRebuilt;
    bool planesSet;
};

} // namespace Operations
} // namespace Core
