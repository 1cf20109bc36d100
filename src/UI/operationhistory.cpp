/*
 * Moves operations between two stacks and tells the matching observers after each change. An
 * operation is popped before the running one is cancelled and before its own undo or redo runs,
 * and the observers are notified last, so they see the final stacks.
 */
#include "UI/operationhistory.h"

#include "Core/Operations/objectoperation.h"
#include "Util/iobserver.h"

#include <utility>

OperationHistory::OperationHistory(std::function<void()> cancelRunningOperation)
    : cancelRunningOperation(std::move(cancelRunningOperation))
{
}

OperationHistory::~OperationHistory() = default;

void OperationHistory::pushOperation(boost::shared_ptr<Core::Operations::ObjectOperation> operation)
{
    if (!operation)
        return;
    undoStack.push_back(operation);
    // A new operation makes the undone ones unreachable, because they were undone from a state
    // that no longer holds.
    redoStack.clear();
    notifyAll(undoObservers);
    notifyAll(redoObservers);
}

bool OperationHistory::undo()
{
    if (undoStack.empty())
        return false;
    // This copy keeps the operation alive once the stack has let go of it.
    boost::shared_ptr<Core::Operations::ObjectOperation> operation = undoStack.back();
    undoStack.pop_back();
    if (cancelRunningOperation)
        cancelRunningOperation();
    const int result = operation->undo();
    // 0 puts the operation back on the undo stack and 1 moves it to the redo stack; with any other
    // value it leaves the history. The method returns true in each case.
    if (result == 0) {
        undoStack.push_back(operation);
    } else if (result == 1) {
        redoStack.push_back(operation);
        notifyAll(redoObservers);
    }
    notifyAll(undoObservers);
    return true;
}

bool OperationHistory::redo()
{
    if (redoStack.empty())
        return false;
    boost::shared_ptr<Core::Operations::ObjectOperation> operation = redoStack.back();
    redoStack.pop_back();
    if (cancelRunningOperation)
        cancelRunningOperation();
    // Unlike undo, no result is examined, so the operation goes back onto the undo stack
    // regardless.
    operation->redo();
    undoStack.push_back(operation);
    notifyAll(undoObservers);
    notifyAll(redoObservers);
    return true;
}

void OperationHistory::clearHistory()
{
    redoStack.clear();
    undoStack.clear();
    notifyAll(redoObservers);
    notifyAll(undoObservers);
}

std::string OperationHistory::getUndoName() const
{
    return undoStack.empty() ? std::string() : undoStack.back()->getName();
}

std::string OperationHistory::getRedoName() const
{
    return redoStack.empty() ? std::string() : redoStack.back()->getName();
}

void OperationHistory::addUndoObserver(boost::shared_ptr<Util::IObserver> observer)
{
    if (observer)
        undoObservers.push_back(observer);
}

void OperationHistory::addRedoObserver(boost::shared_ptr<Util::IObserver> observer)
{
    if (observer)
        redoObservers.push_back(observer);
}

void OperationHistory::notifyAll(const ObserverList& observers)
{
    // A copy, so an observer that adds observers does not disturb the walk.
    const ObserverList snapshot = observers;
    for (const auto& observer : snapshot)
        observer->notify();
}
