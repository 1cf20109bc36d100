#pragma once

#include "Core/Operations/Visualization/cutmask.h"
#include "Core/Operations/volumeoperation.h"

namespace Core {
namespace Operations {

// MaskedCutCellVolumeOperation: hides every column of the chosen volume that
// a top-down mask does not spare, by raising the cut counters of its cells.
// Undoable: undo lowers the same counters, redo raises them again, so cuts
// stack. The dialog shows an applied mask at once as the volume's top
// preview mask; finish takes the preview away.
class MaskedCutCellVolumeOperation : public VolumeOperation<ObjectOperation>
{
public:
    explicit MaskedCutCellVolumeOperation(OperationContext* context);

    void finish() override;
    int undo() override;
    void redo() override;

    // Stores the mask and shows it on the volume; a mask without width or
    // height disarms the operation.
    void setMask(const CutMask& newMask);
    const CutMask& getMask() const { return mask; }
    bool isMaskSet() const { return maskSet; }

private:
    void rebuildAndShow();

    CutMask mask;
    bool maskSet;
};

} // namespace Operations
} // namespace Core
