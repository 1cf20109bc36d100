/*
 * Hands the name and id on to Operation; undo and redo stay with derived classes.
 */
#include "Core/Operations/objectoperation.h"

#include <utility>

namespace Core {
namespace Operations {

ObjectOperation::ObjectOperation(std::string name, int operationId)
    : Operation(std::move(name), operationId)
{
}

ObjectOperation::~ObjectOperation() = default;

} // namespace Operations
} // namespace Core
