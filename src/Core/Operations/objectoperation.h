#pragma once

#include "Core/Operations/operation.h"

#include <string>

namespace Core {
namespace Operations {

// ObjectOperation: an operation that can be undone and redone. Only these
// reach the operation history. The result of undo tells the history where
// the operation goes: 1 to the redo stack, 0 back onto the undo stack, any
// other value out of the history.
class ObjectOperation : public Operation
{
public:
    ObjectOperation(std::string name, int operationId);
    ~ObjectOperation() override;

    virtual int undo() = 0;
    virtual void redo() = 0;
};

} // namespace Operations
} // namespace Core
