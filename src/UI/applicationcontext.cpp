/*
 * Runs one operation at a time and passes its requests for console input, selection and pointer
 * input on to the members that serve them. activateOperation cancels the running operation, then
 * creates and starts the next. The operation reports its end through operationFinished or
 * operationCanceled; both empty currentOperation, clear the selection and notify the update
 * observers, and a finished ObjectOperation is first pushed on the history.
 */
#include "UI/applicationcontext.h"

#include "Core/Operations/ioperationfactory.h"
#include "Core/Operations/objectoperation.h"
#include "Core/Operations/operation.h"
#include "Util/iobserver.h"

#include <boost/pointer_cast.hpp>

// The history can cancel the running operation through the callback. The selection manager
// receives the addresses of two members declared before it, so both are already built here;
// reordering the declarations would change that.
ApplicationContext::ApplicationContext()
    : history([this]() { cancelCurrentOperation(); }),
      selectionManager(&document, &interactionState)
{
}

ApplicationContext::~ApplicationContext() = default;

void ApplicationContext::setOperationFactory(
    boost::shared_ptr<Core::Operations::IOperationFactory> factory)
{
    operationFactory = factory;
}

void ApplicationContext::activateOperation(unsigned factoryId)
{
    // The old operation has to end while it still fills currentOperation. Cancelled later, its
    // operationCanceled would empty the slot of the new one.
    cancelCurrentOperation();
    boost::shared_ptr<Core::Operations::Operation> created;
    // Without a factory nothing is created, and the call amounts to a plain cancel.
    if (operationFactory)
        created = operationFactory->create(factoryId);
    currentOperation = created;
    // Our own reference: start may end the operation and empty currentOperation.
    if (created)
        created->start();
}

void ApplicationContext::cancelCurrentOperation()
{
    // The copy keeps the operation alive until cancel returns, since operationCanceled may reset
    // currentOperation from inside that call.
    boost::shared_ptr<Core::Operations::Operation> running = currentOperation;
    if (running)
        running->cancel();
}

void ApplicationContext::operationFinished()
{
    // Taken before operationCanceled empties the slot. The cast gives null for an operation of
    // another kind and for an empty slot, and the history then stays as it is.
    boost::shared_ptr<Core::Operations::ObjectOperation> undoable =
        boost::dynamic_pointer_cast<Core::Operations::ObjectOperation>(currentOperation);
    if (undoable)
        history.pushOperation(undoable);
    operationCanceled();
}

void ApplicationContext::operationCanceled()
{
    // The slot is emptied before the observers run, so they already see that no operation is
    // active.
    currentOperation.reset();
    selectionManager.clearSelection();
    notifyUpdate(&updateObservers);
}

void ApplicationContext::notifyUpdate(const ObserverList* observers)
{
    if (!observers)
        return;
    // Iterating over a copy lets an observer add or remove entries while it is notified. One
    // removed during the loop is still alive and still gets its call.
    const ObserverList current = *observers;
    for (const auto& observer : current)
        observer->notify();
}

int ApplicationContext::takeSnapshotSerial(const QString& key)
{
    // A key seen for the first time is inserted with 0, and the post-increment returns the value
    // before the step: 0, then 1, then 2.
    return snapshotSerials[key]++;
}

void ApplicationContext::printMessage(const std::string& text)
{
    consoleInput.printMessage(text);
}

void ApplicationContext::waitForEnter(Core::Operations::Operation* requester)
{
    consoleInput.waitForEnter(requester);
}

void ApplicationContext::requestInt(Core::Operations::Operation* requester, int* target)
{
    consoleInput.requestInt(requester, target);
}

void ApplicationContext::requestDouble(Core::Operations::Operation* requester, double* target)
{
    consoleInput.requestDouble(requester, target);
}

void ApplicationContext::requestString(Core::Operations::Operation* requester, std::string* target)
{
    consoleInput.requestString(requester, target);
}

void ApplicationContext::requestAnyLine(Core::Operations::Operation* requester)
{
    consoleInput.requestAnyLine(requester);
}

void ApplicationContext::requestVector(Core::Operations::Operation* requester,
                                       Util::Vector4D* target, bool* received)
{
    consoleInput.requestVector(requester, target, received);
}

void ApplicationContext::resetInput()
{
    consoleInput.reset();
}

void ApplicationContext::clearInputReceiver()
{
    consoleInput.clearReceiver();
}

std::list<boost::shared_ptr<Model::Object>> ApplicationContext::getSelectedObjects()
{
    return interactionState.getSelectedObjects();
}

void ApplicationContext::setSelectionMode(bool on)
{
    selectionManager.setSelectionMode(on);
}

void ApplicationContext::clearSelection()
{
    selectionManager.clearSelection();
}

void ApplicationContext::requestClick(Core::Operations::ObjectOperation* requester,
                                      Util::Vector3D* point, int* counter)
{
    interactionState.requestClick(requester, point, counter);
}

void ApplicationContext::requestDrag(Core::Operations::ObjectOperation* requester,
                                     Util::Vector4D* vector, Util::Vector3D* point)
{
    interactionState.requestDrag(requester, vector, point);
}

void ApplicationContext::clearPointerRequests()
{
    interactionState.clearRequests();
}

void ApplicationContext::notifyUpdate()
{
    notifyUpdate(&updateObservers);
}
