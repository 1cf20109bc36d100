#include "UI/applicationcontext.h"

#include "Core/Operations/ioperationfactory.h"
#include "Core/Operations/objectoperation.h"
#include "Core/Operations/operation.h"
#include "Util/iobserver.h"

#include <boost/pointer_cast.hpp>

ApplicationContext::ApplicationContext()
    : history(this), selectionManager(&document, &interactionState)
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
    cancelCurrentOperation();
    boost::shared_ptr<Core::Operations::Operation> created;
    if (operationFactory)
        created = operationFactory->create(factoryId);
    currentOperation = created;
    // Our own reference: start may end the operation and empty currentOperation.
    if (created)
        created->start();
}

void ApplicationContext::cancelCurrentOperation()
{
    boost::shared_ptr<Core::Operations::Operation> running = currentOperation;
    if (running)
        running->cancel();
}

void ApplicationContext::operationFinished()
{
    boost::shared_ptr<Core::Operations::ObjectOperation> undoable =
        boost::dynamic_pointer_cast<Core::Operations::ObjectOperation>(currentOperation);
    if (undoable)
        history.pushOperation(undoable);
    operationCanceled();
}

void ApplicationContext::operationCanceled()
{
    currentOperation.reset();
    selectionManager.clearSelection();
    notifyUpdate(&updateObservers);
}

void ApplicationContext::notifyUpdate(const ObserverList* observers)
{
    if (!observers)
        return;
    const ObserverList current = *observers;
    for (const auto& observer : current)
        observer->notify();
}

int ApplicationContext::takeSnapshotSerial(const QString& key)
{
    return snapshotSerials[key]++;
}
