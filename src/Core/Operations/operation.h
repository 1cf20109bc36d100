#pragma once

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace Core {
namespace Operations {

// Operation: one user action on the model (a process step, a move, a save),
// created on demand, started by the application context, fed with values by
// the console, the view or a dialog, and ended by itself through the
// context's operationFinished or operationCanceled. Operations are held by
// shared pointers; since a step may drop the context's reference to its own
// operation, whoever runs a step holds a reference of its own meanwhile
// (getSharedReference gives one to callers that only have a plain pointer).
class Operation : public boost::enable_shared_from_this<Operation>
{
public:
    Operation(std::string name, int operationId);
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;
    virtual ~Operation();

    virtual void start() = 0;
    virtual void cancel() = 0;
    virtual void finish() = 0;

    std::string getName() const { return name; }
    int getId() const { return operationId; }

    // A shared reference to this operation, or an empty pointer when no
    // shared pointer owns it.
    boost::shared_ptr<Operation> getSharedReference();

private:
    std::string name;
    int operationId;
};

} // namespace Operations
} // namespace Core
