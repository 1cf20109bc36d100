#pragma once

#include <boost/shared_ptr.hpp>

namespace Core {
namespace Operations {

class Operation;

// IOperationFactory: builds the operation registered under a factory id,
// together with the input observer that collects its values.
class IOperationFactory
{
public:
    virtual ~IOperationFactory() = default;
    // An empty pointer when the id has no entry.
    virtual boost::shared_ptr<Operation> create(unsigned factoryId) = 0;
};

} // namespace Operations
} // namespace Core
