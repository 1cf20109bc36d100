#pragma once

#include "Core/Operations/MooreNeighborhoodEtchingOperation/mooreneighborhoodetching.h"
#include "Core/Operations/mooreneighborhoodparameters.h"
#include "Core/Operations/stepoperation.h"

namespace Core {
namespace Operations {

// MooreNeighborhoodEtchingOperation: the undoable Moore etching step. It
// bears the deposition's name, "Moore film deposition", in its console
// lines and its Undo and Redo entries, and the deposition's snapshot key,
// whose serials the two steps share so that their undo records never mix.
class MooreNeighborhoodEtchingOperation
    : public StepOperation<MooreNeighborhoodParameters, MooreNeighborhoodEtching>
{
public:
    explicit MooreNeighborhoodEtchingOperation(OperationContext* context);
};

} // namespace Operations
} // namespace Core
