#pragma once

#include "Core/Operations/volumeoperation.h"

namespace Core {
namespace Operations {

// RemoveCutsFromVolumeOperation: takes back every masked cut of the chosen
// volume at once (all cut counters to 0) and its top preview mask. The cut
// planes stay. Not undoable; it has no dialog.
class RemoveCutsFromVolumeOperation : public VolumeOperation<Operation>
{
public:
    explicit RemoveCutsFromVolumeOperation(OperationContext* context);

    void finish() override;
};

} // namespace Operations
} // namespace Core
