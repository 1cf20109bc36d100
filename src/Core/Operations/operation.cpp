/*
 * Stores an operation's name and id and derives owning references from its weak self-reference.
 */
#include "Core/Operations/operation.h"

#include <utility>

namespace Core {
namespace Operations {

Operation::Operation(std::string name, int operationId)
    : name(std::move(name)), operationId(operationId)
{
}

Operation::~Operation() = default;

boost::shared_ptr<Operation> Operation::getSharedReference()
{
    // lock yields an empty pointer where shared_from_this would throw.
    return weak_from_this().lock();
}

} // namespace Operations
} // namespace Core
